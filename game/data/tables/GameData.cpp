/*
 * Loads the tables into a new GameData, joins them, checks them and only then lets them replace
 * the installed set. Load touches no shared state; the single installed pointer is changed by
 * Install and read by Current and IsLoaded. A failure at any stage returns a message without data,
 * so a partly filled set is never handed out.
 */
#include "game/data/tables/GameData.h"

#include <utility>

#include "engine/io/Json.h"
#include "engine/nav/Arena.h"
#include "game/data/tables/AssetsRoot.h"
#include "game/data/tables/TableFileRecords.h"

namespace {

std::unique_ptr<GameData>& Installed() {
    static std::unique_ptr<GameData> data;
    return data;
}

}  // namespace

GameData::GameData() = default;
GameData::~GameData() = default;

GameData::LoadResult GameData::Load(const std::string& assetsRoot) {
    const std::string dir = assetsRoot + "/tables/";
    TableFiles files{
        .Heroes = dir + "Heroes.json",
        .Enemies = dir + "Enemies.json",
        .Weapons = dir + "Weapons.json",
        .EnemyWeapons = dir + "EnemyWeapons.json",
        .Accessories = dir + "Accessories.json",
        .Gems = dir + "Gems.json",
        .Potions = dir + "Potions.json",
        .Levels = dir + "Levels.json",
        .Positions = dir + "PlayerPositions.json",
        .Bots = dir + "Bots.json",
        .Achievements = dir + "Achievements.json",
        .SkillObjects = dir + "SkillObjects.json",
    };

    LoadResult result;
    auto data = std::make_unique<GameData>();
    TableSet& t = data->tables_;
    // These files each fill only part of the final set, so they are read into temporaries and
    // their lists moved into place below.
    HeroesFile heroes, enemies;
    WeaponsFile weapons, enemyWeapons;
    AccessoriesFile accessories;
    std::string& error = result.Error;
    // The chain stops at the first table that fails, so the error describes that one and later
    // files are not read.
    const bool read = ReadTable(files.Heroes, heroes, error) && ReadTable(files.Enemies, enemies, error) &&
                      ReadTable(files.Weapons, weapons, error) &&
                      ReadTable(files.EnemyWeapons, enemyWeapons, error) &&
                      ReadTable(files.Accessories, accessories, error) &&
                      ReadTable(files.Gems, t.Heroes.GemsDb, error) && ReadTable(files.Potions, t.Potions, error) &&
                      ReadTable(files.Levels, t.Levels, error) && ReadTable(files.Positions, t.Positions, error) &&
                      ReadTable(files.Bots, t.Bots, error) && ReadTable(files.Achievements, t.Achievements, error) &&
                      ReadTable(files.SkillObjects, t.SkillObjects, error);
    if (!read) return result;
    // The spawn points are authored around each arena's centre; the arena stands at its scene's place.
    for (Map& map : t.Positions.Maps) {
        // With an arena placed at x = 100, a point authored at x = 2 becomes 102. The shift is
        // applied once, to freshly read data.
        const engine::Vector3 place = engine::Arena::PlaceOf(map.sceneName.str());
        for (engine::List<SpawnPoint>* team : {&map.Team1Position, &map.Team2Position, &map.Team3Position,
                                               &map.Team4Position, &map.TeamEnemiesPosition})
            for (SpawnPoint& point : *team) {
                point.X += place.x;
                point.Y += place.y;
                point.Z += place.z;
            }
    }

    t.Heroes.Heroes = std::move(heroes.Heroes);
    t.Heroes.ItemDbs = std::move(accessories.ItemDbs);
    t.Enemies.Heroes = std::move(enemies.Heroes);
    // Monsters wear the same accessories and gems as the player's heroes.
    t.Enemies.ItemDbs = t.Heroes.ItemDbs;
    t.Enemies.GemsDb = t.Heroes.GemsDb;
    t.WeaponDbs = std::move(weapons.WeaponDbs);
    t.EnemyWeaponDbs = std::move(enemyWeapons.WeaponDbs);

    // Must follow the moves above: heroes hold pointers into the weapon tables, which have to be
    // in their final place first.
    error = LinkAndCheckTables(t, files);
    if (!error.empty()) return result;
    // Moves ownership only; the GameData object keeps its address, so the pointers between its
    // tables stay valid.
    result.Data = std::move(data);
    return result;
}

bool GameData::LoadAtStartUp(std::string& error) {
    LoadResult loaded = Load(AssetsRoot());
    if (!loaded.Data) {
        error = std::move(loaded.Error);
        return false;
    }
    Install(std::move(loaded.Data));
    return true;
}

// The reference stays valid only until the next Install, so it should not be held across one.
const GameData& GameData::Current() {
    static const GameData empty;
    return Installed() ? *Installed() : empty;
}

bool GameData::IsLoaded() { return Installed() != nullptr; }

// Destroys the tables installed before. Installing none makes IsLoaded false and Current return
// the empty tables.
void GameData::Install(std::unique_ptr<GameData> data) { Installed() = std::move(data); }
