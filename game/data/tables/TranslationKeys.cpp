/*
 * Walks the tables of one GameData in a fixed order and appends each text's base key joined with
 * its suffixes, so one record can yield several keys. Nothing is filtered or sorted: a name shared
 * by two records comes out twice, and a caller that needs a set has to drop the repeats itself.
 */
#include "game/data/tables/TranslationKeys.h"

#include <initializer_list>

#include "game/data/tables/GameData.h"

std::vector<std::string> TranslationKeys(const GameData& data) {
    std::vector<std::string> keys;
    // The empty suffix yields the bare key: a potion named "Elixir" with {"", "Name"} gives
    // "Elixir" and "ElixirName".
    auto add = [&](const engine::String& key, std::initializer_list<const char*> suffixes) {
        for (const char* suffix : suffixes) keys.push_back(key.str() + suffix);
    };
    // The list holds addresses so that neither hero table is copied.
    for (const HeroDB* db : {&data.HeroDB(), &data.EnemiesDB()})
        for (const Hero& hero : db->Heroes) {
            // Only the suffixed form is listed here, unlike HeroClassInfo below.
            add(hero.HeroInfo, {"Info"});
            add(hero.HeroClassInfo, {"", "Info"});
            for (const Skill& skill : hero.HeroSkills.Skills) add(skill.SkillName, {"", "Name"});
        }
    for (const Potion& potion : data.PotionsDb().Potions) add(potion.Name, {"", "Name"});
    for (const auto* tables : {&data.WeaponDbs(), &data.EnemyWeaponDbs()})
        for (const WeaponDb& table : *tables)
            for (const Weapon& w : table.Weapons) add(w.Name, {""});
    for (const ItemDb& table : data.ItemDbs())
        for (const Item& item : table.Items) add(item.Name, {""});
    for (const Gem& gem : data.GemsDb().Gems) add(gem.Name, {""});
    for (const DungeonFloor& floor : data.LevelsDb().DungeonFloors) {
        add(floor.DungeonFloorName, {""});
        for (const Mission& m : floor.Missions) {
            add(m.MissionName, {"", "Info"});
            for (const auto* dialogs : {&m.MainMissionDialogs, &m.MainMissionEndDialogs})
                for (const Dialog& line : *dialogs) add(line.DialogText, {""});
        }
    }
    // The event panel names the quests of the inn's buttons by their ids.
    for (const char* id : {"2001", "7001"}) keys.insert(keys.end(), {id, std::string(id) + "Info"});
    for (const auto& a : data.AchievementsDb().Achievements) add(a.AchievementDescription, {""});
    return keys;
}
