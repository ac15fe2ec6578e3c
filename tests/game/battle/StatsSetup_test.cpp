// A fighter's values from its catalogue entry, level, tree, gems and equipment.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/battle/BattleKit.h"

namespace {

using battletest::Arena;
using battletest::Flat;
using Slot = SkillSlotType::SlotType;

// Builds fighters from a described set-up and checks the values that come out of base stats,
// level, tree, gems and equipment. Passive makes a skill that counts without being cast. A test
// fills in a Build, Spawned copies it into the arena's catalogue and the player, runs the set-up
// calls, and hands back the finished fighter. The catalogue has to be filled before those calls,
// and the arena must outlive the returned reference. Unless a test changes the base, a fighter has
// 1000 life, 105 physical attack and 20 physical defence at level 1.
Skill Passive() {
    Skill s;
    s.TypeOfSkill = Skill::SkillType::PassiveSkill;
    return s;
}

struct Build {
    // The life figure counts tenfold, so 100 here becomes 1000 life; attack and defence are taken
    // as they are.
    HeroStats stats = Flat(100, 105, 50, 20, 20);
    std::vector<SkillSlotType> tree;
    std::vector<bool> unlocked;
    std::vector<Skill> skills;
    std::vector<Gem> gems;
    std::vector<std::uint16_t> worn;
    HeroSkills::TypeOfAttack attack = HeroSkills::TypeOfAttack::Melee;
    std::uint16_t level = 1;
    bool enemy = false;
    // Equipment amounts are 32 bits wide, which lets a test feed in more life than the fighter's
    // 16-bit field can hold.
    struct {
        std::int32_t MaxLifePoints = 0, AttackPhysic = 0, DefPhysic = 0;
        float PhysicReduction = 0.f;
    } items;
};

// Spawns a fighter and runs the set-up in the order a spawn runs it.
Stats& Spawned(Arena& a, const Build& b) {
    Hero& hero = a.catalogue.Heroes[0];
    hero.HeroSkills.AttackType = b.attack;
    hero.HeroSkills.Skills = engine::List<Skill>(b.skills);
    hero.SkillTreeConfig = engine::List<SkillSlotType>(b.tree);
    a.catalogue.GemsDb.Gems = engine::List<Gem>(b.gems);
    // The life of 1 is only a starting value; SetupStats and the calls after it replace it with
    // the computed one.
    Stats& s = a.Fighter(1, b.enemy);
    // The worn gems are positions in the gem table filled above, not gems themselves, so a
    // position may repeat or lie outside the table.
    s.Player->HeroGems = b.worn;
    EquippedItems& items = *s.Player->EquippedItems;
    items.MaxLifePoints = b.items.MaxLifePoints;
    items.AttackPhysic = b.items.AttackPhysic;
    items.DefPhysic = b.items.DefPhysic;
    items.PhysicReduction = b.items.PhysicReduction;
    HeroUnlocked unlocked;
    unlocked.Level = b.level;
    unlocked.SkillTreeNodesUnlocked = engine::List<bool>(b.unlocked);
    // UpdateStats runs both before and after the passive buffs are added. The expected values in
    // these tests assume the four calls in exactly this order.
    s.SetupStats(b.stats, engine::String("Hero"), unlocked);
    s.UpdateStats();
    s.AddPassiveBuffToStats(unlocked);
    s.UpdateStats();
    return s;
}

TEST(StatsSetup, LevelIsCappedForHeroesOnly) {
    struct Case {
        const char* name;
        bool enemy;
        std::uint16_t level, expectLevel, expectAttack;
    } const cases[] = {
        {"hero of 50", false, 50, 45, 45},
        {"hero of 45", false, 45, 45, 45},
        {"monster of 50", true, 50, 50, 50},
    };
    for (const auto& c : cases) {
        Arena a;
        Build b;
        // With no base attack and a growth of 1 a level, the attack equals the level used in the
        // formula. This shows that the cap of 45 reaches the calculation as well as the displayed
        // level.
        b.stats.AttackPhysic = 0;
        b.stats.GrowthDamage = 1.f;
        b.level = c.level;
        b.enemy = c.enemy;
        Stats& s = Spawned(a, b);
        EXPECT_EQ(s.HeroLevel, c.expectLevel) << c.name;
        EXPECT_EQ(s.AttackPhysic, c.expectAttack) << c.name;
    }
}

TEST(StatsSetup, LifeIsCappedAndFull) {
    struct Case {
        const char* name;
        std::uint16_t life10;
        std::int32_t equipment;
        int expect;
    } const cases[] = {
        {"formula of 40000", 4000, 0, 32720},
        {"formula and equipment of 32719", 3000, 2719, 32719},
        {"formula and equipment of 40000", 3000, 10000, 32720},
        {"equipment past 16 bits", 3000, 1000000, 32720},
        {"equipment taking more than there is", 10, -500, 0},
    };
    // The cap of 32720 lies below the 16-bit limit of 32767. A life figure of 3000 with 2719 from
    // equipment gives 32719 and passes untouched, one more than that would be the cap itself. In
    // the last case 100 minus 500 is held at 0, and current life follows the maximum in every row.
    for (const auto& c : cases) {
        Arena a;
        Build b;
        b.stats.LifePoints = c.life10;
        b.items.MaxLifePoints = c.equipment;
        Stats& s = Spawned(a, b);
        EXPECT_EQ(s.MaxLifePoints, c.expect) << c.name;
        EXPECT_EQ(s.LifePoints, c.expect) << c.name;
    }
}

TEST(StatsSetup, TreeNodesAddByKind) {
    Skill active;
    Skill critical = Passive();
    critical.CriticalPercent = 0.1f;
    struct Case {
        const char* name;
        // The number in a node means an amount for life, attack and defence, with life again
        // counting tenfold: 3 adds 30. For a skill node it is a position in the hero's skill list.
        SkillSlotType node;
        bool unlocked;
        int life, attack, defence;
        float crit;
    } const cases[] = {
        {"life node of 3", {3, Slot::Life}, true, 1030, 105, 20, 0.f},
        {"attack node of 3", {3, Slot::Attack}, true, 1000, 108, 20, 0.f},
        {"defence node of 4", {4, Slot::Defense}, true, 1000, 105, 24, 0.f},
        {"locked node", {3, Slot::Attack}, false, 1000, 105, 20, 0.f},
        {"active skill node", {0, Slot::Skill}, true, 1000, 105, 20, 0.f},
        {"passive skill node", {1, Slot::Skill}, true, 1000, 105, 20, 0.1f},
        {"skill node past the list", {7, Slot::Skill}, true, 1000, 105, 20, 0.f},
    };
    for (const auto& c : cases) {
        Arena a;
        Build b;
        // Position 0 holds a skill that is not passive and adds nothing, position 1 the passive
        // one. Position 7 lies past the list and has to be ignored.
        b.skills = {active, critical};
        b.tree = {c.node};
        b.unlocked = {c.unlocked};
        Stats& s = Spawned(a, b);
        EXPECT_EQ(s.MaxLifePoints, c.life) << c.name;
        EXPECT_EQ(s.AttackPhysic, c.attack) << c.name;
        EXPECT_EQ(s.DefPhysic, c.defence) << c.name;
        EXPECT_FLOAT_EQ(s.CriticalHit, c.crit) << c.name;
    }
}

TEST(StatsSetup, AMissingTreeFlagIsALockedNode) {
    Arena a;
    Build b;
    b.tree = {{3, Slot::Attack}, {3, Slot::Attack}};
    // Two nodes share one flag, so the second node has none and stays locked: 105 plus 3, not plus
    // 6.
    b.unlocked = {true};
    EXPECT_EQ(Spawned(a, b).AttackPhysic, 108);
}

TEST(StatsSetup, PassiveBuffsAreSharesOfTheFirstValuesAndDoNotCompound) {
    Arena a;
    Build b;
    Skill buff = Passive();
    buff.BufAttack = 0.1f;
    b.skills = {buff};
    // Both nodes name the same skill and both count, which with the gem makes three shares.
    // Compounding them would give 116, 128 and then 141; rounding their sum once would give 137.
    b.tree = {{0, Slot::Skill}, {0, Slot::Skill}};
    b.unlocked = {true, true};
    Gem gem;
    gem.BuffAttack = 0.1f;
    b.gems = {gem};
    b.worn = {0};
    // 105 with three shares of 10.5, each rounded up on its own: 11 + 11 + 11.
    EXPECT_EQ(Spawned(a, b).AttackPhysic, 138);
}

TEST(StatsSetup, SplashAndPiercingFollowTheAttackType) {
    Skill splash = Passive();
    splash.HasDamageSplash = true;
    Gem splashGem;
    splashGem.DamageSplash = true;
    Gem pierceGem;
    pierceGem.PiercingDamage = true;
    Gem plainGem;
    using A = HeroSkills::TypeOfAttack;
    struct Case {
        const char* name;
        A attack;
        bool passiveSplash;
        std::vector<std::uint16_t> worn;
        bool splash, pierce;
    } const cases[] = {
        {"melee, splash gem", A::Melee, false, {0}, true, false},
        {"melee, piercing gem", A::Melee, false, {1}, false, false},
        {"ranged, splash gem", A::Range, false, {0}, false, false},
        {"ranged, piercing gem", A::Range, false, {1}, false, true},
        {"ranged, splash passive, no gem", A::Range, true, {}, true, false},
        {"ranged, splash passive, any gem", A::Range, true, {2}, false, false},
        {"melee, splash passive, plain gem", A::Melee, true, {2}, true, false},
    };
    for (const auto& c : cases) {
        Arena a;
        Build b;
        b.attack = c.attack;
        // The splash skill is in the list for every row, but it takes effect only where an
        // unlocked node points to it.
        b.skills = {splash};
        if (c.passiveSplash) {
            b.tree = {{0, Slot::Skill}};
            b.unlocked = {true};
        }
        b.gems = {splashGem, pierceGem, plainGem};
        b.worn = c.worn;
        Stats& s = Spawned(a, b);
        EXPECT_EQ(s.MakeDamageSplash, c.splash) << c.name;
        EXPECT_EQ(s.MakePiercingDamage, c.pierce) << c.name;
    }
}

TEST(StatsSetup, HealReductionOnTargetAndReductionsAreCapped) {
    Arena a;
    Build b;
    Skill passive = Passive();
    passive.HealReductionOnTarget = 0.5f;
    passive.DamageReduction = 0.3f;
    b.skills = {passive};
    b.tree = {{0, Slot::Skill}};
    b.unlocked = {true};
    Gem gem;
    gem.HealReductionOnTarget = 0.4f;
    gem.StopMovementTime = 2.f;
    Gem longer;
    longer.StopMovementTime = 3.f;
    b.gems = {gem, longer};
    // The gem with the longer stop comes first, so a result of 3 shows that the longest time wins,
    // not the last one or the sum.
    b.worn = {1, 0};
    b.stats.PhysicReduction = 0.5f;
    b.items.PhysicReduction = 0.5f;
    Stats& s = Spawned(a, b);
    // The passive and the gem add up to 0.9, which is held at 0.6. For the physical reduction,
    // base and equipment already make 1, so nothing can take it higher.
    EXPECT_FLOAT_EQ(s.AddTargetHealReduction, 0.6f);
    EXPECT_FLOAT_EQ(s.PhysicReduction, 1.f);
    EXPECT_FLOAT_EQ(s.StopMovementTime, 3.f);
}

TEST(StatsSetup, AGemOutsideTheTableIsSkippedWithAWarning) {
    Arena a;
    Build b;
    Gem gem;
    gem.CriticalPercent = 0.2f;
    b.gems = {gem};
    // The unknown position stands between two valid ones to show that the loop goes on after it.
    // The same gem worn twice counts twice, 0.2 and 0.2.
    b.worn = {0, 7, 0};
    Stats& s = Spawned(a, b);
    EXPECT_FLOAT_EQ(s.CriticalHit, 0.4f);
    EXPECT_TRUE(a.net.world.Logged("gem 7 is not in the gem table"));
}

TEST(StatsSetup, CombatValuesNeverFallBelowOne) {
    Arena a;
    Build b;
    Stats& s = Spawned(a, b);
    s.TempDefPhysic = -25;
    s.TempAttackPhysic = 10;
    // Temporary values enter the combat values only through this call: 20 minus 25 would be -5 and
    // is raised to 1, while 105 plus 10 passes as 115.
    s.UpdateStatsOnCombat();
    EXPECT_EQ(s.DefPhysic, 1);
    EXPECT_EQ(s.AttackPhysic, 115);
}

TEST(StatsSetup, AgentSpeedIsPassiveSpeedPlusSpeed) {
    Arena a;
    Build b;
    Skill fast = Passive();
    fast.PlusSpeed = 1.5f;
    b.skills = {fast};
    b.tree = {{0, Slot::Skill}};
    b.unlocked = {true};
    Stats& s = Spawned(a, b);
    EXPECT_FLOAT_EQ(s.gameObject().GetComponent<engine::NavMeshAgent>()->Speed(), 6.5f);
    // The agent keeps the fraction of 5 plus 1.5, whereas the synchronised field holds whole
    // numbers and shows 6.
    EXPECT_EQ(s.Speed, 6);
}

}  // namespace
