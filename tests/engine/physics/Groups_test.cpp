/*
 * Exercises interest groups, which keep several matches apart in one scene. Colliders of kMatchA
 * and kMatchB must not touch or find each other, while a collider with the default group is shared
 * and takes part in both. The tests step the world with Frame, then read the contacts from a
 * TriggerLog and the visible colliders from group-filtered queries. Later tests cover changes
 * while the scene runs: destroying, regrouping, moving, resizing, relayering and the count of
 * group worlds.
 */
#include <gtest/gtest.h>

#include <set>

#include "PhysicsKit.h"

using namespace engine;
using namespace physics_test;

namespace {

// Reduces a query result to object names, so that expectations do not depend on the order in which
// colliders are returned.
std::set<std::string> Names(const std::vector<Collider*>& cs) {
    std::set<std::string> out;
    for (Collider* c : cs) out.insert(c->gameObject().Name());
    return out;
}

using Names_ = std::set<std::string>;

// A ball of radius 0.5 that belongs to one match. Distances in the tests below build on that
// radius.
GameObject& Member(test::World& w, const std::string& name, const Vector3& at, const InterestGroup& group,
                   bool trigger = false) {
    GameObject& g = Place(w, name, at);
    Sphere(g, 0.5f, trigger, group);
    return g;
}

TEST(Groups, IdenticalObjectsOfTwoMatchesAtOneSpotNeverTouchOrSeeEachOther) {
    test::World w;
    // Both are triggers at the very same spot, so the group is the only thing that can keep them
    // from reporting each other.
    GameObject& a = Member(w, "InA", {0, 1, 0}, kMatchA, true);
    GameObject& b = Member(w, "InB", {0, 1, 0}, kMatchB, true);
    auto& logA = a.AddComponent<TriggerLog>();
    auto& logB = b.AddComponent<TriggerLog>();
    w.Frames(5, 0.02f);
    EXPECT_TRUE(logA.events.empty());
    EXPECT_TRUE(logB.events.empty());

    // One sphere is asked four ways: each match sees its own ball, the empty group sees neither,
    // and leaving out the filter sees both.
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 1, 0}, 1.f, kAllLayers, kMatchA)), Names_{"InA"});
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 1, 0}, 1.f, kAllLayers, kMatchB)), Names_{"InB"});
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 1, 0}, 1.f, kAllLayers, InterestGroup::None())), Names_{});
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 1, 0}, 1.f)), (Names_{"InA", "InB"})) << "all groups";

    RaycastHit hit;
    // The balls coincide, so the ray meets both at the same distance and only the filter decides
    // which is reported. Asking for B and then A shows the answer does not hang on creation order.
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 5, 0}, {0, -1, 0}}, hit, 10.f, kAllLayers, kMatchB));
    EXPECT_EQ(hit.gameObject(), &b);
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 5, 0}, {0, -1, 0}}, hit, 10.f, kAllLayers, kMatchA));
    EXPECT_EQ(hit.gameObject(), &a);
}

TEST(Groups, SharedGeometryIsSeenAndTouchedByEveryMatch) {
    test::World w;
    GameObject& ground = Place(w, "Ground", {0, 0, 0}, 0, "WalkArea");
    ground.AddComponent<MeshCollider>().SetMesh(FlatSquare(10.f));
    // The pool's lowest point is at 2.5 - 2 = 0.5, clear of the ground at 0, so its log holds just
    // the two balls. Their centres are about 1.58 away from the pool's, well within 2 + 0.5.
    GameObject& pool = Place(w, "Pool", {0, 2.5f, 0});
    Sphere(pool, 2.f, true);
    auto& poolLog = pool.AddComponent<TriggerLog>();
    GameObject& a = Member(w, "InA", {0.5f, 1, 0}, kMatchA);
    auto& logA = a.AddComponent<TriggerLog>();
    Member(w, "InB", {-0.5f, 1, 0}, kMatchB);
    w.Frame(0.02f);
    EXPECT_EQ(logA.events, std::vector<std::string>{"enter Pool"});
    // Compared as a set because the order in which the two matches report to the pool is not part
    // of the contract.
    EXPECT_EQ(std::set<std::string>(poolLog.events.begin(), poolLog.events.end()), (Names_{"enter InA", "enter InB"}));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{5, 5, 5}, {0, -1, 0}}, hit, 10.f, kAllLayers, kMatchA));
    EXPECT_EQ(hit.gameObject(), &ground);
    // The probe reaches the ground 0.5 below it, the pool (2 away, reach 2.6) and InB (about 0.71
    // away, reach 1.1). InA is just as near and is left out by its group alone.
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 0.5f, 0}, 0.6f, kAllLayers, kMatchB)), (Names_{"Ground", "Pool", "InB"}));
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 0.5f, 0}, 0.6f)), (Names_{"Ground", "Pool", "InA", "InB"}))
        << "all groups list shared geometry once";

    // Shared geometry that moves is moved in every match's world.
    pool.transform().SetPosition({0, 2.5f, 8});
    w.Frame(0.02f);
    // At z 8 the pool is far beyond the 2.5 at which it would touch InA, so the step that moves it
    // also ends the contact.
    EXPECT_EQ(logA.events, (std::vector<std::string>{"enter Pool", "exit Pool"}));
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 2.5f, 8}, 0.1f, kAllLayers, kMatchB)), Names_{"Pool"});
}

TEST(Groups, SharedGeometryThatGoesEndsItsContactsInEveryMatchAndANewOneJoinsItsMatchUntouched) {
    test::World w;
    GameObject& pool = Place(w, "Pool", {0, 1, 0});
    Sphere(pool, 2.f, true);
    GameObject& a = Member(w, "InA", {0.5f, 1, 0}, kMatchA);
    auto& logA = a.AddComponent<TriggerLog>();
    GameObject& b = Member(w, "InB", {-0.5f, 1, 0}, kMatchB);
    auto& logB = b.AddComponent<TriggerLog>();
    w.Frame(0.02f);
    ASSERT_EQ(logA.events, std::vector<std::string>{"enter Pool"});
    ASSERT_EQ(logB.events, std::vector<std::string>{"enter Pool"});
    // The pool is shared, so its removal has to end one contact in A and another in B. The exits
    // still carry its name.
    Destroy(&pool);
    w.Frame(0.02f);
    EXPECT_EQ(logA.events, (std::vector<std::string>{"enter Pool", "exit Pool"}));
    EXPECT_EQ(logB.events, (std::vector<std::string>{"enter Pool", "exit Pool"}));

    // A shot made without a match, then put into one, touches only what is in its match.
    GameObject& shot = Place(w, "Shot", {0, 1, 0});
    Sphere(shot, 1.f, true);
    auto& shotLog = shot.AddComponent<TriggerLog>();
    // Assigned before the next frame, so the step already sees the shot in A. It lies 0.5 from
    // both InA and InB, and without the group it would enter both.
    Physics::AssignGroup(shot, kMatchA);
    w.Frame(0.02f);
    EXPECT_EQ(shotLog.events, std::vector<std::string>{"enter InA"});
    // Still the enter and exit of the pool: the shot added nothing to B's log.
    EXPECT_EQ(logB.events.size(), 2u);
}

TEST(Groups, ChangingGroupEndsTheContactsOfTheOldMatch) {
    test::World w;
    GameObject& zone = Place(w, "ZoneA", {0, 0, 0});
    Sphere(zone, 1.f, true, kMatchA);
    auto& zoneLog = zone.AddComponent<TriggerLog>();
    GameObject& hero = Member(w, "Hero", {0.2f, 0, 0}, kMatchA);
    w.Frame(0.02f);
    ASSERT_EQ(zoneLog.events, std::vector<std::string>{"enter Hero"});
    Physics::AssignGroup(hero, kMatchB);
    // No frame has run since AssignGroup, so the exit must come from the regrouping call itself,
    // not from the next step.
    EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"enter Hero", "exit Hero"}));
    // The hero still overlaps the zone in space. Further steps must neither enter it again nor
    // repeat the exit.
    w.Frames(3, 0.02f);
    EXPECT_EQ(zoneLog.events.size(), 2u);
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 0, 0}, 0.1f, kAllLayers, kMatchB)), Names_{"Hero"});
}

TEST(Groups, AMatchWithManyCollidersKeepsThemAllAndTheirContacts) {
    test::World w;
    GameObject& zone = Place(w, "Zone", {0, 0, 0});
    Sphere(zone, 1.f, true, kMatchA);
    auto& zoneLog = zone.AddComponent<TriggerLog>();
    Member(w, "Early", {0.5f, 0, 0}, kMatchA);
    w.Frame(0.02f);
    ASSERT_EQ(zoneLog.events, std::vector<std::string>{"enter Early"});
    // Far more than a match's world first holds.
    for (int i = 0; i < 300; ++i) Member(w, "Crowd" + std::to_string(i), {20.f + static_cast<float>(i % 20), 0, static_cast<float>(i / 20)}, kMatchA);
    w.Frame(0.02f);
    EXPECT_EQ(zoneLog.events, std::vector<std::string>{"enter Early"}) << "the contact carried over, not restarted";
    // 300 of the crowd plus Zone and Early. Those two are the farthest, about 31 from the centre,
    // so a radius of 40 takes in all 302.
    EXPECT_EQ(Physics::OverlapSphereList({30, 0, 7}, 40.f, kAllLayers, kMatchA).size(), 302u);
    // The exit is expected straight after Destroy, with no frame between, so the old contact must
    // have survived the growth to be ended here.
    Destroy(FindObject("Early"));
    EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"enter Early", "exit Early"}));
}

TEST(Groups, AMatchWorldFollowsRemovalsMovesTurnsResizesAndLayerChanges) {
    test::World w;
    std::vector<GameObject*> row;
    // Pebbles at x 0, 2, 4, 6 and 8, far enough apart that the 0.1 probe below meets one at most.
    for (int i = 0; i < 5; ++i) row.push_back(&Member(w, "Pebble" + std::to_string(i), {2.f * i, 0, 0}, kMatchA));
    GameObject& plank = Place(w, "Plank", {0, 0, 10});
    Box(plank, {0.2f, 0.2f, 4.f}, false, kMatchA);
    w.Frame(0.02f);
    auto at = [](const Vector3& p, LayerMask mask = kAllLayers) {
        return Names(Physics::OverlapSphereList(p, 0.1f, mask, kMatchA));
    };

    // The last collider takes the place of one removed from the middle, and keeps its own volume.
    Destroy(row[1]);
    w.Frame(0.02f);
    EXPECT_EQ(at({2, 0, 0}), Names_{});
    EXPECT_EQ(at({8, 0, 0}), Names_{"Pebble4"});
    // Moving Pebble4 after the removal shows that its object still drives the right volume: the
    // old place empties and the new one fills.
    row[4]->transform().SetPosition({2, 0, 5});
    w.Frame(0.02f);
    EXPECT_EQ(at({8, 0, 0}), Names_{});
    EXPECT_EQ(at({2, 0, 5}), Names_{"Pebble4"});

    // A long plank along z, turned to lie along x, then shortened.
    const Vector3 beside{1.5f, 0, 10};
    EXPECT_EQ(at(beside), Names_{});
    plank.transform().RotateAboutUp(90.f);
    w.Frame(0.02f);
    EXPECT_EQ(at(beside), Names_{"Plank"});
    // Unlike the turn, which is followed by a frame, the new size is expected in the very next
    // query.
    plank.GetComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 1.f});
    EXPECT_EQ(at(beside), Names_{});
    EXPECT_EQ(at({0.45f, 0, 10}), Names_{"Plank"});

    // A collider found by its new layer after the step, and no longer by its old one.
    constexpr int kStoneLayer = 12;
    row[0]->SetLayer(kStoneLayer);
    w.Frame(0.02f);
    EXPECT_EQ(at({0, 0, 0}, LayerBit(kStoneLayer)), Names_{"Pebble0"});
    EXPECT_EQ(at({0, 0, 0}, LayerBit(0)), Names_{});
}

TEST(Groups, SharedGeometryIsFoundByItsCurrentLayer) {
    test::World w;
    constexpr int kWallLayer = 13, kRockLayer = 14;
    GameObject& wall = Place(w, "Wall", {0, 0, 0}, kWallLayer);
    Box(wall, {1, 1, 1});
    // Gives match A a collider of its own, so the filtered queries run while that match has a
    // world. At x 3 it is out of reach of the probe and the ray.
    Member(w, "Hero", {3, 0, 0}, kMatchA);
    w.Frame(0.02f);
    RaycastHit hit;
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 0, 0}, 0.1f, LayerBit(kWallLayer), kMatchA)), Names_{"Wall"});
    EXPECT_TRUE(Physics::Raycast(Ray{{0, 5, 0}, {0, -1, 0}}, hit, 10.f, LayerBit(kWallLayer), kMatchA));
    // Both the overlap and the ray must drop the old layer and take up the new one, though the
    // wall itself belongs to no match.
    wall.SetLayer(kRockLayer);
    w.Frame(0.02f);
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 0, 0}, 0.1f, LayerBit(kWallLayer), kMatchA)), Names_{});
    EXPECT_FALSE(Physics::Raycast(Ray{{0, 5, 0}, {0, -1, 0}}, hit, 10.f, LayerBit(kWallLayer), kMatchA));
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 0, 0}, 0.1f, LayerBit(kRockLayer), kMatchA)), Names_{"Wall"});
    EXPECT_TRUE(Physics::Raycast(Ray{{0, 5, 0}, {0, -1, 0}}, hit, 10.f, LayerBit(kRockLayer), kMatchA));
}

TEST(Groups, AMatchWorldLivesWhileItsMatchHasColliders) {
    test::World w;
    GameObject& a = Member(w, "InA", {0, 0, 0}, kMatchA);
    Member(w, "InB", {0, 0, 0}, kMatchB);
    w.Frame(0.02f);
    EXPECT_EQ(Physics::GroupWorldCount(), 2);
    Destroy(&a);
    // The count is read after a frame has followed the removal. Asking for a match whose colliders
    // are gone then gives an empty list.
    w.Frame(0.02f);
    EXPECT_EQ(Physics::GroupWorldCount(), 1);
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 0, 0}, 1.f, kAllLayers, kMatchA)), Names_{});
}

}  // namespace
