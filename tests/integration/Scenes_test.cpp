// The shipped scenes: every scene a match can be played in has an arena, the spawn table gives
// the arenas' own spawn points, and every party can walk from its spawn to where monsters appear.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/TestWorld.h"
#include "engine/nav/Arena.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/data/tables/GameData.h"

using engine::Arena;
using engine::ArenaLoad;
using engine::ArenaSpawnPoint;
using engine::ArenaSpawnPoints;

namespace {

// The arenas that lobby-hosted matches and the boss rush draw from (a setting of the servers).
const std::set<std::string> kPvpArenas{"SandBox", "EmberColosseum", "FrostHollow"};

// The shipped tables, read once for the whole program.
const GameData::LoadResult& Shipped() {
    // Loaded on the first call and kept until the program ends, so every test shares one copy and
    // references into the tables stay good between calls.
    static const GameData::LoadResult loaded = GameData::Load(std::string(CV_SOURCE_DIR) + "/assets");
    return loaded;
}

// A fatal failure in SetUp keeps the test body from running, so Data() can dereference the pointer
// without a check of its own.
class ShippedScenes : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(Shipped().Data, nullptr) << Shipped().Error; }
    const GameData& Data() const { return *Shipped().Data; }
};

// Holds references, not copies: a SpawnList must not outlive the map or the arena spawn points it
// was made from.
struct SpawnList {
    const char* name;
    const engine::List<SpawnPoint>& table;
    const std::vector<ArenaSpawnPoint>& arena;
};

// Pairs each list of the table with the arena's list of the same team, so the tests can go over
// all five in one loop and name the one that fails.
std::vector<SpawnList> Lists(const Map& map, const ArenaSpawnPoints& s) {
    return {{"Team1Position", map.Team1Position, s.Team1Position},
            {"Team2Position", map.Team2Position, s.Team2Position},
            {"Team3Position", map.Team3Position, s.Team3Position},
            {"Team4Position", map.Team4Position, s.Team4Position},
            {"TeamEnemiesPosition", map.TeamEnemiesPosition, s.TeamEnemiesPosition}};
}

// Degrees between two facings, whichever way round they are written.
float DegreesApart(float a, float b) {
    // The remainder drops whole turns and the minimum takes the shorter way round: 359.9 against
    // 0.1 differs by 359.8, which gives 0.2, and 370 against 10 gives 0.
    const float d = std::fmod(std::fabs(a - b), 360.f);
    return std::min(d, 360.f - d);
}

TEST_F(ShippedScenes, EverySceneAMatchCanBePlayedInHasAnArena) {
    // A set, since a scene may be named by several missions and by the spawn table too; each is
    // then loaded once.
    std::set<std::string> scenes = kPvpArenas;
    for (const DungeonFloor& floor : Data().LevelsDb().DungeonFloors)
        for (const Mission& m : floor.Missions)
            if (!m.BossRush) scenes.insert(m.SceneName.str());  // a boss rush is hosted on a PvP arena
    for (const Map& map : Data().PlayerPositions().Maps) scenes.insert(map.sceneName.str());
    for (const std::string& scene : scenes) {
        // A failed load doesn't end the loop, so one run names every scene without an arena.
        const ArenaLoad load = Arena::Get(scene);
        EXPECT_TRUE(load) << scene << ": " << load.error;
    }
}

TEST_F(ShippedScenes, TheSpawnTableGivesEachArenasOwnSpawnPoints) {
    // Gathered separately and compared at the end, which catches an arena file the table leaves
    // out as well as the reverse.
    std::set<std::string> arenaFiles, tableScenes;
    for (const auto& entry : std::filesystem::directory_iterator(Arena::Directory()))
        if (entry.path().extension() == ".json") arenaFiles.insert(entry.path().stem().string());
    for (const Map& map : Data().PlayerPositions().Maps) {
        const std::string scene = map.sceneName.str();
        tableScenes.insert(scene);
        const ArenaLoad load = Arena::Get(scene);
        ASSERT_TRUE(load) << load.error;
        for (const SpawnList& list : Lists(map, load.arena->SpawnPoints())) {
            SCOPED_TRACE(scene + "." + list.name);
            // Fatal, because the loop below indexes the table's list by the arena's size.
            ASSERT_EQ(list.table.size(), list.arena.size());
            for (std::size_t i = 0; i < list.arena.size(); ++i) {
                SCOPED_TRACE(i);
                // Points are matched by index, so the same points in another order fail.
                const SpawnPoint& t = list.table[i];
                const ArenaSpawnPoint& a = list.arena[i];
                EXPECT_NEAR(t.X, a.Position.x, 1e-4f);
                EXPECT_NEAR(t.Y, a.Position.y, 1e-4f);
                EXPECT_NEAR(t.Z, a.Position.z, 1e-4f);
                EXPECT_LE(DegreesApart(t.Facing, a.Yaw), 1e-3f) << t.Facing << " against " << a.Yaw;
            }
        }
    }
    EXPECT_EQ(tableScenes, arenaFiles) << "the spawn table and the arena folder list the same scenes";
}

TEST_F(ShippedScenes, EveryPartyCanWalkFromItsSpawnToEveryEnemySpawn) {
    for (const Map& map : Data().PlayerPositions().Maps) {
        const std::string scene = map.sceneName.str();
        SCOPED_TRACE(scene);
        const ArenaLoad load = Arena::Get(scene);
        ASSERT_TRUE(load) << load.error;
        const Arena& arena = *load.arena;
        const ArenaSpawnPoints& s = arena.SpawnPoints();

        // Standing on the mesh itself, not merely near it.
        for (const SpawnList& list : Lists(map, s))
            for (const ArenaSpawnPoint& p : list.arena) {
                // SamplePosition may answer with a point up to 0.5 away, so the horizontal
                // distance is checked too: a spawn 0.2 outside the mesh edge passes the first
                // check and fails the second. Height is left out of the second.
                engine::Vector3 nearest;
                ASSERT_TRUE(arena.Mesh()->SamplePosition(p.Position, 0.5f, nearest)) << list.name;
                EXPECT_LT(glm::length(engine::Vector2(nearest.x - p.Position.x, nearest.z - p.Position.z)), 1e-3f)
                    << list.name << " point at " << p.Position.x << ", " << p.Position.z;
            }

        // Made anew for each map, so walkers and geometry of one scene play no part in the next.
        engine::test::World w;
        arena.Instantiate();
        // Each agent is kept with its spawn point, which it has to return to before every new
        // goal.
        std::vector<std::pair<engine::NavMeshAgent*, engine::Vector3>> walkers;
        for (const auto* team : {&s.Team1Position, &s.Team2Position, &s.Team3Position, &s.Team4Position})
            for (const ArenaSpawnPoint& p : *team) {
                engine::GameObject& g = w.Create("Hero");
                g.transform().SetPosition(p.Position);
                walkers.emplace_back(&g.AddComponent<engine::NavMeshAgent>(), p.Position);
            }
        for (std::size_t e = 0; e < s.TeamEnemiesPosition.size(); ++e) {
            const engine::Vector3 goal = s.TeamEnemiesPosition[e].Position;
            for (auto& [agent, start] : walkers) {
                // The frame run for the previous goal may have moved the agent; warping back makes
                // each path start at the spawn itself.
                ASSERT_TRUE(agent->Warp(start));
                ASSERT_TRUE(agent->SetDestination(goal));
            }
            // All walkers ask for their paths first and a single frame serves them all; a path
            // still pending after it fails the test. Nobody walks the whole way: the path's status
            // is the proof.
            w.Frame(0.02f);
            for (const auto& [agent, start] : walkers) {
                ASSERT_FALSE(agent->PathPending());
                // Only a complete path counts, not one that stops short of the goal.
                EXPECT_TRUE(agent->PathStatus() == engine::NavMeshPathStatus::Complete)
                    << "no whole path from " << start.x << ", " << start.z << " to enemy point " << e;
            }
        }
    }
}

}  // namespace
