// Arenas played side by side in one world: each scene stands at its own place, far enough from
// every other that no query made within one arena reaches another's ground, walls or mesh.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "NavKit.h"
#include "engine/nav/NavMeshInstance.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

// The furthest any query below looks: the clearance left between two arenas' edges.
constexpr float kQueryReach = Arena::kSpacing - 2.f * Arena::kReach - 1.f;

std::vector<Vector3> AllSpawns(const Arena& a) {
    std::vector<Vector3> out;
    const ArenaSpawnPoints& s = a.SpawnPoints();
    for (const auto* list : {&s.Team1Position, &s.Team2Position, &s.Team3Position, &s.Team4Position, &s.TeamEnemiesPosition})
        for (const ArenaSpawnPoint& p : *list) out.push_back(p.Position);
    return out;
}

bool WithinArena(const Arena& a, const Vector3& p) {
    return std::fabs(p.x - a.Place().x) <= Arena::kReach && std::fabs(p.z - a.Place().z) <= Arena::kReach;
}

// The arena a collider belongs to: the name of its piece's root.
std::string ArenaOf(const Collider& c) {
    const GameObject* parent = c.gameObject().Parent();
    return parent ? parent->Name() : std::string();
}

int InstancesOf(const Arena& a) {
    int n = 0;
    for (NavMeshInstance* m : Runtime::Get().FindObjectsOfType<NavMeshInstance>()) n += m->Mesh() == a.Mesh();
    return n;
}

TEST(ArenaPlaces, EachFolderSceneHasItsOwnFixedPlace) {
    std::set<std::pair<float, float>> seen;
    for (const char* scene : {"SandBox", "EmberColosseum", "FrostHollow", "Entrance", "Floor1", "Floor2", "Floor3"}) {
        SCOPED_TRACE(scene);
        const Vector3 place = Arena::PlaceOf(scene);
        EXPECT_EQ(place, Arena::PlaceOf(scene)) << "the same every time it is asked";
        EXPECT_NE(place, Vector3(0.f)) << "the origin is left to arenas from elsewhere";
        EXPECT_EQ(place.y, 0.f);
        for (const auto& [x, z] : seen)
            EXPECT_GE(std::max(std::fabs(x - place.x), std::fabs(z - place.z)), Arena::kSpacing);
        seen.insert({place.x, place.z});
        const ArenaLoad load = Arena::Get(scene);
        ASSERT_TRUE(load) << load.error;
        EXPECT_EQ(load.arena->Place(), place);
    }
    EXPECT_EQ(Arena::PlaceOf("NoSuchArena"), Vector3(0.f));
    EXPECT_GT(Arena::kSpacing, 2.f * Arena::kReach);
}

TEST(ArenaPlaces, TwoArenasInOneWorldNeverReachEachOther) {
    test::World w;
    const ArenaLoad sand = Arena::Present("SandBox");
    const ArenaLoad ember = Arena::Present("EmberColosseum");
    ASSERT_TRUE(sand) << sand.error;
    ASSERT_TRUE(ember) << ember.error;
    // A second match in the same arena, or a host's own client, adds no second copy.
    ASSERT_TRUE(Arena::Present("SandBox"));
    EXPECT_EQ(InstancesOf(*sand.arena), 1);
    EXPECT_EQ(InstancesOf(*ember.arena), 1);

    for (const auto& [own, other] : {std::pair{sand.arena, ember.arena}, std::pair{ember.arena, sand.arena}}) {
        SCOPED_TRACE(own->Name());
        for (const Vector3& p : AllSpawns(*own)) {
            SCOPED_TRACE(testing::Message() << p.x << ", " << p.y << ", " << p.z);
            ASSERT_TRUE(WithinArena(*own, p));
            EXPECT_FALSE(WithinArena(*other, p));

            // The spawn point stands on its own arena's mesh.
            NavMeshHit hit;
            ASSERT_TRUE(Navigation::SamplePosition(p + Vector3(0.f, 1.f, 0.f), hit, kQueryReach));
            EXPECT_LT(glm::length(Vector2(hit.Position.x - p.x, hit.Position.z - p.z)), 1e-3f);
            Vector3 onMesh;
            EXPECT_TRUE(own->Mesh()->SamplePosition(p, 1.f, onMesh));
            EXPECT_FALSE(other->Mesh()->SamplePosition(p, kQueryReach, onMesh));

            // Everything a wide sphere touches is the arena's own.
            const std::vector<Collider*> touched = Physics::OverlapSphereList(p, kQueryReach);
            EXPECT_FALSE(touched.empty()) << "the ground is there";
            for (const Collider* c : touched) EXPECT_EQ(ArenaOf(*c), own->Name());

            // Rays down and out in every direction meet only the arena's own pieces.
            RaycastHit down;
            ASSERT_TRUE(Physics::Raycast(Ray{p + Vector3(0.f, 5.f, 0.f), Vector3(0.f, -1.f, 0.f)}, down, kQueryReach));
            EXPECT_EQ(ArenaOf(*down.Collider), own->Name());
            for (int i = 0; i < 8; ++i) {
                const float a = static_cast<float>(i) * glm::pi<float>() / 4.f;
                RaycastHit out;
                if (Physics::Raycast(Ray{p + Vector3(0.f, 0.5f, 0.f), Vector3(std::cos(a), 0.f, std::sin(a))}, out, kQueryReach)) {
                    EXPECT_EQ(ArenaOf(*out.Collider), own->Name());
                }
            }
        }
    }
}

}  // namespace
