#pragma once
// The game's data tables, read once at start-up from <assets root>/tables/ and read-only from
// then on. A table that is missing, malformed, refers to an entry that does not exist or would
// give a wrong fighting value is refused with a message naming the file, the entry and the
// field; the process prints it and stops instead of running on bad content.
//
//   std::string error;
//   if (!GameData::LoadAtStartUp(error)) { engine::Log::Error(error); return 1; }
//   const Hero& hero = GameData::Current().HeroDB().Heroes[index];
//   const Mission* mission = GameData::Current().LevelsDb().GetMissionById(id);

#include <memory>
#include <string>

#include "engine/core/Nullable.h"
#include "game/data/tables/Achievements.h"
#include "game/data/tables/Bot.h"
#include "game/data/tables/Hero.h"
#include "game/data/tables/Mission.h"
#include "game/data/tables/PlayerPositions.h"
#include "game/data/tables/Potion.h"
#include "game/data/tables/TableSet.h"

class GameData {
public:
    struct LoadResult {
        std::unique_ptr<GameData> Data;  // none on failure
        std::string Error;               // "file: entry.field: what is wrong"
    };

    // Reads and checks every table under assetsRoot/tables.
    static LoadResult Load(const std::string& assetsRoot);
    // Loads from AssetsRoot() and makes the result the current tables; false with the message
    // on failure, leaving the current tables as they were.
    static bool LoadAtStartUp(std::string& error);
    // The tables in use: those installed last; empty tables before any load.
    static const GameData& Current();
    static bool IsLoaded();
    static void Install(std::unique_ptr<GameData> data);

    GameData();
    ~GameData();
    // Heroes point into their weapon tables, so the tables stay where they were loaded.
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    const ::HeroDB& HeroDB() const { return tables_.Heroes; }
    // The second hero database: monsters, bosses and summoned creatures.
    const ::HeroDB& EnemiesDB() const { return tables_.Enemies; }
    // The weapon tables of the player heroes, one per weapon type in use.
    const engine::List< ::WeaponDb>& WeaponDbs() const { return tables_.WeaponDbs; }
    const engine::List< ::WeaponDb>& EnemyWeaponDbs() const { return tables_.EnemyWeaponDbs; }
    const engine::List<ItemDb>& ItemDbs() const { return tables_.Heroes.ItemDbs; }
    const ::GemsDb& GemsDb() const { return tables_.Heroes.GemsDb; }
    const ::PotionsDb& PotionsDb() const { return tables_.Potions; }
    const ::LevelsDb& LevelsDb() const { return tables_.Levels; }
    const ::PlayerPositions& PlayerPositions() const { return tables_.Positions; }
    const ::BotDb& BotDb() const { return tables_.Bots; }
    const ::AchievementsDb& AchievementsDb() const { return tables_.Achievements; }
    // The templates of the objects skills leave in the arena.
    const ::SkillObjectsDb& SkillObjectsDb() const { return tables_.SkillObjects; }

private:
    TableSet tables_;
};
