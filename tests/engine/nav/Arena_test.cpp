/*
 * Checks arena files from their JSON text to a walkable scene. Loading gives a result that is
 * either an arena or an error message, and the tests look at both: the authored arenas must load
 * and can be walked, while damaged ones must be refused with the field at fault. Arenas fetched by
 * name are looked up in a directory and cached for the whole process, so a test that changes the
 * directory has to restore it and clear the cache.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "NavKit.h"
#include "engine/physics/Physics.h"

using namespace engine;
using namespace nav_test;

namespace {

TEST(Arenas, TheAuthoredArenasLoadWithTheirSpawnPointsAndAreBuiltOnce) {
    for (const char* name : {"SandBox", "EmberColosseum", "FrostHollow"}) {
        SCOPED_TRACE(name);
        const ArenaLoad load = Arena::Get(name);
        ASSERT_TRUE(load) << load.error;
        const Arena& a = *load.arena;
        EXPECT_EQ(a.Name(), name);
        EXPECT_GT(a.Mesh()->PolygonCount(), 0);
        const ArenaSpawnPoints& s = a.SpawnPoints();
        for (const auto* team : {&s.Team1Position, &s.Team2Position, &s.Team3Position, &s.Team4Position})
            EXPECT_GE(team->size(), 3u);
        EXPECT_GE(s.TeamEnemiesPosition.size(), 1u);
        // The same arena must come back, not an equal copy, so callers may ask by name repeatedly
        // without building the mesh again.
        EXPECT_EQ(Arena::Get(name).arena, load.arena) << "read and built once";
    }
}

TEST(Arenas, AnInstantiatedArenaHasTaggedGroundAndSolidObstacles) {
    test::World w;
    const ArenaLoad load = Arena::Get("SandBox");
    ASSERT_TRUE(load) << load.error;
    GameObject& root = load.arena->Instantiate();
    EXPECT_EQ(root.Name(), "SandBox");
    // The arena stands at its scene's place; the points below are authored around its centre.
    const Vector3 at = load.arena->Place();
    RaycastHit hit;
    // The ray starts 10 above the arena's place and points straight down, so the first thing it
    // meets is the top surface: the ground at height 0 here, the top of a boulder at 2 below.
    ASSERT_TRUE(Physics::Raycast(Ray{at + Vector3(-2, 10, 2), {0, -1, 0}}, hit));
    EXPECT_EQ(hit.Tag(), "WalkArea");
    EXPECT_NEAR(hit.Point.y, 0.f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(Ray{at + Vector3(-7, 10, 4), {0, -1, 0}}, hit));
    EXPECT_EQ(hit.gameObject()->Name(), "Boulder");
    EXPECT_NEAR(hit.Point.y, 2.f, 1e-3f);

    // Every spawn point stands on the arena's mesh.
    for (const ArenaSpawnPoint& p : load.arena->SpawnPoints().Team1Position) {
        NavMeshHit near;
        EXPECT_TRUE(Navigation::SamplePosition(p.Position, near, 0.5f));
    }
    // The way from one team's corner to the other's goes round the boulders and crates.
    NavMeshAgent& a = Walker(w, "Hero", load.arena->SpawnPoints().Team3Position[0].Position);
    const Vector3 goal = load.arena->SpawnPoints().Team4Position[0].Position;
    ASSERT_TRUE(a.SetDestination(goal));
    WalkUntilStill(w, a);
    EXPECT_NEAR(glm::length(a.transform().Position() - goal), 0.f, 0.05f);
}

struct BadCase {
    const char* name;
    std::string json;
    const char* error;  // the part of the message that must be there
};

// Wraps the given members in an object and adds spawn points, so that a case is refused for its
// own fault and not for missing spawns. The head must be a comma-separated list without braces.
std::string WithSpawns(const std::string& head) { return "{" + head + "," + kSpawns + "}"; }

const std::string kCamera = R"("name": "Bad", "camera": {"position": [0, 20, -20], "lookAt": [0, 0, 0]})";
// The box is 1 high and centred at -0.5, so its top, the walkable surface, lies at height 0. It
// reaches 15 from the centre along x and z.
const std::string kGround = R"("walkAreas": [{"shape": "box", "position": [0, -0.5, 0], "size": [30, 1, 30]}])";

TEST(Arenas, ABadFileIsRefusedWithItsFileAndField) {
    // Each case changes a small part of a usable file and names the text its error must contain.
    // Pieces are counted from 0, so walkAreas[0].postion is the misspelt field of the first piece.
    // In the concave polygon the point (2, 2) lies inside the triangle of the other three, since 2
    // + 2 is less than 10, which dents the outline.
    const BadCase cases[] = {
        {"not json", "{ \"name\": ", "bad.json: not valid JSON"},
        {"no name", WithSpawns(R"("camera": {"position": [0, 1, 0], "lookAt": [0, 0, 0]}, )" + kGround), "bad.json: name: missing"},
        {"unknown field", WithSpawns(kCamera + ", " + kGround + R"(, "walkAreaz": [])"), "bad.json: walkAreaz: unknown field"},
        {"typo in a piece", WithSpawns(kCamera + R"(, "walkAreas": [{"shape": "box", "postion": [0, 0, 0], "size": [1, 1, 1]}])"),
         "walkAreas[0].postion: unknown field"},
        {"negative size", WithSpawns(kCamera + R"(, "walkAreas": [{"shape": "box", "position": [0, 0, 0], "size": [30, -1, 30]}])"),
         "walkAreas[0]: size must be three numbers above 0"},
        {"size not a vector", WithSpawns(kCamera + R"(, "walkAreas": [{"shape": "box", "position": [0, 0, 0], "size": 3}])"),
         "walkAreas[0].size: expected a list of 3 numbers"},
        {"unknown shape", WithSpawns(kCamera + R"(, "walkAreas": [{"shape": "cone", "position": [0, 0, 0]}])"),
         "walkAreas[0].shape: expected"},
        {"concave polygon",
         WithSpawns(kCamera + R"(, "walkAreas": [{"shape": "polygon", "top": 0, "points": [[0, 0], [10, 0], [2, 2], [0, 10]]}])"),
         "walkAreas[0]: points must outline a convex polygon"},
        {"layer out of range", WithSpawns(kCamera + ", " + kGround + R"(, "walls": [{"shape": "box", "position": [0, 1, 0], "size": [1, 1, 1], "layer": 40}])"),
         "walls[0].layer: expected a whole number from 0 to 31"},
        {"walk area with another tag",
         WithSpawns(kCamera + R"(, "walkAreas": [{"shape": "box", "position": [0, -0.5, 0], "size": [30, 1, 30], "tag": "Player"}])"),
         "walkAreas[0].tag"},
        {"no walk areas", WithSpawns(kCamera + R"(, "walkAreas": [])"), "walkAreas: needs at least one piece"},
        {"short team", "{" + kCamera + ", " + kGround + R"(, "spawnPoints": {"Team1Position": [{"position": [0, 0, 0]}]}})",
         "spawnPoints.Team1Position: needs at least 3 points"},
        {"spawn off the ground",
         "{" + kCamera + R"(, "walkAreas": [{"shape": "box", "position": [0, -0.5, 0], "size": [10, 1, 10]}],)" + kSpawns + "}",
         "spawnPoints.Team1Position[0]: not on walkable ground"},
        {"agent wider than the cells allow", WithSpawns(kCamera + R"(, "navMesh": {"agentRadius": 20}, )" + kGround),
         "walkAreas: agent radius too large for the cell size"},
        {"far too large", WithSpawns(kCamera + R"(, "walkAreas": [{"shape": "box", "position": [0, -0.5, 0], "size": [9000, 1, 9000]}])"),
         "too large"},
        {"ground too narrow to walk",
         WithSpawns(kCamera + R"(, "walkAreas": [{"shape": "box", "position": [0, -0.5, 0], "size": [0.5, 1, 0.5]}])"),
         "walkAreas:"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The second argument only labels the messages; the text comes from memory, and no such
        // file is needed.
        const ArenaLoad load = Arena::FromJson(c.json, "bad.json");
        EXPECT_FALSE(load);
        EXPECT_NE(load.error.find(c.error), std::string::npos) << load.error;
    }
}

TEST(Arenas, AFileIsNamedAfterItsSceneAndOnlyArenaNamesAreLookedUp) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "cv_arena_test";
    std::filesystem::create_directories(dir);
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read below. Both files get the same text, so only the file name can make one of
        // them fail.
        std::ofstream(dir / "Misnamed.json") << YardJson();
        std::ofstream(dir / "TestYard.json") << YardJson();
    }
    EXPECT_NE(Arena::FromFile((dir / "Misnamed.json").string()).error.find("differs from the file name"), std::string::npos);
    EXPECT_TRUE(Arena::FromFile((dir / "TestYard.json").string()));
    EXPECT_NE(Arena::FromFile((dir / "Missing.json").string()).error.find("Missing.json: cannot be read"), std::string::npos);
    const std::string saved = Arena::Directory();
    Arena::SetDirectory(dir.string());
    EXPECT_TRUE(Arena::Get("TestYard"));
    // This path leads back to the TestYard.json that loads fine above, so the refusal must come
    // from the form of the name and not from a missing file.
    EXPECT_FALSE(Arena::Get("../cv_arena_test/TestYard"));
    EXPECT_FALSE(Arena::Get("sandbox")) << "scene names are exact";
    Arena::SetDirectory(saved);
    // Without this a later test could still get TestYard from the cache after its folder is gone.
    Arena::ClearCache();
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(Arenas, NoOneStandsInsideATallWideSolid) {
    // A 4 m pillar, 3 m tall, leaves head room above the ground its walls enclose.
    const std::string json = WithSpawns(kCamera + ", " + kGround +
                                        R"(, "obstacles": [{"shape": "box", "position": [0, 1.5, 0], "size": [4, 3, 4]},
                                           {"shape": "cylinder", "position": [-8, 1.5, 8], "radius": 2.5, "height": 3}])");
    const ArenaLoad load = Arena::FromJson(json, "pillar.json");
    ASSERT_TRUE(load) << load.error;
    const NavMesh& mesh = *load.arena->Mesh();
    Vector3 nearest;
    // All four points lie inside a solid: (1.2, -1.2) is within the box's reach of 2, and (-7,
    // 8.5) is about 1.12 from the cylinder's axis.
    for (Vector3 inside : {Vector3{0, 0, 0}, Vector3{1.2f, 0, -1.2f}, Vector3{-8, 0, 8}, Vector3{-7, 0, 8.5f}}) {
        SCOPED_TRACE(inside.x);
        // The search may find nothing, or ground a little way off; it fails only when a walkable
        // point lies within 0.05 of the one asked for.
        ASSERT_TRUE(mesh.SamplePosition(inside, 0.3f, nearest) == false || glm::length(nearest - inside) > 0.05f)
            << "a walkable point inside the solid";
    }
    // Guards against a mesh with no ground at all, which would pass the checks above.
    EXPECT_TRUE(mesh.SamplePosition({5, 0, 5}, 0.3f, nearest)) << "the open ground stays walkable";
}

}  // namespace
