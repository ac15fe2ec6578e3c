/*
 * Finds entries in the loaded tables by type, id or scene name, and holds two small rules for
 * showing missions. The searches are linear, the first match in list order wins, and the result
 * points into the table itself, so it must not outlive the table or a change to its list. Null
 * means nothing matched, and callers have to test for it.
 */
#include <cmath>

#include "game/data/tables/Hero.h"
#include "game/data/tables/Mission.h"
#include "game/data/tables/PlayerPositions.h"

const ItemDb* HeroDB::GetItemDb(Item::ItemType type) const {
    for (const ItemDb& db : ItemDbs)
        if (db.BdItemType == type) return &db;
    return nullptr;
}

// Weapon tables are reached through the heroes that use them. The first hero with this weapon type
// decides the answer, so null can also mean that this hero has no table attached.
const WeaponDb* HeroDB::GetWeaponDb(Weapon::WeaponType type) const {
    for (const Hero& hero : Heroes)
        if (hero.WeaponDb.BdWeaponType == type) return hero.WeaponDb.Table;
    return nullptr;
}

const Mission* LevelsDb::GetMissionById(std::uint16_t missionId) const {
    for (const DungeonFloor& floor : DungeonFloors)
        for (const Mission& mission : floor.Missions)
            if (mission.MissionId == missionId) return &mission;
    return nullptr;
}

int FloorPictureIndex(std::string_view scene) {
    if (scene == "Entrance") return 0;
    if (scene == "None") return 8;
    // The length is tested first so that scene[5] exists. "Floor3" gives 3, while "Floor0",
    // "Floor8" and "Floor10" fall through to -1.
    if (scene.size() == 6 && scene.starts_with("Floor") && scene[5] >= '1' && scene[5] <= '7') return scene[5] - '0';
    return -1;
}

// 25 coins give 12.5 and so 12; 19 diamonds give 1.9 and so 1.
int ReplayCoins(int coins) { return static_cast<int>(std::trunc(static_cast<float>(coins) * 0.5f)); }
int ReplayDiamonds(int diamonds) { return static_cast<int>(std::trunc(static_cast<float>(diamonds) * 0.1f)); }

const Map* PlayerPositions::FindMap(std::string_view sceneName) const {
    for (const Map& map : Maps)
        if (map.sceneName == sceneName) return &map;
    return nullptr;
}

const engine::List<SpawnPoint>* PlayerPositions::GetTeamPositionOnLevel(int teamIndex, std::string_view sceneName) const {
    switch (teamIndex) {
        case 1: return GetTeam1PositionOnMap(sceneName);
        case 3: return GetTeam3PositionOnMap(sceneName);
        case 4: return GetTeam4PositionOnMap(sceneName);
        case kEnemiesTeam: return GetEnemiesPositionOnMap(sceneName);
        default: return GetTeam2PositionOnMap(sceneName);
    }
}

// The member pointer picks which team's list to return, so the scene search is written once. A
// known scene whose list is empty still gives a non-null pointer; null means the scene was not
// found.
const engine::List<SpawnPoint>* PlayerPositions::TeamPoints(std::string_view sceneName,
                                                           engine::List<SpawnPoint> Map::*team) const {
    const Map* map = FindMap(sceneName);
    return map ? &(map->*team) : nullptr;
}

const engine::List<SpawnPoint>* PlayerPositions::GetTeam1PositionOnMap(std::string_view sceneName) const {
    return TeamPoints(sceneName, &Map::Team1Position);
}

const engine::List<SpawnPoint>* PlayerPositions::GetTeam2PositionOnMap(std::string_view sceneName) const {
    return TeamPoints(sceneName, &Map::Team2Position);
}

const engine::List<SpawnPoint>* PlayerPositions::GetTeam3PositionOnMap(std::string_view sceneName) const {
    return TeamPoints(sceneName, &Map::Team3Position);
}

const engine::List<SpawnPoint>* PlayerPositions::GetTeam4PositionOnMap(std::string_view sceneName) const {
    return TeamPoints(sceneName, &Map::Team4Position);
}

const engine::List<SpawnPoint>* PlayerPositions::GetEnemiesPositionOnMap(std::string_view sceneName) const {
    return TeamPoints(sceneName, &Map::TeamEnemiesPosition);
}
