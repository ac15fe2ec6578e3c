#pragma once
// Every table of the game as loaded, and the files they come from.

#include <string>

#include "engine/core/Nullable.h"
#include "game/data/tables/Achievements.h"
#include "game/data/tables/Bot.h"
#include "game/data/tables/Hero.h"
#include "game/data/tables/Mission.h"
#include "game/data/tables/PlayerPositions.h"
#include "game/data/tables/Potion.h"
#include "game/data/tables/SkillObject.h"

struct TableSet {
    // Player heroes are checked up to the level cap of the fighting values; enemies up to the
    // highest level a mission gives them, and at least this far for the endless waves.
    static constexpr int kHeroMaxLevel = 45;
    static constexpr int kEnemyCheckedLevel = 200;

    HeroDB Heroes;
    HeroDB Enemies;
    engine::List<WeaponDb> WeaponDbs;
    engine::List<WeaponDb> EnemyWeaponDbs;
    PotionsDb Potions;
    LevelsDb Levels;
    PlayerPositions Positions;
    BotDb Bots;
    AchievementsDb Achievements;
    SkillObjectsDb SkillObjects;
};

// The file of each table, as named in messages.
struct TableFiles {
    std::string Heroes;
    std::string Enemies;
    std::string Weapons;
    std::string EnemyWeapons;
    std::string Accessories;
    std::string Gems;
    std::string Potions;
    std::string Levels;
    std::string Positions;
    std::string Bots;
    std::string Achievements;
    std::string SkillObjects;
};

// Points every hero at its weapon table and checks what the codec cannot: enumeration values,
// references between tables, required names, and fighting values that would not fit 16 bits.
// Returns the first fault as "file: entry.field: message", or an empty text.
std::string LinkAndCheckTables(TableSet& tables, const TableFiles& files);

// The loader's checks of one bot record against the hero tables: the first fault as
// "bot: bot.field: message", or an empty text.
std::string CheckBotRecord(const Bot& bot, const HeroDB& heroes, std::size_t potionCount);
