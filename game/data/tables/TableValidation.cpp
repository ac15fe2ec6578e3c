/*
 * Checks the loaded tables against each other and points each hero at its weapon table. The checks
 * share one Checker, which writes the first fault into a string owned by the entry point; once
 * that is set, later checks may still run but can't change the message. LinkAndCheckTables runs
 * them in dependency order: weapon, accessory and gem tables first, then heroes and enemies, which
 * are linked there, then the records that refer to them. CheckBotRecord runs the bot checks alone,
 * on a single record. An empty result means no fault was found.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>

#include "game/data/tables/EnumCheck.h"
#include "game/data/tables/TableSet.h"
#include "game/data/tables/TournamentKit.h"

namespace {

// Collects the first fault; later checks do nothing once one is found.
class Checker {
public:
    // Keeps a reference, so the caller's string must outlive the checker and must start empty; a
    // string with text in it would count as a fault already found.
    explicit Checker(std::string& fault) : fault_(fault) {}

    // Loops test this to stop early. It also guards steps that index one list by another's
    // position, where an earlier check has to have passed.
    bool Ok() const { return fault_.empty(); }

    // Builds "file: path: message", for example "heroes.json: Heroes[3].HeroName: must not be
    // empty". A second call changes nothing, so callers may go on after a failure as long as what
    // they read next is still valid.
    void Fail(const std::string& file, const std::string& path, const std::string& message) {
        if (fault_.empty()) fault_ = file + ": " + path + ": " + message;
    }

    // Takes the record by non-const reference because the walk does, which is why the table checks
    // take their tables non-const too.
    template <class T>
    void Enums(const std::string& file, const std::string& path, T& record) {
        if (!Ok()) return;
        EnumCheck check;
        check.Walk(record);
        if (!check.Fault().empty()) {
            std::string where = check.Fault();
            // Joins the outer path to the fault's own place. A fault that begins with an index
            // attaches directly, as in "Heroes" and "[2].X" giving "Heroes[2].X"; a field name
            // gets a dot between. With an empty path the fault's place stands alone.
            if (!path.empty()) where = path + (where.front() == '[' ? "" : ".") + where;
            fault_ = file + ": " + where;
        }
    }

    void Named(const std::string& file, const std::string& path, const engine::String& text) {
        if (text.IsNullOrEmpty()) Fail(file, path, "must not be empty");
    }

    // index must name an entry of a list of `count`.
    bool InRange(const std::string& file, const std::string& path, long long index, std::size_t count,
                 std::string_view what) {
        // The sign is tested before the cast, since -1 as size_t would be a huge number. With a
        // count of 3, index 2 passes and 3 fails; with a count of 0 nothing passes.
        if (index >= 0 && static_cast<std::size_t>(index) < count) return true;
        Fail(file, path,
             std::string(what) + " " + std::to_string(index) + " does not exist (there are " + std::to_string(count) +
                 ")");
        // The result tells whether the index is valid even when an older fault keeps this message
        // from being stored, so callers can rely on it before indexing.
        return false;
    }

    // -1 for none, or an entry of the list.
    void NoneOrInRange(const std::string& file, const std::string& path, long long index, std::size_t count,
                       std::string_view what) {
        if (index != -1) InRange(file, path, index, count, what);
    }

private:
    std::string& fault_;
};

// Paths are built by nesting: At(At("DungeonFloors", 1) + ".Missions", 4) gives
// "DungeonFloors[1].Missions[4]".
std::string At(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

// Used for the hero and the enemy weapon tables alike. It ensures at most one table per weapon
// type, which CheckHeroes needs: it links by type and would otherwise have several tables to
// choose from.
void CheckWeaponTables(Checker& c, const std::string& file, engine::List<WeaponDb>& tables) {
    c.Enums(file, "WeaponDbs", tables);
    std::map<int, std::size_t> seen;
    for (std::size_t t = 0; t < tables.size() && c.Ok(); ++t) {
        const std::string path = At("WeaponDbs", t);
        const WeaponDb& db = tables[t];
        const int type = static_cast<int>(db.BdWeaponType);
        // emplace leaves an existing entry as it is, so on a duplicate the iterator still holds
        // the position of the first table, which the message names.
        if (auto [it, fresh] = seen.emplace(type, t); !fresh)
            c.Fail(file, path + ".BdWeaponType",
                   "a second table of weapon type " + std::to_string(type) + " (the first is WeaponDbs[" +
                       std::to_string(it->second) + "])");
        for (std::size_t w = 0; w < db.Weapons.size() && c.Ok(); ++w) {
            const std::string wpath = At(path + ".Weapons", w);
            c.Named(file, wpath + ".Name", db.Weapons[w].Name);
            // A hero reaches its weapons through the table of its type, so a weapon of another
            // type in that table would end up with the wrong heroes.
            if (db.Weapons[w].Type != db.BdWeaponType)
                c.Fail(file, wpath + ".Type", "differs from the table's BdWeaponType");
        }
    }
}

// Same scheme as the weapon tables, one table per accessory type. Weapons are refused as a type
// here because they have tables of their own.
void CheckAccessoryTables(Checker& c, const std::string& file, engine::List<ItemDb>& tables) {
    c.Enums(file, "ItemDbs", tables);
    std::map<int, std::size_t> seen;
    for (std::size_t t = 0; t < tables.size() && c.Ok(); ++t) {
        const std::string path = At("ItemDbs", t);
        const ItemDb& db = tables[t];
        const int type = static_cast<int>(db.BdItemType);
        if (db.BdItemType == Item::ItemType::Weapon) c.Fail(file, path + ".BdItemType", "weapons are not accessories");
        if (auto [it, fresh] = seen.emplace(type, t); !fresh)
            c.Fail(file, path + ".BdItemType",
                   "a second table of accessory type " + std::to_string(type) + " (the first is ItemDbs[" +
                       std::to_string(it->second) + "])");
        for (std::size_t i = 0; i < db.Items.size() && c.Ok(); ++i)
            c.Named(file, At(path + ".Items", i) + ".Name", db.Items[i].Name);
    }
}

// Every weapon table of the heroes and the ring, necklace and belt tables hold the tournament kit.
void CheckTournamentKit(Checker& c, const TableFiles& files, const TableSet& t) {
    // "Size at most the index" means the entry is absent: for index 5 the list needs at least 6
    // weapons. Enemy weapon tables are not held to this.
    for (std::size_t w = 0; w < t.WeaponDbs.size() && c.Ok(); ++w)
        if (t.WeaponDbs[w].Weapons.size() <= TournamentKit::Weapon)
            c.Fail(files.Weapons, At("WeaponDbs", w) + ".Weapons",
                   "needs the tournament weapon at index " + std::to_string(TournamentKit::Weapon));
    // Pairs each accessory type with the member of the kit that holds its index, so one loop can
    // read the same piece from both the fighters' and the casters' set.
    const struct {
        Item::ItemType type;
        std::int16_t TournamentKit::Set::*piece;
    } pieces[] = {{Item::ItemType::Belt, &TournamentKit::Set::Belt},
                  {Item::ItemType::Necklace, &TournamentKit::Set::Necklace},
                  {Item::ItemType::Ring, &TournamentKit::Set::Ring}};
    for (const auto& p : pieces) {
        for (std::size_t i = 0; i < t.Heroes.ItemDbs.size() && c.Ok(); ++i) {
            const ItemDb& db = t.Heroes.ItemDbs[i];
            if (db.BdItemType != p.type) continue;
            for (const TournamentKit::Set* set : {&TournamentKit::Fighters, &TournamentKit::Casters})
                if (db.Items.size() <= static_cast<std::size_t>(set->*p.piece))
                    c.Fail(files.Accessories, At("ItemDbs", i) + ".Items",
                           "needs the tournament piece at index " + std::to_string(set->*p.piece));
        }
        // The loop above measures tables that exist, so a type with no table at all would pass it
        // unnoticed. This catches that case.
        if (c.Ok() && !t.Heroes.GetItemDb(p.type))
            c.Fail(files.Accessories, "ItemDbs",
                   "needs a table of accessory type " + std::to_string(static_cast<int>(p.type)) +
                       " for the tournament kit");
    }
}

// The highest level a mission gives each enemy; at least the endless horizon.
std::map<std::size_t, int> EnemyLevels(const TableSet& t) {
    // Keyed by enemy index. An enemy that no mission names has no entry, and the minimum level is
    // applied later, in CheckHeroes. Indexes are not range-checked yet; a bad one merely adds an
    // entry nobody looks up, and CheckLevels reports it afterwards.
    std::map<std::size_t, int> levels;
    for (const DungeonFloor& floor : t.Levels.DungeonFloors)
        for (const Mission& mission : floor.Missions) {
            for (const HeroUnlocked& enemy : mission.Enemies) {
                // A new entry starts at 0, so the first level seen replaces it and later ones
                // count only when higher: levels 12, 30 and 20 leave 30.
                int& level = levels[enemy.Index];
                level = std::max(level, static_cast<int>(enemy.Level));
            }
            // Drawn and wave monsters fight at the mission's lowest level.
            for (const auto* kinds : {&mission.NormalEnemyIndex, &mission.RangeEnemyIndex, &mission.BossEnemyIndex})
                for (std::uint16_t index : *kinds) {
                    int& level = levels[index];
                    level = std::max(level, mission.EventQuestMinLevel);
                }
        }
    return levels;
}

// Tests the five fighting values at both ends of the level range. It stops at the first value
// outside 0 to 65535, the range of an unsigned 16-bit number.
void CheckLevelValues(Checker& c, const std::string& file, const std::string& path, const HeroStats& s,
                      int maxLevel) {
    struct Column {
        const char* Name;
        std::uint16_t Base;
        float Growth;
        float Multi;
        float Factor;
    };
    // Life is scaled by 10 and the other values by 1. These factors have to match the ones used
    // when fighting values are computed, or the check would test other numbers.
    const Column columns[] = {
        {"LifePoints", s.LifePoints, s.GrowthLife, s.LifePointsMulti, 10.f},
        {"AttackPhysic", s.AttackPhysic, s.GrowthDamage, s.AttackPhysicMulti, 1.f},
        {"AttackMagic", s.AttackMagic, s.GrowthMagicDamage, s.AttackMagicMulti, 1.f},
        {"DefPhysic", s.DefPhysic, s.GrowthDef, s.DefPhysicMulti, 1.f},
        {"DefMagic", s.DefMagic, s.GrowthMagicDef, s.DefMagicMulti, 1.f},
    };
    for (const Column& col : columns) {
        // The value is linear in the level, so its extremes lie at the ends. Level 0 is reached: the
        // first endless wave of a mission whose lowest level is 3.
        for (int level : {0, maxLevel}) {
            const long long value = HeroStats::LevelValue(col.Base, col.Growth, col.Multi, col.Factor, level);
            // The bounds are inclusive: 65535 passes, 65536 fails. A negative growth is caught as
            // well, since it can push the value below 0 at the top level.
            if (value < 0 || value > 65535) {
                c.Fail(file, path + "." + col.Name,
                       "gives " + std::to_string(value) + " at level " + std::to_string(level) +
                           ", outside 0 to 65535");
                return;
            }
        }
    }
}

// Validates one catalogue and sets its weapon links. It runs once for player heroes and once for
// enemies, each with its own weapon tables; levels gives the highest level known per hero index,
// and minLevelChecked applies where that is lower or absent.
void CheckHeroes(Checker& c, const std::string& file, HeroDB& db, engine::List<WeaponDb>& weaponDbs,
                 const std::string& weaponFile, const std::map<std::size_t, int>& levels, int minLevelChecked) {
    c.Enums(file, "Heroes", db.Heroes);
    for (std::size_t h = 0; h < db.Heroes.size() && c.Ok(); ++h) {
        Hero& hero = db.Heroes[h];
        const std::string path = At("Heroes", h);
        c.Named(file, path + ".HeroName", hero.HeroName);

        // Cleared first, so that a hero whose type has no table ends up with null, which the check
        // below relies on, and not with a link from an earlier run.
        hero.WeaponDb.Table = nullptr;
        // The link is the address of an element of weaponDbs, not a copy. It stays valid only
        // while that list keeps its elements in place, so the list must not be resized or replaced
        // after linking.
        for (const WeaponDb& table : weaponDbs)
            if (table.BdWeaponType == hero.WeaponDb.BdWeaponType) hero.WeaponDb.Table = &table;
        // A missing table is tested first, because the emptiness test in the other branch reads
        // through the link.
        if (!hero.WeaponDb.Table)
            c.Fail(file, path + ".WeaponDb.BdWeaponType",
                   "no table of weapon type " + std::to_string(static_cast<int>(hero.WeaponDb.BdWeaponType)) + " in " +
                       weaponFile);
        else if (hero.WeaponDb->Weapons.empty())
            c.Fail(file, path + ".WeaponDb.BdWeaponType", "its weapon table is empty; a new hero wears weapon 0");

        const auto& skills = hero.HeroSkills.Skills;
        for (std::size_t s = 0; s < skills.size() && c.Ok(); ++s)
            c.Named(file, At(path + ".HeroSkills.Skills", s) + ".SkillName", skills[s].SkillName);

        const auto& tree = hero.SkillTreeConfig;
        if (tree.size() != static_cast<std::size_t>(Hero::kSkillTreeNodes))
            c.Fail(file, path + ".SkillTreeConfig",
                   "holds " + std::to_string(tree.size()) + " nodes instead of " +
                       std::to_string(Hero::kSkillTreeNodes));
        // A node's SkillIndex has two meanings. On a skill node it must name one of this hero's
        // skills; on a stat node it is an amount, where 0 is allowed and negative numbers are not.
        for (std::size_t n = 0; n < tree.size() && c.Ok(); ++n) {
            const std::string npath = At(path + ".SkillTreeConfig", n) + ".SkillIndex";
            if (tree[n].Type == SkillSlotType::SlotType::Skill)
                c.InRange(file, npath, tree[n].SkillIndex, skills.size(), "skill");
            else if (tree[n].SkillIndex < 0)
                c.Fail(file, npath, "a stat node's amount must not be negative");
        }
        c.InRange(file, path + ".StartSkillTreeSlot", hero.StartSkillTreeSlot, tree.size(), "skill-tree node");

        const auto& rules = hero.AutomaticSkills;
        // Equal lengths are what make skills[r] valid in the loop below: after a mismatch Ok() is
        // false and that loop doesn't start.
        if (c.Ok() && rules.size() != skills.size())
            c.Fail(file, path + ".AutomaticSkills",
                   "holds " + std::to_string(rules.size()) + " rules for " + std::to_string(skills.size()) +
                       " skills; every skill has one rule");
        for (std::size_t r = 0; r < rules.size() && c.Ok(); ++r) {
            const std::string rpath = At(path + ".AutomaticSkills", r);
            // Rules lie in skill order, so rule 2 must name skill 2. A rule can then be found by
            // the skill's index, and its launch type is compared with that same skill.
            if (rules[r].SkillIndex != r)
                c.Fail(file, rpath + ".SkillIndex", "the rule at position " + std::to_string(r) + " must name skill " +
                                                        std::to_string(r));
            else if (rules[r].SkillLaunchType != skills[r].LaunchType)
                c.Fail(file, rpath + ".SkillLaunchType", "differs from the LaunchType of skill " + std::to_string(r));
        }

        // Takes the larger of the two levels. With a minimum of 200, an enemy that missions use at
        // level 230 is checked up to 230, and one used at level 12 still up to 200.
        int maxLevel = minLevelChecked;
        if (auto it = levels.find(h); it != levels.end()) maxLevel = std::max(maxLevel, it->second);
        if (c.Ok()) CheckLevelValues(c, file, path + ".HeroInitialStats", hero.HeroInitialStats, maxLevel);
    }
}

// An owned-hero record used as a mission enemy or a bot's hero, against its catalogue.
void CheckHeroRecord(Checker& c, const std::string& file, const std::string& path, const HeroUnlocked& rec,
                     const HeroDB& catalogue, std::size_t potionCount) {
    // Leaves at once on a bad index, because the next line uses it to fetch the hero. The
    // remaining checks can't harm memory, so they run on without stopping.
    if (!c.InRange(file, path + ".Index", rec.Index, catalogue.Heroes.size(), "hero")) return;
    const Hero& hero = catalogue.Heroes[rec.Index];
    if (rec.Level < 1) c.Fail(file, path + ".Level", "a hero's level is 1 or more");
    // The weapon count comes through the link set by CheckHeroes. In a catalogue that has not been
    // linked this check is skipped. There is no -1 for "no weapon": a weapon index must exist.
    if (hero.WeaponDb.Table)
        c.InRange(file, path + ".CurrentEquipWeapon", rec.CurrentEquipWeapon, hero.WeaponDb->Weapons.size(),
                  "weapon");
    struct Slot {
        const char* Name;
        std::int16_t Index;
        Item::ItemType Type;
    };
    const Slot slots[] = {{"RingEquipped", rec.RingEquipped, Item::ItemType::Ring},
                          {"NecklaceEquipped", rec.NecklaceEquipped, Item::ItemType::Necklace},
                          {"BeltEquipped", rec.BeltEquipped, Item::ItemType::Belt},
                          {"BackEquipped", rec.BackEquipped, Item::ItemType::Back}};
    for (const Slot& slot : slots) {
        // -1 means nothing is worn in this slot, so no table is needed for it.
        if (slot.Index == -1) continue;
        const ItemDb* items = catalogue.GetItemDb(slot.Type);
        // A missing accessory table counts as an empty one, so an equipped index then fails with
        // "there are 0".
        c.InRange(file, path + "." + slot.Name, slot.Index, items ? items->Items.size() : 0, "accessory");
    }
    c.NoneOrInRange(file, path + ".PotionEquipped", rec.PotionEquipped, potionCount, "potion");
    c.NoneOrInRange(file, path + ".FavoritePotion", rec.FavoritePotion, potionCount, "potion");
    // Flags match tree nodes by position, so both lists must have the same length.
    if (rec.SkillTreeNodesUnlocked.size() != hero.SkillTreeConfig.size())
        c.Fail(file, path + ".SkillTreeNodesUnlocked",
               "holds " + std::to_string(rec.SkillTreeNodesUnlocked.size()) + " flags for a tree of " +
                   std::to_string(hero.SkillTreeConfig.size()) + " nodes");
    // Skill indexes refer to this hero's own skill list. Unlike the accessory slots, these lists
    // and the gem list have no -1 entry; an empty list passes.
    const std::size_t skillCount = hero.HeroSkills.Skills.size();
    for (std::size_t i = 0; i < rec.UnlockedSkillsIndex.size(); ++i)
        c.InRange(file, At(path + ".UnlockedSkillsIndex", i), rec.UnlockedSkillsIndex[i], skillCount, "skill");
    for (std::size_t i = 0; i < rec.EquippedSkillsIndex.size(); ++i)
        c.InRange(file, At(path + ".EquippedSkillsIndex", i), rec.EquippedSkillsIndex[i], skillCount, "skill");
    for (std::size_t i = 0; i < rec.GemsEquipped.size(); ++i)
        c.InRange(file, At(path + ".GemsEquipped", i), rec.GemsEquipped[i], catalogue.GemsDb.Gems.size(), "gem");
}

void CheckPotions(Checker& c, const std::string& file, PotionsDb& db, std::size_t gemCount) {
    // The whole file is walked as one record, so the path is empty and the fault carries its full
    // place.
    c.Enums(file, "", db);
    const std::size_t count = db.Potions.size();
    for (std::size_t p = 0; p < count && c.Ok(); ++p) {
        const Potion& potion = db.Potions[p];
        const std::string path = At("Potions", p);
        c.Named(file, path + ".Name", potion.Name);
        // A potion that can be mixed needs a gem and two potions that exist. For any other potion
        // -1 is fine, yet an index that is given must still be valid: GemToMix -1 fails in the
        // first case and passes in the second.
        if (potion.CanBeCreated) {
            c.InRange(file, path + ".GemToMix", potion.GemToMix, gemCount, "gem");
            c.InRange(file, path + ".PotionToMix1", potion.PotionToMix1, count, "potion");
            c.InRange(file, path + ".PotionToMix2", potion.PotionToMix2, count, "potion");
        } else {
            c.NoneOrInRange(file, path + ".GemToMix", potion.GemToMix, gemCount, "gem");
            c.NoneOrInRange(file, path + ".PotionToMix1", potion.PotionToMix1, count, "potion");
            c.NoneOrInRange(file, path + ".PotionToMix2", potion.PotionToMix2, count, "potion");
        }
    }
}

void CheckLevels(Checker& c, const std::string& file, LevelsDb& db, const HeroDB& enemies, std::size_t potionCount) {
    // Ids are gathered over all floors before any mission is checked, because a mission may
    // require one that is listed later.
    std::map<std::uint16_t, std::string> ids;
    for (std::size_t f = 0; f < db.DungeonFloors.size(); ++f)
        for (std::size_t m = 0; m < db.DungeonFloors[f].Missions.size(); ++m) {
            const std::string path = At(At("DungeonFloors", f) + ".Missions", m);
            const std::uint16_t id = db.DungeonFloors[f].Missions[m].MissionId;
            if (auto [it, fresh] = ids.emplace(id, path); !fresh)
                c.Fail(file, path + ".MissionId", "mission id " + std::to_string(id) + " is also used by " + it->second);
        }
    for (std::size_t f = 0; f < db.DungeonFloors.size() && c.Ok(); ++f) {
        const DungeonFloor& floor = db.DungeonFloors[f];
        c.Named(file, At("DungeonFloors", f) + ".DungeonFloorName", floor.DungeonFloorName);
        for (std::size_t m = 0; m < floor.Missions.size() && c.Ok(); ++m) {
            const Mission& mission = floor.Missions[m];
            const std::string path = At(At("DungeonFloors", f) + ".Missions", m);
            c.Named(file, path + ".MissionName", mission.MissionName);
            c.Named(file, path + ".SceneName", mission.SceneName);
            // A required mission is given by its id, not by its position. An empty list means no
            // requirement and passes.
            for (std::size_t r = 0; r < mission.RequireMissions.size(); ++r)
                if (!ids.count(mission.RequireMissions[r]))
                    c.Fail(file, At(path + ".RequireMissions", r),
                           "mission " + std::to_string(mission.RequireMissions[r]) + " does not exist");
            // Enemy records are checked against the enemy catalogue, which must be linked by now
            // for their weapon index to be tested.
            for (std::size_t e = 0; e < mission.Enemies.size() && c.Ok(); ++e)
                CheckHeroRecord(c, file, At(path + ".Enemies", e), mission.Enemies[e], enemies, potionCount);
            const std::pair<const char*, const engine::List<std::uint16_t>*> kinds[] = {
                {".NormalEnemyIndex", &mission.NormalEnemyIndex},
                {".RangeEnemyIndex", &mission.RangeEnemyIndex},
                {".BossEnemyIndex", &mission.BossEnemyIndex}};
            for (const auto& [name, list] : kinds)
                for (std::size_t i = 0; i < list->size(); ++i)
                    c.InRange(file, At(path + name, i), (*list)[i], enemies.Heroes.size(), "enemy");
        }
    }
}

// What a mission's referee spawns from: monster kinds for random monsters, bosses for endless
// waves, enemy spawn points in the scene of a mission with monsters (a boss rush is played on an
// arena drawn when it is hosted).
void CheckMissionSpawns(Checker& c, const std::string& file, const LevelsDb& db, const PlayerPositions& positions) {
    for (std::size_t f = 0; f < db.DungeonFloors.size() && c.Ok(); ++f)
        for (std::size_t m = 0; m < db.DungeonFloors[f].Missions.size() && c.Ok(); ++m) {
            const Mission& mission = db.DungeonFloors[f].Missions[m];
            const std::string path = At(At("DungeonFloors", f) + ".Missions", m);
            // Endless missions draw monsters as random ones do, so either flag demands both normal
            // and range kinds; bosses are demanded for endless missions alone.
            const bool random = mission.RandomEnemies || mission.EndlessMission;
            if (random && mission.NormalEnemyIndex.empty())
                c.Fail(file, path + ".NormalEnemyIndex", "a mission of random monsters needs monsters of this kind");
            else if (random && mission.RangeEnemyIndex.empty())
                c.Fail(file, path + ".RangeEnemyIndex", "a mission of random monsters needs monsters of this kind");
            else if (mission.EndlessMission && mission.BossEnemyIndex.empty())
                c.Fail(file, path + ".BossEnemyIndex", "an endless mission needs bosses");
            else if (!mission.BossRush && !mission.Enemies.empty()) {
                // Reached for a mission with listed enemies that isn't a boss rush. Points are
                // looked up by scene name and the enemies' team, and a null result and an empty
                // list are treated alike.
                const auto* points = positions.GetTeamPositionOnLevel(PlayerPositions::kEnemiesTeam,
                                                                      mission.SceneName.str());
                if (!points || points->empty())
                    c.Fail(file, path + ".SceneName",
                           "scene \"" + mission.SceneName.str() + "\" has no enemy spawn points");
            }
        }
}

void CheckPositions(Checker& c, const std::string& file, const PlayerPositions& positions) {
    // Spawn points are looked up by scene name, so a second entry for the same scene would make
    // that lookup ambiguous.
    std::map<std::string, std::size_t> seen;
    for (std::size_t m = 0; m < positions.Maps.size() && c.Ok(); ++m) {
        const std::string path = At("Maps", m);
        c.Named(file, path + ".sceneName", positions.Maps[m].sceneName);
        if (auto [it, fresh] = seen.emplace(positions.Maps[m].sceneName.str(), m); !fresh)
            c.Fail(file, path + ".sceneName", "scene already listed at Maps[" + std::to_string(it->second) + "]");
    }
}

void CheckBot(Checker& c, const std::string& file, const std::string& path, const Bot& bot, const HeroDB& heroes,
              std::size_t potionCount) {
    c.Named(file, path + ".BotName", bot.BotName);
    // The bot player takes its party leader from the first record.
    if (bot.HeroUnlocks.empty()) c.Fail(file, path + ".HeroUnlocks", "a bot needs at least one hero");
    // Party entries are indexes into the hero catalogue, not positions in the bot's own
    // HeroUnlocks.
    for (std::size_t i = 0; i < bot.HeroesOnParty.size(); ++i)
        c.InRange(file, At(path + ".HeroesOnParty", i), bot.HeroesOnParty[i], heroes.Heroes.size(), "hero");
    for (std::size_t i = 0; i < bot.HeroUnlocks.size() && c.Ok(); ++i)
        CheckHeroRecord(c, file, At(path + ".HeroUnlocks", i), bot.HeroUnlocks[i], heroes, potionCount);
}

void CheckBots(Checker& c, const std::string& file, BotDb& db, const HeroDB& heroes, std::size_t potionCount) {
    c.Enums(file, "", db);
    // The bots share CheckBot with CheckBotRecord, so a rule added there holds for the table and
    // for single records.
    for (std::size_t b = 0; b < db.Bots.size() && c.Ok(); ++b) CheckBot(c, file, At("Bots", b), db.Bots[b], heroes, potionCount);
}

void CheckAchievements(Checker& c, const std::string& file, AchievementsDb& db, const LevelsDb& levels) {
    c.Enums(file, "", db);
    for (std::size_t a = 0; a < db.Achievements.size() && c.Ok(); ++a) {
        const auto& achievement = db.Achievements[a];
        const std::string path = At("Achievements", a);
        c.Named(file, path + ".AchievementDescription", achievement.AchievementDescription);
        // Ids must run 0, 1, 2 and so on in list order, so an id can serve directly as the
        // position. This also rules out duplicates.
        if (achievement.AchievementId != a)
            c.Fail(file, path + ".AchievementId", "must equal its position " + std::to_string(a));
        for (std::size_t q = 0; q < achievement.QuestIdNeeds.size(); ++q)
            if (!levels.GetMissionById(achievement.QuestIdNeeds[q]))
                c.Fail(file, At(path + ".QuestIdNeeds", q),
                       "mission " + std::to_string(achievement.QuestIdNeeds[q]) + " does not exist");
    }
}

// The skill-object templates: kinds, the values each kind reads, and the templates and enemies
// they name.
void CheckSkillObjects(Checker& c, const std::string& file, SkillObjectsDb& db, const HeroDB& enemies) {
    // Kinds are validated first, since HasArea, IsThrown and IsSummon below decide by Kind which
    // fields matter.
    c.Enums(file, "SkillObjects", db.SkillObjects);
    std::map<std::string, std::size_t> seen;
    for (std::size_t i = 0; i < db.SkillObjects.size() && c.Ok(); ++i) {
        const SkillObject& row = db.SkillObjects[i];
        const std::string path = At("SkillObjects", i);
        c.Named(file, path + ".Name", row.Name);
        if (auto [it, fresh] = seen.emplace(row.Name.str(), i); !fresh && c.Ok())
            c.Fail(file, path + ".Name", "a second template named \"" + row.Name.str() + "\" (the first is SkillObjects[" +
                                             std::to_string(it->second) + "])");
        const struct {
            const char* Field;
            float Value;
        } times[] = {{"TimeToStarDamage", row.TimeToStarDamage},
                     {"StartOvertimeDamage", row.StartOvertimeDamage},
                     {"DestroyTime", row.DestroyTime},
                     {"LaunchSpeed", row.LaunchSpeed}};
        // Written as "not at least 0" so that NaN is refused, since any comparison with NaN is
        // false. Infinity passes that comparison, hence the second test.
        for (const auto& t : times)
            if (!(t.Value >= 0.f) || !std::isfinite(t.Value))
                c.Fail(file, path + "." + t.Field, "must be a number of 0 or more");
        // Same NaN-proof form, but 0 is refused too. Kinds without an area, such as a thrown bomb,
        // skip this, so their radius may hold anything.
        if (row.HasArea() && (!(row.DamageRadius > 0.f) || !std::isfinite(row.DamageRadius)))
            c.Fail(file, path + ".DamageRadius", "an area's radius must be above 0");
        if (row.IsThrown()) {
            if (!std::isfinite(row.firingAngle) || !std::isfinite(row.gravity))
                c.Fail(file, path + ".firingAngle", "the arc's angle and gravity must be numbers");
            // The search covers the whole table, so the explosion may be listed before or after
            // the bomb. An empty name is treated as no template without searching.
            const SkillObject* blast = row.OnExplodeSkill.IsNullOrEmpty() ? nullptr : db.Find(row.OnExplodeSkill.str());
            if (!blast)
                c.Fail(file, path + ".OnExplodeSkill",
                       "names no template of this table (\"" + row.OnExplodeSkill.str() + "\")");
            else if (blast->IsThrown())
                c.Fail(file, path + ".OnExplodeSkill", "an explosion is not thrown again");
        }
        // A summoning row needs both the model name and a valid enemy index. The default index of
        // -1 fails here, so it must be authored.
        if (row.IsSummon()) {
            c.Named(file, path + ".Enemy", row.Enemy);
            c.InRange(file, path + ".EnemyIndex", row.EnemyIndex, enemies.Heroes.size(), "enemy");
        }
    }
}

// Every skill that leaves an object names a template of the skill-object table.
void CheckSkillPrefab(Checker& c, const std::string& file, const std::string& path, const Skill& skill,
                      const SkillObjectsDb& objects, const std::string& objectFile) {
    // An empty prefab means the skill leaves no object, which is valid.
    if (!c.Ok() || skill.SkillPrefab.IsNullOrEmpty()) return;
    if (!objects.Find(skill.SkillPrefab.str()))
        c.Fail(file, path + ".SkillPrefab",
               "no skill-object template \"" + skill.SkillPrefab.str() + "\" in " + objectFile);
}

void CheckSkillPrefabs(Checker& c, const TableSet& t, const TableFiles& files) {
    // Each catalogue is paired with its own file name, so a fault in an enemy's skill is reported
    // under the enemies' file.
    for (const auto& [db, file] : {std::pair{&t.Heroes, &files.Heroes}, std::pair{&t.Enemies, &files.Enemies}})
        for (std::size_t h = 0; h < db->Heroes.size() && c.Ok(); ++h) {
            const auto& skills = db->Heroes[h].HeroSkills.Skills;
            for (std::size_t s = 0; s < skills.size() && c.Ok(); ++s)
                CheckSkillPrefab(c, *file, At(At("Heroes", h) + ".HeroSkills.Skills", s), skills[s], t.SkillObjects,
                                 files.SkillObjects);
        }
    // Each potion holds a skill of its own, which may leave an object just as a hero's skill does.
    for (std::size_t p = 0; p < t.Potions.Potions.size() && c.Ok(); ++p)
        CheckSkillPrefab(c, files.Potions, At("Potions", p) + ".SkillPotion", t.Potions.Potions[p].SkillPotion,
                         t.SkillObjects, files.SkillObjects);
}

}  // namespace

// Weapon indexes are tested only if these heroes were linked by LinkAndCheckTables beforehand.
std::string CheckBotRecord(const Bot& bot, const HeroDB& heroes, std::size_t potionCount) {
    std::string fault;
    Checker c(fault);
    // The enumeration walk needs a non-const record, so it gets a copy and the caller's bot stays
    // const.
    Bot copy = bot;
    c.Enums("bot", "", copy);
    CheckBot(c, "bot", "bot", bot, heroes, potionCount);
    return fault;
}

// The order matters: a step may rely on what earlier ones proved or linked. If a fault is
// returned, some heroes may be unlinked, so the set is ready for use only when the text is empty.
std::string LinkAndCheckTables(TableSet& t, const TableFiles& files) {
    std::string fault;
    Checker c(fault);
    CheckWeaponTables(c, files.Weapons, t.WeaponDbs);
    CheckWeaponTables(c, files.EnemyWeapons, t.EnemyWeaponDbs);
    CheckAccessoryTables(c, files.Accessories, t.Heroes.ItemDbs);
    // Comes after the accessory check, which has made sure that each type has one table at most.
    CheckTournamentKit(c, files, t);
    c.Enums(files.Gems, "", t.Heroes.GemsDb);
    for (std::size_t g = 0; g < t.Heroes.GemsDb.Gems.size() && c.Ok(); ++g)
        c.Named(files.Gems, At("Gems", g) + ".Name", t.Heroes.GemsDb.Gems[g].Name);
    c.Enums(files.Levels, "", t.Levels);
    // Stops before any linking. The steps below build on these tables, for example on the mission
    // levels that EnemyLevels collects.
    if (!c.Ok()) return fault;

    // The level map is empty for player heroes, so each is checked up to kHeroMaxLevel.
    CheckHeroes(c, files.Heroes, t.Heroes, t.WeaponDbs, files.Weapons, {}, TableSet::kHeroMaxLevel);
    CheckHeroes(c, files.Enemies, t.Enemies, t.EnemyWeaponDbs, files.EnemyWeapons, EnemyLevels(t),
                TableSet::kEnemyCheckedLevel);
    CheckPotions(c, files.Potions, t.Potions, t.Heroes.GemsDb.Gems.size());
    // Must follow the enemies' CheckHeroes, as mission enemies are measured against linked weapon
    // tables. The bots below depend on the player heroes in the same way.
    CheckLevels(c, files.Levels, t.Levels, t.Enemies, t.Potions.Potions.size());
    CheckPositions(c, files.Positions, t.Positions);
    CheckMissionSpawns(c, files.Levels, t.Levels, t.Positions);
    CheckBots(c, files.Bots, t.Bots, t.Heroes, t.Potions.Potions.size());
    CheckAchievements(c, files.Achievements, t.Achievements, t.Levels);
    CheckSkillObjects(c, files.SkillObjects, t.SkillObjects, t.Enemies);
    // Runs after the templates themselves were checked, so a name found here belongs to a row that
    // passed.
    CheckSkillPrefabs(c, t, files);
    return fault;
}
