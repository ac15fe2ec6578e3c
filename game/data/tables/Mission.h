#pragma once
// Missions grouped by dungeon floor. Missions are found by their id, not their position.

#include <cstdint>
#include <string_view>

#include "engine/core/Nullable.h"
#include "game/data/records/HeroUnlocked.h"

// One line of a mission dialogue.
struct Dialog {
    engine::String Avatar;      // picture of the speaker
    engine::String DialogText;  // translation key

    template <class V>
    void Fields(V& v) {
        v("Avatar", Avatar);
        v("DialogText", DialogText);
    }
};

struct Mission {
    std::uint16_t MissionId = 0;
    engine::String MissionName;  // translation key; + "Info" is the key of its description
    int MissionRewardsCoins = 0;
    int MissionRewardsDiamonds = 0;
    int MissionRewardsChest = 0;
    int MissionRewardsEpicChest = 0;
    engine::String SceneName;
    bool OnlineMission = false;
    bool EndlessMission = false;
    bool DailyQuest = false;
    bool BossRush = false;
    bool EventQuest = false;
    int EventQuestMinLevel = 0;  // also the level of random and wave monsters
    int EventQuestMaxLevel = 0;
    bool MainMission = false;
    bool StartDialog = false;
    engine::List<Dialog> MainMissionDialogs;
    bool EndDialog = false;
    engine::List<Dialog> MainMissionEndDialogs;
    bool IsWaveLevel = false;
    std::int16_t SpawnTime = 0;
    std::int16_t MaxEnemiesOnMap = 0;
    std::int16_t EnemiesSearchRadius = 0;
    engine::List<HeroUnlocked> Enemies;  // Index is a position in the enemy database
    engine::List<std::uint16_t> RequireMissions;
    bool RandomEnemies = false;
    engine::List<std::uint16_t> NormalEnemyIndex;
    engine::List<std::uint16_t> RangeEnemyIndex;
    engine::List<std::uint16_t> BossEnemyIndex;

    template <class V>
    void Fields(V& v) {
        v("MissionId", MissionId);
        v("MissionName", MissionName);
        v("MissionRewardsCoins", MissionRewardsCoins);
        v("MissionRewardsDiamonds", MissionRewardsDiamonds);
        v("MissionRewardsChest", MissionRewardsChest);
        v("MissionRewardsEpicChest", MissionRewardsEpicChest);
        v("SceneName", SceneName);
        v("OnlineMission", OnlineMission);
        v("EndlessMission", EndlessMission);
        v("DailyQuest", DailyQuest);
        v("BossRush", BossRush);
        v("EventQuest", EventQuest);
        v("EventQuestMinLevel", EventQuestMinLevel);
        v("EventQuestMaxLevel", EventQuestMaxLevel);
        v("MainMission", MainMission);
        v("StartDialog", StartDialog);
        v("MainMissionDialogs", MainMissionDialogs);
        v("EndDialog", EndDialog);
        v("MainMissionEndDialogs", MainMissionEndDialogs);
        v("IsWaveLevel", IsWaveLevel);
        v("SpawnTime", SpawnTime);
        v("MaxEnemiesOnMap", MaxEnemiesOnMap);
        v("EnemiesSearchRadius", EnemiesSearchRadius);
        v("Enemies", Enemies);
        v("RequireMissions", RequireMissions);
        v("RandomEnemies", RandomEnemies);
        v("NormalEnemyIndex", NormalEnemyIndex);
        v("RangeEnemyIndex", RangeEnemyIndex);
        v("BossEnemyIndex", BossEnemyIndex);
    }
};

struct DungeonFloor {
    engine::String DungeonFloorName;
    engine::List<Mission> Missions;

    template <class V>
    void Fields(V& v) {
        v("DungeonFloorName", DungeonFloorName);
        v("Missions", Missions);
    }
};

// The mission table.
struct LevelsDb {
    engine::List<DungeonFloor> DungeonFloors;

    // The first mission with that id, floors and their missions in list order; none when no
    // mission has it.
    const Mission* GetMissionById(std::uint16_t missionId) const;

    template <class V>
    void Fields(V& v) {
        v("DungeonFloors", DungeonFloors);
    }
};

// The picture of a mission's zone among the floor pictures: "Entrance" 0, "Floor1" to "Floor7" 1 to
// 7, "None" 8; -1 for any other scene.
int FloorPictureIndex(std::string_view sceneName);

// What a board shows for a mission already won: half the coins and a tenth of the diamonds, each
// product in single precision and cut toward zero.
int ReplayCoins(int coins);
int ReplayDiamonds(int diamonds);
