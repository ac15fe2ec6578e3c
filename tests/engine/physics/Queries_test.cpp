/*
 * Covers the scene queries: raycasts, screen rays, sphere overlaps into a list or a fixed buffer,
 * and closest points. The fixture builds one small scene of a ground, two heroes, a crate and a
 * trigger zone, each kind on its own layer, and the tables of cases take their numbers from it.
 * GoogleTest makes a fresh fixture for each test, so moving or destroying an object does not carry
 * over. Two tests pin when changes become visible: transforms wait for a step or SyncTransforms,
 * while enabling and destroying act at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "PhysicsKit.h"
// After the engine's math header, which configures the vector types.
#include <glm/gtc/matrix_transform.hpp>

using namespace engine;
using namespace physics_test;

namespace {

constexpr int kHeroLayer = 8;
constexpr int kCrateLayer = 9;
constexpr int kZoneLayer = 10;
constexpr int kPebbleLayer = 11;

class Queries : public ::testing::Test {
protected:
    // No frame is run here, so tests that query right away rely on new colliders being found
    // without a step. Heroes span y 0.5 to 1.5, the crate x 5.5 to 6.5, and the zone z 5 to 7.
    void SetUp() override {
        GameObject& ground = Place(w, "Ground", {0, 0, 0}, 0, "WalkArea");
        ground.AddComponent<MeshCollider>().SetMesh(FlatSquare(20.f));
        Sphere(Place(w, "HeroA", {0, 1, 0}, kHeroLayer, "Player"), 0.5f);
        Sphere(Place(w, "HeroB", {3, 1, 0}, kHeroLayer, "Player"), 0.5f);
        Box(Place(w, "Crate", {6, 1, 0}, kCrateLayer), {1, 2, 1});
        Sphere(Place(w, "Zone", {0, 1, 6}, kZoneLayer), 1.f, true);
    }

    // A set drops repeats, so a test that cares about duplicates has to check the list's size as
    // well.
    static std::set<std::string> Names(const std::vector<Collider*>& cs) {
        std::set<std::string> out;
        for (Collider* c : cs) out.insert(c->gameObject().Name());
        return out;
    }

    test::World w;
};

struct RayCase {
    const char* name;
    Vector3 origin, direction;
    float maxDistance;
    LayerMask mask;
    TriggerQuery triggers;
    const char* hitName;  // "" for no hit
    float distance;
    Vector3 normal;
};

TEST_F(Queries, RaycastFindsTheClosestHitWithinMaskAndDistance) {
    const float inf = Physics::kInfinity;
    const LayerMask notHeroes = ~LayerBit(kHeroLayer);
    // From y 10 the hero's top at 1.5 is 8.5 away, so 8.4 misses and 8.6 hits. Distances are in
    // world units whatever the direction's length: -7 and -1e30 give the same 8.5. The slanted ray
    // runs 10 * sqrt(2) = 14.142 to the ground. Along x the hero begins at -0.5 (4.5 away) and the
    // crate at 5.5 (10.5 away). Along z the zone is met at 7, and without triggers the hero at
    // 0.5.
    const RayCase cases[] = {
        {"down onto a hero", {0, 10, 0}, {0, -1, 0}, inf, kAllLayers, TriggerQuery::Collide, "HeroA", 8.5f, {0, 1, 0}},
        {"mask skips the hero", {0, 10, 0}, {0, -1, 0}, inf, notHeroes, TriggerQuery::Collide, "Ground", 10.f, {0, 1, 0}},
        {"too short to reach", {0, 10, 0}, {0, -1, 0}, 8.4f, kAllLayers, TriggerQuery::Collide, "", 0, {}},
        {"just long enough", {0, 10, 0}, {0, -1, 0}, 8.6f, kAllLayers, TriggerQuery::Collide, "HeroA", 8.5f, {0, 1, 0}},
        {"unnormalised direction", {0, 10, 0}, {0, -7, 0}, 8.6f, kAllLayers, TriggerQuery::Collide, "HeroA", 8.5f, {0, 1, 0}},
        {"very long direction", {0, 10, 0}, {0, -1e30f, 0}, 8.6f, kAllLayers, TriggerQuery::Collide, "HeroA", 8.5f, {0, 1, 0}},
        {"very short direction", {0, 10, 0}, {1e-30f, -1e-30f, 0}, 20.f, kAllLayers, TriggerQuery::Collide, "Ground", 14.142f, {0, 1, 0}},
        {"closest of a row", {-5, 1, 0}, {1, 0, 0}, inf, kAllLayers, TriggerQuery::Collide, "HeroA", 4.5f, {-1, 0, 0}},
        {"mask picks the crate", {-5, 1, 0}, {1, 0, 0}, inf, LayerBit(kCrateLayer), TriggerQuery::Collide, "Crate", 10.5f, {-1, 0, 0}},
        {"trigger is hit", {0, 1, 10}, {0, 0, -1}, inf, kAllLayers, TriggerQuery::Collide, "Zone", 3.f, {0, 0, 1}},
        {"trigger ignored", {0, 1, 10}, {0, 0, -1}, inf, kAllLayers, TriggerQuery::Ignore, "HeroA", 9.5f, {0, 0, 1}},
        {"no layer", {0, 10, 0}, {0, -1, 0}, inf, 0u, TriggerQuery::Collide, "", 0, {}},
        {"zero direction", {0, 10, 0}, {0, 0, 0}, inf, kAllLayers, TriggerQuery::Collide, "", 0, {}},
        {"pointing away", {0, 10, 0}, {0, 1, 0}, inf, kAllLayers, TriggerQuery::Collide, "", 0, {}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        const bool found = Physics::Raycast(Ray{c.origin, c.direction}, hit, c.maxDistance, c.mask,
                                            GroupFilter::All(), c.triggers);
        if (std::string(c.hitName).empty()) {
            EXPECT_FALSE(found);
            // A miss must leave the hit without a collider, not just return false.
            EXPECT_EQ(hit.Collider, nullptr);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.gameObject()->Name(), c.hitName);
        EXPECT_NEAR(hit.Distance, c.distance, 1e-3f);
        // Dividing by the largest component first keeps the length computable: 1e30 squared
        // overflows a float and 1e-30 squared becomes zero. The zero direction expects no hit, so
        // it has left the loop before this division.
        const Vector3 unit = glm::normalize(c.direction / std::max({std::fabs(c.direction.x), std::fabs(c.direction.y),
                                                                    std::fabs(c.direction.z)}));
        EXPECT_NEAR(glm::length(hit.Point - (c.origin + unit * c.distance)), 0.f, 1e-3f);
        EXPECT_NEAR(glm::length(hit.Normal - c.normal), 0.f, 1e-3f);
    }
}

TEST_F(Queries, RaycastReportsTheTagOfWhatItHits) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{0, 10, 0}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.Tag(), "Player");
    // The same hit is used again, so this also shows that a new result replaces the old tag.
    ASSERT_TRUE(Physics::Raycast(Ray{{10, 10, 10}, {0, -1, 0}}, hit));
    EXPECT_EQ(hit.Tag(), "WalkArea");
}

TEST_F(Queries, CameraRayThroughTheScreenCentreHitsWhatTheCameraLooksAt) {
    // The camera aims at HeroA's centre, so the middle pixel (400, 300) of an 800 by 600 screen
    // must find it.
    const Matrix4 view = glm::lookAt(Vector3(0, 10, -10), Vector3(0, 1, 0), kUp);
    const Matrix4 projection = glm::perspective(glm::radians(50.f), 800.f / 600.f, 0.3f, 1000.f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ScreenPointToRay(view, projection, {400, 300}, {800, 600}), hit, 100.f));
    EXPECT_EQ(hit.gameObject()->Name(), "HeroA");
    // The lower edge of the screen looks at the ground in front of the hero.
    ASSERT_TRUE(Physics::Raycast(ScreenPointToRay(view, projection, {400, 1}, {800, 600}), hit, 100.f));
    EXPECT_EQ(hit.Tag(), "WalkArea");
    // Screen y grows upwards, so y 1 is the lowest edge. It looks about 25 degrees below the
    // centre line and meets the ground near z -5.8, on the camera's side of the hero.
    EXPECT_LT(hit.Point.z, 0.f);
}

struct OverlapCase {
    const char* name;
    Vector3 center;
    float radius;
    LayerMask mask;
    TriggerQuery triggers;
    std::set<std::string> expected;
};

TEST_F(Queries, SphereOverlapFindsTouchingCollidersByMask) {
    const LayerMask heroes = LayerBit(kHeroLayer);
    // The point at x 1.5 is 1.5 from both heroes. A radius of 1.2 reaches 1.2 + 0.5 = 1.7 and
    // finds them, while 0.95 reaches 1.45 and does not. The ground is 1 below, within 1.2 but not
    // within the 0.5 used at the zone. A negative radius finds nothing, even at a hero's centre.
    const OverlapCase cases[] = {
        {"inside one hero", {0, 1, 0}, 0.1f, kAllLayers, TriggerQuery::Collide, {"HeroA"}},
        {"two heroes by mask", {1.5f, 1, 0}, 1.2f, heroes, TriggerQuery::Collide, {"HeroA", "HeroB"}},
        {"ground too without mask", {1.5f, 1, 0}, 1.2f, kAllLayers, TriggerQuery::Collide, {"HeroA", "HeroB", "Ground"}},
        {"just out of reach", {1.5f, 1, 0}, 0.95f, heroes, TriggerQuery::Collide, {}},
        {"trigger found", {0, 1, 6}, 0.5f, kAllLayers, TriggerQuery::Collide, {"Zone"}},
        {"trigger ignored", {0, 1, 6}, 0.5f, kAllLayers, TriggerQuery::Ignore, {}},
        {"no layer", {0, 1, 0}, 5.f, 0u, TriggerQuery::Collide, {}},
        {"negative radius", {0, 1, 0}, -1.f, kAllLayers, TriggerQuery::Collide, {}},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto list = Physics::OverlapSphereList(c.center, c.radius, c.mask, GroupFilter::All(), c.triggers);
        EXPECT_EQ(Names(list), c.expected);
        EXPECT_EQ(list.size(), c.expected.size()) << "each collider once";
        // Six slots exceed the largest expected result of three, so the count written must equal
        // the full number of matches.
        std::array<Collider*, 6> buffer{};
        EXPECT_EQ(Physics::OverlapSphere(c.center, c.radius, buffer, c.mask, GroupFilter::All(), c.triggers),
                  static_cast<int>(c.expected.size()));
    }
}

TEST_F(Queries, FixedBufferKeepsTheFirstResultsAndCountsWhatItWrote) {
    // Pebbles run from x -6 to -3.9, at most 1.1 from the query centre, so a radius of 2 holds all
    // eight. Their own layer keeps the ground out of the count.
    for (int i = 0; i < 8; ++i) Sphere(Place(w, "Pebble" + std::to_string(i), {-6.f + 0.3f * i, 0.5f, -6.f}, kPebbleLayer), 0.1f);
    const Vector3 center{-5.f, 0.5f, -6.f};
    const auto all = Physics::OverlapSphereList(center, 2.f, LayerBit(kPebbleLayer));
    ASSERT_EQ(all.size(), 8u);
    // Sizes below, equal to and above the eight matches. A short buffer must hold the same leading
    // entries as the list, and a long one must keep its spare slots null.
    for (std::size_t size : {1u, 5u, 6u, 8u, 10u}) {
        SCOPED_TRACE(size);
        std::vector<Collider*> buffer(size, nullptr);
        const int n = Physics::OverlapSphere(center, 2.f, buffer, LayerBit(kPebbleLayer));
        ASSERT_EQ(n, static_cast<int>(std::min<std::size_t>(size, 8)));
        for (int i = 0; i < n; ++i) EXPECT_EQ(buffer[static_cast<std::size_t>(i)], all[static_cast<std::size_t>(i)]);
        for (std::size_t i = static_cast<std::size_t>(n); i < size; ++i) EXPECT_EQ(buffer[i], nullptr) << "untouched";
    }
}

TEST_F(Queries, QueriesSeeMovesAfterTheNextStep) {
    GameObject* hero = FindObject("HeroA");
    hero->transform().SetPosition({0, 1, -8});
    // The probe of 0.1 is 1 above the ground, so an empty result means only that the hero's move
    // has not arrived yet.
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 1, -8}, 0.1f)), std::set<std::string>{}) << "not synced yet";
    w.Frame(0.02f);
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 1, -8}, 0.1f)), std::set<std::string>{"HeroA"});
    hero->transform().SetPosition({0, 1, 8});
    // Brings the moved transform into the queries without running a frame.
    Physics::SyncTransforms();
    EXPECT_EQ(Names(Physics::OverlapSphereList({0, 1, 8}, 0.1f)), std::set<std::string>{"HeroA"});
}

TEST_F(Queries, DisabledOrDestroyedCollidersAreNotFound) {
    GameObject* hero = FindObject("HeroA");
    // No frame runs in this test: each switch has to show in the very next query.
    hero->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_TRUE(Physics::OverlapSphereList({0, 1, 0}, 0.1f).empty());
    hero->GetComponent<Collider>()->SetEnabled(true);
    EXPECT_EQ(Physics::OverlapSphereList({0, 1, 0}, 0.1f).size(), 1u);
    hero->SetActive(false);
    EXPECT_TRUE(Physics::OverlapSphereList({0, 1, 0}, 0.1f).empty());
    // Active again before Destroy, so the last check fails if destruction alone does not remove
    // the collider.
    hero->SetActive(true);
    Destroy(hero);
    EXPECT_TRUE(Physics::OverlapSphereList({0, 1, 0}, 0.1f).empty());
}

struct ClosestCase {
    const char* name;
    const char* object;
    Vector3 query, expected;
};

TEST_F(Queries, ClosestPointLiesOnTheVolumeOrIsThePointInside) {
    // Expected points follow from the scene: the sphere's side at x -0.5, the crate's face at z
    // -0.5 and its edge at x 6.5, the ground's height 0 and its border at x 20. A point inside the
    // sphere comes back unchanged.
    const ClosestCase cases[] = {
        {"sphere from the side", "HeroA", {-3, 1, 0}, {-0.5f, 1, 0}},
        {"inside the sphere", "HeroA", {0.1f, 1.1f, 0}, {0.1f, 1.1f, 0}},
        {"box face", "Crate", {6, 1, -4}, {6, 1, -0.5f}},
        {"box edge", "Crate", {8, 1, -4}, {6.5f, 1, -0.5f}},
        {"mesh below", "Ground", {3, 4, 2}, {3, 0, 2}},
        {"mesh beyond its edge", "Ground", {25, 0, 0}, {20, 0, 0}},
    };
    for (const ClosestCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Asking for the base type finds the sphere, box or mesh collider alike.
        Collider* collider = FindObject(c.object)->GetComponent<Collider>();
        EXPECT_NEAR(glm::length(collider->ClosestPoint(c.query) - c.expected), 0.f, 0.05f);
    }
}

}  // namespace
