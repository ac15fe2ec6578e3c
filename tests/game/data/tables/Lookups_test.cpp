/*
 * Checks three lookups on small hand-built tables: a mission by id across the dungeon floors, a
 * team's spawn points by scene name, and the position and rotation a spawn point gives the engine.
 * TwoFloors and OneArena build a new table for each test that calls them, so no state passes from
 * one test to the next. A miss is expected as a null pointer, except for an unknown team number on
 * a known scene, which still yields points.
 */
#include <gtest/gtest.h>

#include "game/data/tables/Mission.h"
#include "game/data/tables/PlayerPositions.h"

namespace {

Mission MissionWith(std::uint16_t id, const char* name) {
    Mission m;
    m.MissionId = id;
    m.MissionName = name;
    return m;
}

LevelsDb TwoFloors() {
    LevelsDb db;
    DungeonFloor first, second;
    first.Missions = {MissionWith(0, "Arena"), MissionWith(4, "FirstFour")};
    // Id 4 stands on both floors under different names, so the name returned tells which floor
    // answered.
    second.Missions = {MissionWith(4, "SecondFour"), MissionWith(7, "Seven")};
    db.DungeonFloors = {first, second};
    return db;
}

TEST(LevelsDb, GetMissionByIdSearchesFloorsInOrder) {
    const LevelsDb db = TwoFloors();
    ASSERT_NE(db.GetMissionById(4), nullptr);
    EXPECT_EQ(db.GetMissionById(4)->MissionName, "FirstFour");
    ASSERT_NE(db.GetMissionById(0), nullptr);
    EXPECT_EQ(db.GetMissionById(0)->MissionName, "Arena");
    EXPECT_EQ(db.GetMissionById(7)->MissionName, "Seven");
    EXPECT_EQ(db.GetMissionById(8), nullptr);
    EXPECT_EQ(LevelsDb{}.GetMissionById(0), nullptr);
}

SpawnPoint At(float x) { return SpawnPoint{x, 0.f, 0.f, 0.f}; }

PlayerPositions OneArena() {
    Map map;
    map.sceneName = "SandBox";
    map.Team1Position = {At(1)};
    map.Team2Position = {At(2)};
    map.Team3Position = {At(3)};
    map.Team4Position = {At(4)};
    map.TeamEnemiesPosition = {At(100)};
    PlayerPositions positions;
    positions.Maps = {map};
    return positions;
}

TEST(PlayerPositions, TeamIndexChoosesThePoints) {
    const PlayerPositions positions = OneArena();
    // Each team's first point has its own X, so X tells which list was chosen. Numbers other than
    // 1 to 4 and 100 fall back to team 2: 0, 5, -1 and 99 all give 2.
    const struct {
        int Team;
        float X;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {100, 100}, {0, 2}, {5, 2}, {-1, 2}, {99, 2}};
    for (const auto& c : cases) {
        const auto* points = positions.GetTeamPositionOnLevel(c.Team, "SandBox");
        ASSERT_NE(points, nullptr) << c.Team;
        EXPECT_EQ((*points)[0].X, c.X) << c.Team;
    }
}

TEST(PlayerPositions, SceneNamesCompareExactly) {
    const PlayerPositions positions = OneArena();
    EXPECT_EQ(positions.GetTeamPositionOnLevel(1, "sandbox"), nullptr);
    EXPECT_EQ(positions.GetEnemiesPositionOnMap("SandBox "), nullptr);
    EXPECT_EQ(positions.GetTeam4PositionOnMap(""), nullptr);
}

TEST(SpawnPoint, FacingTurnsAboutTheUpAxis) {
    const SpawnPoint p{1.f, 2.f, 3.f, 90.f};
    EXPECT_EQ(p.Position(), engine::Vector3(1.f, 2.f, 3.f));
    // A facing of 90 degrees turns forward onto +X. The tolerance takes up the rounding of the
    // rotation, while the position is compared exactly.
    const engine::Vector3 forward = p.Rotation() * engine::kForward;
    EXPECT_NEAR(forward.x, 1.f, 1e-6f);
    EXPECT_NEAR(forward.z, 0.f, 1e-6f);
}

}  // namespace
