#include <gtest/gtest.h>

#include <set>

#include "PhysicsKit.h"

using namespace engine;
using namespace physics_test;

namespace {

std::set<std::string> Names(const std::vector<Collider*>& cs) {
    std::set<std::string> out;
    for (Collider* c : cs) out.insert(c->gameObject().Name());
    return out;
}

using Names_ = std::set<std::string>;

GameObject& Member(test::World& w, const std::string& name, const Vector3& at, const InterestGroup& group,
                   bool trigger = false) {
    GameObject& g = Place(w, name, at);
    Sphere(g, 0.5f, trigger, group);
    return g;
}

TEST(Groups, IdenticalObjectsOfTwoMatchesAtOneSpotNeverTouchOrSeeEachOther) {
    test::World w;
    GameObject& a = Member(w, "InA", {0, 1, 0}, kMatchA, true);
    GameObject& b = Member(w, "InB", {0, 1, 0}, kMatchB, true);
    auto& logA = a.AddComponent<TriggerLog>();
    auto& logB = b.AddComponent<TriggerLog>();
    w.Frames(5, 0.02f);
    EXPECT_TRUE(logA.events.empty());
    EXPECT_TRUE(logB.events.empty());

    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 1, 0}, 1.f, kAllLayers, kMatchA)), Names_{"InA"});
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 1, 0}, 1.f, kAllLayers, kMatchB)), Names_{"InB"});
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 1, 0}, 1.f, kAllLayers, InterestGroup::None())), Names_{});
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 1, 0}, 1.f)), (Names_{"InA", "InB"})) << "all groups";

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 5, 0}, {0, -1, 0}}, hit, 10.f, kAllLayers, kMatchB));
    EXPECT_EQ(hit.gameObject(), &b);
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 5, 0}, {0, -1, 0}}, hit, 10.f, kAllLayers, kMatchA));
    EXPECT_EQ(hit.gameObject(), &a);
}

TEST(Groups, SharedGeometryIsSeenAndTouchedByEveryMatch) {
    test::World w;
    GameObject& ground = Place(w, "Ground", {0, 0, 0}, 0, "WalkArea");
    ground.AddComponent<MeshCollider>().SetMesh(FlatSquare(10.f));
    GameObject& pool = Place(w, "Pool", {0, 2.5f, 0});
    Sphere(pool, 2.f, true);
    auto& poolLog = pool.AddComponent<TriggerLog>();
    GameObject& a = Member(w, "InA", {0.5f, 1, 0}, kMatchA);
    auto& logA = a.AddComponent<TriggerLog>();
    Member(w, "InB", {-0.5f, 1, 0}, kMatchB);
    w.Frame(0.02f);
    EXPECT_EQ(logA.events, std::vector<std::string>{"enter Pool"});
    EXPECT_EQ(std::set<std::string>(poolLog.events.begin(), poolLog.events.end()), (Names_{"enter InA", "enter InB"}));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{5, 5, 5}, {0, -1, 0}}, hit, 10.f, kAllLayers, kMatchA));
    EXPECT_EQ(hit.gameObject(), &ground);
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 0.5f, 0}, 0.6f, kAllLayers, kMatchB)), (Names_{"Ground", "Pool", "InB"}));
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 0.5f, 0}, 0.6f)), (Names_{"Ground", "Pool", "InA", "InB"}))
        << "all groups list shared geometry once";

    // Shared geometry that moves is moved in every match's world.
    pool.transform().SetPosition({0, 2.5f, 8});
    w.Frame(0.02f);
    EXPECT_EQ(logA.events, (std::vector<std::string>{"enter Pool", "exit Pool"}));
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 2.5f, 8}, 0.1f, kAllLayers, kMatchB)), Names_{"Pool"});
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
    EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"enter Hero", "exit Hero"}));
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
    EXPECT_EQ(Physics::OverlapSphereList({30, 0, 7}, 40.f, kAllLayers, kMatchA).size(), 302u);
    Destroy(FindObject("Early"));
    EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"enter Early", "exit Early"}));
}

TEST(Groups, AMatchWorldLivesWhileItsMatchHasColliders) {
    test::World w;
    GameObject& a = Member(w, "InA", {0, 0, 0}, kMatchA);
    Member(w, "InB", {0, 0, 0}, kMatchB);
    w.Frame(0.02f);
    EXPECT_EQ(Physics::GroupWorldCount(), 2);
    Destroy(&a);
    w.Frame(0.02f);
    EXPECT_EQ(Physics::GroupWorldCount(), 1);
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 0, 0}, 1.f, kAllLayers, kMatchA)), Names_{});
}

}  // namespace
