// The shipped content pack: it loads, every reference resolves, and it covers what the game
// needs of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/data/tables/AssetsRoot.h"
#include "game/data/records/InternationalizationDb.h"
#include "game/data/tables/GameData.h"
#include "game/data/tables/TranslationKeys.h"

namespace {

// Loads the shipped game tables once for the whole suite and checks them as content, not as code.
// Each test walks one or more tables, gathers the enum values or counts it meets and compares them
// with what the game's rules rely on. Indexes stored in one table are followed into another, such
// as from a mission's enemies to the enemy catalogue. The loaded data is shared by the tests and
// only read, so their order does not matter. When a check fails after a content change, it is
// usually the content that breaks a rule stated here.
class ShippedContent : public testing::Test {
protected:
    // The loaded data is released from its smart pointer into a static raw pointer, so the suite
    // owns it until TearDownTestSuite deletes it. After a failed load data_ is null and error_
    // holds the reason.
    static void SetUpTestSuite() {
        GameData::LoadResult loaded = GameData::Load(std::string(CV_SOURCE_DIR) + "/assets");
        error_ = new std::string(loaded.Error);
        data_ = loaded.Data.release();
    }
    static void TearDownTestSuite() {
        delete data_;
        delete error_;
    }
    // A fatal failure in SetUp keeps the test body from running, so the bodies can call Data()
    // without checking for null.
    void SetUp() override { ASSERT_NE(data_, nullptr) << *error_; }
    const GameData& Data() const { return *data_; }

    static GameData* data_;
    static std::string* error_;
};

GameData* ShippedContent::data_ = nullptr;
std::string* ShippedContent::error_ = nullptr;

template <class E>
std::set<int> Values(std::initializer_list<E> members) {
    std::set<int> out;
    for (E e : members) out.insert(static_cast<int>(e));
    return out;
}

// Both ends are included, so Range(0, 3) is the four values 0, 1, 2 and 3. Comparing a gathered
// set with it fails on a missing value and on an unexpected one alike.
std::set<int> Range(int first, int last) {
    std::set<int> out;
    for (int i = first; i <= last; ++i) out.insert(i);
    return out;
}

bool IsSummon(const Hero& hero) { return hero.HeroInitialStats.HeroType == HeroStats::HeroClass::NPC; }

int Count(const engine::List<Skill>& skills, Skill::SkillType type) {
    int n = 0;
    for (const Skill& s : skills) n += s.TypeOfSkill == type;
    return n;
}

TEST_F(ShippedContent, PlayerHeroesCoverEveryClassButTheBoss) {
    std::set<int> classes, roles;
    int hireable = 0;
    for (const Hero& hero : Data().HeroDB().Heroes) {
        classes.insert(static_cast<int>(hero.ClassHeroType));
        roles.insert(static_cast<int>(hero.HeroInitialStats.HeroType));
        hireable += !hero.CantBeHire;
    }
    // The wanted classes are 0 to 14 without 8 and without Boss. Since the sets must be equal, a
    // player hero of either excluded class fails the test too.
    std::set<int> wanted = Range(0, 14);
    wanted.erase(8);
    wanted.erase(static_cast<int>(Hero::ClassType::Boss));
    EXPECT_EQ(classes, wanted);
    EXPECT_GT(hireable, 0);
    EXPECT_LT(hireable, Data().HeroDB().Heroes.Count()) << "some heroes are not for hire";
}

TEST_F(ShippedContent, EveryPlayerHeroIsCompleteAndPlayable) {
    const auto& heroes = Data().HeroDB().Heroes;
    for (std::size_t h = 0; h < heroes.size(); ++h) {
        SCOPED_TRACE(heroes[h].HeroName.str());
        const Hero& hero = heroes[h];
        const auto& skills = hero.HeroSkills.Skills;
        EXPECT_GE(Count(skills, Skill::SkillType::ActiveSkill), 5);
        EXPECT_GE(Count(skills, Skill::SkillType::PassiveSkill), 2);
        EXPECT_TRUE(hero.HeroSkills.Attack.HasValue()) << "every basic attack names the template of its hit";
        EXPECT_GE(hero.HeroSkills.AttackNumber, 1);

        // The tree uses every node type, and every skill has exactly one node, so the hire preview shows it
        // and the skill can be unlocked.
        std::set<int> types;
        // One counter for each skill, raised by the tree nodes that point at it. A skill left at 0
        // could not be unlocked, and a 2 would mean two nodes for the same skill.
        std::vector<int> nodesOfSkill(skills.size(), 0);
        for (const SkillSlotType& node : hero.SkillTreeConfig) {
            types.insert(static_cast<int>(node.Type));
            if (node.Type == SkillSlotType::SlotType::Skill) {
                ++nodesOfSkill[node.SkillIndex];
            } else {
                // On the other node types SkillIndex is not used to look up a skill here, and it
                // just has to be above zero.
                EXPECT_GT(node.SkillIndex, 0);
            }
        }
        EXPECT_EQ(types, Range(0, 5));
        for (int n : nodesOfSkill) EXPECT_EQ(n, 1);

        // A new hero starts with an active skill unlocked and equipped, which the tree's reset keeps.
        const SkillSlotType& start = hero.SkillTreeConfig[hero.StartSkillTreeSlot];
        // StartSkillTreeSlot is a position in the tree, and the node found there gives the skill's
        // index. The test stops if the node is of another type, because its SkillIndex could not
        // then be used on the skill list.
        ASSERT_EQ(start.Type, SkillSlotType::SlotType::Skill);
        EXPECT_EQ(skills[start.SkillIndex].TypeOfSkill, Skill::SkillType::ActiveSkill);

        for (const AutomaticSkills& rule : hero.AutomaticSkills) {
            const Skill& skill = skills[rule.SkillIndex];
            // A passive skill may have a rule, but the rule has to be marked as not automatic.
            if (skill.TypeOfSkill == Skill::SkillType::PassiveSkill) {
                EXPECT_TRUE(rule.CanNotBeAutomatic);
            }
            // The distances are compared only for rules that can run automatically. With a minimum
            // above the maximum no distance would satisfy such a rule.
            if (!rule.CanNotBeAutomatic) {
                EXPECT_LE(rule.MinDistance, rule.MaxDistance);
            }
        }
        EXPECT_FALSE(hero.WeaponDb->Weapons.empty());
        EXPECT_EQ(hero.WeaponDb->Weapons[0].WeaponLevel, 1) << "a new hero wears weapon 0";
    }
}

TEST_F(ShippedContent, SecondAndThirdHiresOfferSensibleHeroes) {
    const auto& heroes = Data().HeroDB().Heroes;
    int hireableHealers = 0;
    // The condition is a bool added as 0 or 1, so a healer that cannot be hired does not count
    // towards the two required.
    for (const Hero& hero : heroes) hireableHealers += hero.HeroInitialStats.IsHealer && !hero.CantBeHire;
    EXPECT_GE(hireableHealers, 2) << "with one hero owned only healers are offered";
    // With two heroes owned the offers are fixed catalogue positions; they must be hireable heroes that are
    // not the healers offered just before.
    for (int index : {0, 9, 16, 1, 6, 14, 15}) {
        // The bound is asserted before the index is used, so a shortened catalogue ends the test
        // here instead of reading past the list.
        ASSERT_LT(index, heroes.Count());
        EXPECT_FALSE(heroes[index].CantBeHire) << index;
        EXPECT_FALSE(heroes[index].HeroInitialStats.IsHealer) << index;
    }
}

// Gathers the skills of player heroes, enemies and potions. The pointers lead into the tables
// themselves, so they are valid only as long as the data passed in.
std::vector<const Skill*> AllSkills(const GameData& data) {
    std::vector<const Skill*> all;
    for (const HeroDB* db : {&data.HeroDB(), &data.EnemiesDB()})
        for (const Hero& hero : db->Heroes)
            for (const Skill& skill : hero.HeroSkills.Skills) all.push_back(&skill);
    for (const Potion& potion : data.PotionsDb().Potions) all.push_back(&potion.SkillPotion);
    return all;
}

TEST_F(ShippedContent, SkillsUseEveryLaunchTypeWithWhatEachNeeds) {
    using L = Skill::SkillLaunchType;
    std::set<int> launches;
    for (const Skill* skill : AllSkills(Data())) {
        SCOPED_TRACE(skill->SkillName.str());
        // The launch type is noted before passive skills are skipped, so a type used by a passive
        // alone still counts towards the full range checked at the end.
        launches.insert(static_cast<int>(skill->LaunchType));
        if (skill->TypeOfSkill == Skill::SkillType::PassiveSkill) continue;
        const L t = skill->LaunchType;
        const bool aimed = t == L::AreaAttack || t == L::Warp || t == L::ChargeTypeSkill || t == L::LoadSkillType ||
                           t == L::TrowAndExplodeSkill;
        // Equality works in both directions: an aimed skill must have the launch component and the
        // mark, and a skill that is not aimed must have neither.
        EXPECT_EQ(aimed, skill->LaunchSkillComponentPrefab.HasValue());
        EXPECT_EQ(aimed, skill->AnticipationMark.HasValue());
        if (aimed) {
            EXPECT_GT(skill->AllowedCastDistance, 0.f);
        }
        const bool needsObject = t == L::ChargeTypeSkill || t == L::LoadSkillType || t == L::TrowAndExplodeSkill ||
                                 t == L::SummonSkill || t == L::MultipleSummons;
        // This holds one way only. Other launch types may have an object as well, and whichever
        // skill has one needs a life time above zero.
        if (needsObject) {
            EXPECT_TRUE(skill->SkillPrefab.HasValue());
        }
        if (skill->SkillPrefab.HasValue()) {
            EXPECT_GT(skill->LifeTime, 0.f);
        }
        // A value of 1 would turn these launch types into a single cast or summon, so at least 2
        // is asked for.
        if (t == L::MultipleSkill || t == L::MultipleSkillCast || t == L::MultipleSummons) {
            EXPECT_GE(skill->LaunchMultipleTimesValue, 2);
        }
        if (skill->IsDps) {
            EXPECT_GT(skill->DpsTicTime, 0.f);
        }
        // The comparison adds 1 for a thrown skill. One with a cool-down of 0 gives 0 + 1 and
        // passes, while another launch type with 0 fails.
        EXPECT_GT(skill->CoolDown + (t == L::TrowAndExplodeSkill), 0) << "only potions have no cool-down";
    }
    EXPECT_EQ(launches, Range(0, 15));
}

// Every rule of the battle that a skill or a template switches on has content that runs it.
TEST_F(ShippedContent, EveryBattleRuleHasASkillOrTemplateThatRunsIt) {
    using L = Skill::SkillLaunchType;
    const bool passive = true;
    // The conditions are plain function pointers, so their lambdas cannot capture anything. To add
    // a rule, add a row with its text, whether it is looked for on passive skills, and its
    // condition.
    const struct {
        const char* rule;
        bool onPassive;
        bool (*holds)(const Skill&);
    } rules[] = {
        {"a timed fear immunity", !passive, [](const Skill& s) { return s.GrantFearImmunity && s.FearImmunityTime > 0.f; }},
        {"a raised movement speed", !passive,
         [](const Skill& s) { return s.ChangeMovementSpeed > 0 && s.ChangeMovementSpeedTime > 0.f; }},
        {"a party skill that quickens attacks", !passive,
         [](const Skill& s) {
             return s.LaunchType == L::LaunchOnAllParty && s.TempCasterAttackSpeed > 0 && s.BuffDeBuffTimeCaster > 0.f;
         }},
        {"a thrown skill thrown more than once", !passive,
         [](const Skill& s) { return s.LaunchType == L::TrowAndExplodeSkill && s.LaunchMultipleTimesValue > 0; }},
        {"a loaded skill or charge whose object moves with its caster", !passive,
         [](const Skill& s) {
             return (s.LaunchType == L::LoadSkillType || s.LaunchType == L::ChargeTypeSkill) &&
                    s.MoveTheSkillWhitThePlayer && s.SkillPrefab.HasValue();
         }},
        {"a passive whose blows splash", passive, [](const Skill& s) { return s.HasDamageSplash; }},
    };
    for (const auto& rule : rules) {
        int found = 0;
        // A skill counts when it is passive or not as the rule asks and also meets the condition.
        // A passive with a timed fear immunity, for example, does not satisfy the first rule.
        for (const Skill* skill : AllSkills(Data()))
            found += (skill->TypeOfSkill == Skill::SkillType::PassiveSkill) == rule.onPassive && rule.holds(*skill);
        EXPECT_GT(found, 0) << rule.rule;
    }
    int serverExplosions = 0;
    // A row counts only when it is both thrown and kept from spawning on clients.
    for (const SkillObject& row : Data().SkillObjectsDb().SkillObjects) serverExplosions += row.IsThrown() && row.DontSpawnOnClients;
    EXPECT_GT(serverExplosions, 0) << "a thrown template whose explosion stays on the server";
}

TEST_F(ShippedContent, EnemiesCoverEveryBehaviourWithBossesAndSizes) {
    std::set<int> behaviours, targets;
    int monsters = 0, bosses = 0, hermits = 0;
    for (const Hero& enemy : Data().EnemiesDB().Heroes) {
        SCOPED_TRACE(enemy.HeroName.str());
        // One enemy can list several behaviours, so the 13 values wanted below may be spread over
        // fewer enemies.
        for (auto ia : enemy.IaControllerTypes) behaviours.insert(static_cast<int>(ia));
        for (const AutomaticSkills& rule : enemy.AutomaticSkills) targets.insert(static_cast<int>(rule.TargetSkillType));
        EXPECT_FALSE(enemy.DifferentSizes.empty());
        EXPECT_TRUE(enemy.CantBeHire);
        const bool boss = enemy.ClassHeroType == Hero::ClassType::Boss;
        bosses += boss;
        // Summoned creatures share this catalogue. They are neither bosses nor counted as
        // monsters, so adding summons does not help to reach the twelve.
        monsters += !boss && !IsSummon(enemy);
        if (enemy.EspecialController == Hero::BossEspecialController::HermitKing) {
            ++hermits;
            EXPECT_TRUE(boss);
            // The boss rule locks the fifth rule while life is above half.
            EXPECT_GE(enemy.AutomaticSkills.size(), 5u);
        }
    }
    EXPECT_EQ(behaviours, Range(0, 12));
    EXPECT_EQ(targets, Range(0, 6));
    EXPECT_GE(monsters, 12);
    EXPECT_GE(bosses, 3);
    EXPECT_EQ(hermits, 1);
}

TEST_F(ShippedContent, EveryWeaponTypeInUseHasAFullRangeOfWeapons) {
    std::set<int> inUse;
    // Several heroes may share a weapon type. The set shows that together they use all eleven, so
    // no weapon table is without a hero.
    for (const Hero& hero : Data().HeroDB().Heroes) inUse.insert(static_cast<int>(hero.WeaponDb.BdWeaponType));
    EXPECT_EQ(inUse, Range(0, 10));
    for (const WeaponDb& table : Data().WeaponDbs()) {
        SCOPED_TRACE(static_cast<int>(table.BdWeaponType));
        std::set<int> rarities;
        // The set is new for each table, so a name must be unique within its weapon type but may
        // appear again in another.
        std::set<std::string> names;
        int honorOnly = 0, notSold = 0, lastShopLevel = 0;
        for (const Weapon& w : table.Weapons) {
            rarities.insert(static_cast<int>(w.RarityType));
            EXPECT_TRUE(names.insert(w.Name.str()).second) << "chests find a weapon by its name: " << w.Name.str();
            // Weapons not sold in shops are split into honour weapons and the rest, and each table
            // needs at least one of both. They are left out of the level order checked in the
            // other branch.
            if (w.NotSoldOnShops) {
                honorOnly += w.HonorWeapon;
                notSold += !w.HonorWeapon;
            } else {
                // The level must rise strictly from a start of 0, so shop levels 1, 3, 5 pass and
                // 1, 3, 3 fail.
                EXPECT_GT(w.WeaponLevel, lastShopLevel) << "shop weapons rise in level";
                lastShopLevel = w.WeaponLevel;
            }
        }
        EXPECT_GE(table.Weapons.size(), 6u);
        EXPECT_EQ(rarities, Range(0, 3));
        EXPECT_GT(honorOnly, 0);
        EXPECT_GT(notSold, 0);
    }
}

TEST_F(ShippedContent, AccessoriesFillEveryTypeAndEveryChestFallback) {
    std::set<int> types;
    // Unlike the weapon names, this set lives across the tables, so no two accessories may share a
    // name even when their types differ.
    std::set<std::string> names;
    for (const ItemDb& table : Data().ItemDbs()) {
        types.insert(static_cast<int>(table.BdItemType));
        EXPECT_GE(table.Items.size(), 8u);
        std::set<int> rarities;
        for (const Item& item : table.Items) {
            rarities.insert(static_cast<int>(item.ItemRarityType));
            EXPECT_TRUE(names.insert(item.Name.str()).second) << "chests find an accessory by its name";
        }
        EXPECT_EQ(rarities, Range(0, 3));
    }
    EXPECT_EQ(types, Range(1, 4));
    // A chest that finds no weapon or better accessory gives a normal accessory of level L + 1 to L + 4.
    for (int level = 3; level <= 45; ++level) {
        bool found = false;
        for (const ItemDb& table : Data().ItemDbs())
            for (const Item& item : table.Items)
                found |= !item.NotSoldOnShops && !item.HonorItem && item.ItemRarityType == Item::ItemRarity::Normal &&
                         item.ItemLevel >= level + 1 && item.ItemLevel <= level + 4;
        EXPECT_TRUE(found) << "team level " << level;
    }
}

TEST_F(ShippedContent, GemsFitTheItemsAndEveryMergeHasACandidate) {
    const auto& gems = Data().GemsDb().Gems;
    EXPECT_GE(gems.size(), 24u);
    // The highest level is taken from the weapons alone, so a gem above it fails even if some
    // accessory has a higher level.
    int maxItemLevel = 0;
    for (const WeaponDb& table : Data().WeaponDbs())
        for (const Weapon& w : table.Weapons) maxItemLevel = std::max(maxItemLevel, w.WeaponLevel);
    std::set<int> candidates;
    for (const Gem& gem : gems) {
        EXPECT_LE(gem.GemLevel, maxItemLevel) << gem.Name.str();
        EXPECT_GE(gem.GemLevel, 1) << gem.Name.str();
        // A merge candidate is a gem that shops sell and that is not a reward. Each of the four
        // rarities needs one, so marking the last such gem of a rarity as a reward breaks this
        // test.
        if (!gem.NotSoldOnShop && !gem.RewardGem) candidates.insert(static_cast<int>(gem.GemRarityType));
    }
    EXPECT_EQ(candidates, Range(0, 3));
}

TEST_F(ShippedContent, PotionsOfEveryKindAreThrownAndBrewedFromOtherPotions) {
    const auto& potions = Data().PotionsDb().Potions;
    EXPECT_GE(potions.size(), 6u);
    std::set<int> kinds;
    int brewable = 0;
    for (int p = 0; p < potions.Count(); ++p) {
        const Potion& potion = potions[p];
        SCOPED_TRACE(potion.Name.str());
        kinds.insert(static_cast<int>(potion.Type));
        // Every potion is thrown: its object flies to the aimed point and bursts.
        EXPECT_EQ(potion.SkillPotion.LaunchType, Skill::SkillLaunchType::TrowAndExplodeSkill);
        EXPECT_TRUE(potion.SkillPotion.SkillPrefab.HasValue());
        // A potion has to be obtainable in at least one way, bought or brewed.
        EXPECT_TRUE(potion.CanBePurchaseOnShops || potion.CanBeCreated);
        if (potion.CanBeCreated) {
            ++brewable;
            // The ingredients are positions in this same list. A potion naming its own position
            // would be needed to brew itself.
            EXPECT_NE(potion.PotionToMix1, p);
            EXPECT_NE(potion.PotionToMix2, p);
        }
    }
    EXPECT_EQ(kinds, Range(0, 2));
    EXPECT_GE(brewable, 2);
}

// Flattens the floors into one list in floor order. It holds pointers into the tables, so it must
// not outlive them.
std::vector<const Mission*> AllMissions(const LevelsDb& levels) {
    std::vector<const Mission*> all;
    for (const DungeonFloor& floor : levels.DungeonFloors)
        for (const Mission& m : floor.Missions) all.push_back(&m);
    return all;
}

TEST_F(ShippedContent, SpecialMissionsAreThere) {
    const LevelsDb& levels = Data().LevelsDb();
    const Mission* arena = levels.GetMissionById(0);
    ASSERT_NE(arena, nullptr) << "arena matches carry mission 0";
    EXPECT_FALSE(arena->EndlessMission || arena->BossRush || arena->DailyQuest);
    EXPECT_TRUE(arena->RequireMissions.empty()) << "the first arena win completes mission 0";

    const Mission* rush = levels.GetMissionById(7001);
    ASSERT_NE(rush, nullptr);
    EXPECT_TRUE(rush->BossRush);
    EXPECT_FALSE(rush->RandomEnemies || rush->IsWaveLevel);
    EXPECT_GE(rush->MaxEnemiesOnMap, 1);
    EXPECT_GE(rush->Enemies.size(), 3u);
    // An entry's Index is a position in the enemy catalogue, not in the player heroes' one. Each
    // entry of the rush has to lead to a boss there.
    for (const HeroUnlocked& boss : rush->Enemies)
        EXPECT_EQ(Data().EnemiesDB().Heroes[boss.Index].ClassHeroType, Hero::ClassType::Boss);

    const Mission* guildWar = levels.GetMissionById(9898);
    ASSERT_NE(guildWar, nullptr);
    EXPECT_EQ(guildWar->SceneName, "SandBox");
    EXPECT_FALSE(guildWar->EndlessMission || guildWar->BossRush);

    // The level buttons host the first floor's mission at position N as mission N.
    const auto& first = levels.DungeonFloors[0].Missions;
    // Inserting or reordering missions on the first floor moves the later positions, so their ids
    // have to move with them.
    for (int n = 0; n < first.Count(); ++n) EXPECT_EQ(first[n].MissionId, n);
}

TEST_F(ShippedContent, MissionsOfEveryKindCanAllBeReached) {
    const auto all = AllMissions(Data().LevelsDb());
    int story = 0, daily = 0, event = 0, online = 0, endless = 0;
    std::set<std::string> storyFloors;
    for (const DungeonFloor& floor : Data().LevelsDb().DungeonFloors)
        for (const Mission& m : floor.Missions)
            if (m.MainMission) {
                ++story;
                storyFloors.insert(floor.DungeonFloorName.str());
            }
    for (const Mission* m : all) {
        SCOPED_TRACE(m->MissionId);
        daily += m->DailyQuest;
        // A mission that is both daily and event counts as daily only, so the event count needs
        // one that is not daily.
        event += m->EventQuest && !m->DailyQuest;
        online += m->OnlineMission;
        endless += m->EndlessMission;
        if (m->DailyQuest || m->EventQuest || m->EndlessMission) {
            EXPECT_LE(m->EventQuestMinLevel, m->EventQuestMaxLevel);
        }
        if (m->RandomEnemies) {
            EXPECT_GT(m->EventQuestMinLevel, 5) << "random monsters draw their weapon below this level";
            EXPECT_FALSE(m->NormalEnemyIndex.empty());
            EXPECT_FALSE(m->RangeEnemyIndex.empty());
        }
        // The list must hold more than 7 enemies while at most 7 may stand on the map, so there
        // are always more entries than places.
        if (m->EndlessMission) {
            EXPECT_TRUE(m->IsWaveLevel);
            EXPECT_GT(m->Enemies.size(), 7u);
            EXPECT_GE(m->MaxEnemiesOnMap, 1);
            EXPECT_LE(m->MaxEnemiesOnMap, 7);
            EXPECT_FALSE(m->BossEnemyIndex.empty());
            EXPECT_GE(m->EventQuestMinLevel, 3);
            // Wearing weapon 3 needs a list of at least four, as positions start at 0. A boss with
            // fewer weapons cannot serve in these waves.
            for (std::uint16_t b : m->BossEnemyIndex)
                EXPECT_GE(Data().EnemiesDB().Heroes[b].WeaponDb->Weapons.size(), 4u) << "boss waves wear weapon 1 or 3";
        } else if (!m->BossRush && m->MissionId != 9898) {
            EXPECT_FALSE(m->Enemies.empty());
            EXPECT_GE(m->MaxEnemiesOnMap, 1);
        }
        if (m->StartDialog) {
            EXPECT_FALSE(m->MainMissionDialogs.empty());
        }
        if (m->EndDialog) {
            EXPECT_FALSE(m->MainMissionEndDialogs.empty());
        }
    }
    EXPECT_GE(story, 10);
    EXPECT_GE(storyFloors.size(), 3u);
    EXPECT_GE(daily, 2);
    EXPECT_GE(event, 1);
    EXPECT_GE(online, 2);
    EXPECT_GE(endless, 1);

    // Completing whatever is available, over and over, reaches every mission a board offers.
    std::set<std::uint16_t> done;
    // Passes are repeated until one completes nothing new. If B requires A but stands before it,
    // the first pass completes A and the second B. Missions that require each other are never
    // ready and show up as unreachable below.
    for (bool progress = true; progress;) {
        progress = false;
        for (const Mission* m : all) {
            bool ready = !done.count(m->MissionId);
            for (std::uint16_t r : m->RequireMissions) ready = ready && done.count(r);
            // A ready mission is not yet in the set, so the insert reports true and asks for
            // another pass. Each pass that goes on adds at least one mission, which is why the
            // loop ends.
            if (ready) progress = done.insert(m->MissionId).second;
        }
    }
    for (const Mission* m : all)
        if (m->MissionId != 9898) {
            EXPECT_TRUE(done.count(m->MissionId)) << "mission " << m->MissionId << " is never offered";
        }
}

TEST_F(ShippedContent, EveryMissionSceneHasSpawnPointsForFourTeamsAndTheEnemies) {
    const PlayerPositions& positions = Data().PlayerPositions();
    // Scenes come from the missions and from the position table itself, so a map that no mission
    // uses is checked as well. The name None stands for no scene and is skipped.
    std::set<std::string> scenes{"SandBox"};
    for (const Mission* m : AllMissions(Data().LevelsDb()))
        if (m->SceneName != "None") scenes.insert(m->SceneName.str());
    for (const Map& map : positions.Maps) scenes.insert(map.sceneName.str());
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        // A missing team gives null and ends the test. Otherwise three points are the least each
        // team needs.
        for (int team : {1, 2, 3, 4}) {
            const auto* points = positions.GetTeamPositionOnLevel(team, scene);
            ASSERT_NE(points, nullptr);
            EXPECT_GE(points->size(), 3u);
        }
        const auto* enemies = positions.GetTeamPositionOnLevel(PlayerPositions::kEnemiesTeam, scene);
        ASSERT_NE(enemies, nullptr);
        EXPECT_GE(enemies->size(), 3u);
    }
}

TEST_F(ShippedContent, BotsStandReadyForEveryTeamLevelOfTheBotFiller) {
    const auto& bots = Data().BotDb().Bots;
    std::set<int> difficulties;
    for (const Bot& bot : bots) {
        SCOPED_TRACE(bot.BotName.str());
        difficulties.insert(static_cast<int>(bot.DifficultLevel));
        ASSERT_FALSE(bot.HeroUnlocks.empty());
        // The two lists are read side by side below, so their lengths are asserted equal before
        // the loop.
        ASSERT_EQ(bot.HeroesOnParty.size(), bot.HeroUnlocks.size());
        int top = 0;
        for (std::size_t i = 0; i < bot.HeroUnlocks.size(); ++i) {
            const HeroUnlocked& h = bot.HeroUnlocks[i];
            EXPECT_EQ(h.Index, bot.HeroesOnParty[i]);
            top = std::max(top, static_cast<int>(h.Level));
            const Hero& hero = Data().HeroDB().Heroes[h.Index];
            // The equipped weapon is a position in the hero's own weapon table, and its level may
            // not be above the level of the hero wearing it.
            EXPECT_LE(hero.WeaponDb->Weapons[h.CurrentEquipWeapon].WeaponLevel, h.Level);
            EXPECT_LE(h.EquippedSkillsIndex.size(), 3u);
        }
        // A bot's level is that of its strongest hero, so raising one hero may mean raising
        // BotLevel too.
        EXPECT_EQ(bot.BotLevel, top);
    }
    EXPECT_EQ(difficulties, Range(0, 3));
    // A bot serves its own level and three on either side, so neighbours may lie up to seven
    // levels apart. Bots at 3 and 10 cover 0 to 6 and 7 to 13, and level 32 needs one from 29 to
    // 35.
    for (int level = 0; level <= 32; ++level) {
        bool fits = false;
        for (const Bot& bot : bots) fits |= bot.BotLevel >= level - 3 && bot.BotLevel <= level + 3;
        EXPECT_TRUE(fits) << "no bot within 3 levels of " << level;
    }
}

TEST_F(ShippedContent, AchievementsUseEveryKindOfRequirement) {
    bool quest = false, coins = false, diamonds = false, honor = false, maxHeroes = false, heroes = false, waves = false;
    std::set<int> gemRarities;
    for (const auto& a : Data().AchievementsDb().Achievements) {
        quest |= !a.QuestIdNeeds.empty();
        coins |= a.GoldNeeds > 0;
        diamonds |= a.DiamondsNeeds > 0;
        honor |= a.HonorNeeds > 0;
        maxHeroes |= a.MaxHeroes > 0;
        // A goal of more heroes than the catalogue holds could not be reached, so it does not
        // count as using this kind.
        heroes |= a.Heroes > 0 && a.Heroes <= Data().HeroDB().Heroes.Count();
        waves |= a.WaveCount > 0;
        // The rarity is read only where gems are asked for, so other achievements do not add
        // theirs to the set.
        if (a.GemQuantity > 0) gemRarities.insert(static_cast<int>(a.GemRarity));
    }
    EXPECT_TRUE(quest && coins && diamonds && honor && maxHeroes && heroes && waves);
    EXPECT_EQ(gemRarities, Range(1, 3));
}

TEST_F(ShippedContent, TheHermitKingAlwaysFightsWithItsFifthRule) {
    // Its boss rule works on position 4 of the rules of the skills it knows, so every record of it knows
    // every skill.
    const auto& enemies = Data().EnemiesDB().Heroes;
    for (const Mission* m : AllMissions(Data().LevelsDb()))
        for (const HeroUnlocked& e : m->Enemies)
            if (enemies[e.Index].EspecialController == Hero::BossEspecialController::HermitKing) {
                // The known skills are compared by number with the skills in the catalogue. Giving
                // this enemy another skill therefore means extending its entry in each mission
                // that uses it.
                EXPECT_EQ(e.UnlockedSkillsIndex.size(), enemies[e.Index].HeroSkills.Skills.size()) << m->MissionId;
            }
}

TEST_F(ShippedContent, EveryTextOfTheTablesIsTranslatedInEveryLanguage) {
    InternationalizationDb lang;
    std::string error;
    ASSERT_TRUE(InternationalizationDb::Load(std::string(CV_SOURCE_DIR) + "/assets/lang/InternationalizationDb.json",
                                             lang, error))
        << error;
    std::map<std::string, const LanKey*> byKey;
    // If a key appears twice, emplace keeps the first entry, and the checks below look at that
    // one.
    for (const LanKey& key : lang.Words) byKey.emplace(key.KeyId.str(), &key);
    for (const std::string& key : TranslationKeys(Data())) {
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            // The failure is recorded and the loop goes on, so one run lists all the missing keys.
            ADD_FAILURE() << "no translation of " << key;
            continue;
        }
        // Each key needs one word per language, so adding a language fails here for every key not
        // yet extended. An empty word counts as missing too.
        EXPECT_EQ(it->second->Word.Count(), lang.LanguageCount()) << key;
        for (const std::string& word : it->second->Word) EXPECT_FALSE(word.empty()) << key;
    }
}

}  // namespace
