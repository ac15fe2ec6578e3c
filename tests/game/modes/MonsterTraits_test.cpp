// The behaviours a monster's catalogue entry gives it, on a real arena: the death blasts, the
// immunities it keeps, the cool-downs cut at set-up, the boss's locked rule, the walk to a hurt
// ally and the healer preference of summons.

#include <gtest/gtest.h>

#include <string>

#include "game/battle/ManageAutomaticSkills.h"
#include "game/battle/MonsterBehaviours.h"
#include "game/battle/SkillController.h"
#include "tests/game/modes/MonsterKit.h"

using monstertest::Arena;
using fighttest::Fight;
using K = Hero::IaControllerType;
using V = engine::Vector3;

// Each kind is tried with a hero 2.9 units away, a second monster just as near and a hero out of
// reach. Life is read 2.2 s and 2.4 s after the death, on either side of the 2.3 s delay. The
// second monster stands inside the radius, so only its team can spare it.
TEST(MonsterTraits, DeathBlastStrikesOnlyOtherTeamWithinThreeUnits2point3SecondsAfterDeath) {
    struct Case {
        K kind;
        bool stops, poisons;
    } cases[] = {
        {K::DamageCloseEnemiesOnDead, false, false},
        {K::StopMovementOnDead, true, false},
        {K::PoisonCloseEnemiesOnDead, false, true},
    };
    for (const Case& c : cases) {
        const std::string name = "trait " + std::to_string(static_cast<int>(c.kind));
        Arena a;
        Stats& monster = a.Monster({}, {.power = 20, .magic = 10});
        Stats& friendMonster = a.Monster({2.9f, 0.f, 0.f});
        Arena::Search(friendMonster).AvoidDetectionByExternalBehaviour = true;
        Stats& near = a.Hero({0.f, 0.f, 2.9f});
        Stats& far = a.Hero({0.f, 0.f, -4.5f});  // its capsule stays clear of the 3 units
        ASSERT_TRUE(AddMonsterBehaviour(monster.gameObject(), c.kind));
        a.f.Advance(0.1f);
        monster.Dead();
        a.f.Advance(2.2f);
        EXPECT_EQ(near.LifePoints, 1000) << name << ": nothing before 2.3 s";
        a.f.Advance(0.2f);
        // Loss of life is asked of all three kinds: the stop and the poison come on top of the
        // damage, not instead of it.
        EXPECT_LT(near.LifePoints, 1000) << name;
        EXPECT_EQ(far.LifePoints, 1000) << name;
        EXPECT_EQ(friendMonster.LifePoints, 1000) << name;
        // Comparing with the expected flag checks both ways: the kind that stops must leave more
        // than 4.5 s on the timer, and the other two must not. The poison check below works the
        // same way.
        EXPECT_EQ(near.CurrentMovementStopTime > 4.5f, c.stops) << name;
        EXPECT_EQ(near.Poisoned.Get(), c.poisons) << name;
        // The 3 s waited here are longer than the 2.3 s delay, so a blast that repeated itself
        // would have struck again by the end.
        if (c.kind == K::DamageCloseEnemiesOnDead) {
            const std::int16_t after = near.LifePoints;
            a.f.Advance(3.f);
            EXPECT_EQ(near.LifePoints, after) << "the blast goes off once";
        }
    }
}

TEST(MonsterTraits, ImmunitiesComeBackWhateverClearsThem) {
    // The flag is a pointer to member, which lets one loop body read and clear a different
    // immunity for each kind.
    struct Case {
        K kind;
        engine::SyncVar<bool> Stats::*flag;
    } cases[] = {
        {K::ImmuneToStun, &Stats::StunImmunity},
        {K::ImmuneToPolymorph, &Stats::PolymorphImmunity},
        {K::ImmuneToFear, &Stats::FearImmunity},
        {K::ImmuneToMovementChanges, &Stats::DontMovementImmunity},
    };
    for (const Case& c : cases) {
        Arena a;
        Stats& monster = a.Monster();
        ASSERT_TRUE(AddMonsterBehaviour(monster.gameObject(), c.kind));
        a.f.Advance(0.04f);
        EXPECT_TRUE((monster.*c.flag).Get());
        // Stun, fear and movement immunity are granted for 0.1 s in each case, and 0.3 s is then
        // enough for them to run out. None of these grants is for polymorph, so that kind is
        // really tested by the direct clearing below.
        monster.ImmunityStun(0.1f);  // a timed grant that runs out releases only its own hold
        monster.ImmunityFear(0.1f);
        monster.ImmunityToDontMovement(0.1f);
        a.f.Advance(0.3f);
        EXPECT_TRUE((monster.*c.flag).Get());
        // This writes the flag straight to false, past the timed grants. The trait has to set it
        // again within the next 0.04 s.
        monster.*c.flag = false;
        a.f.Advance(0.04f);
        EXPECT_TRUE((monster.*c.flag).Get()) << "trait " << static_cast<int>(c.kind);
    }
}

// A refused kind must return false and also leave no behaviour component on the monster, hence the
// last check.
TEST(MonsterTraits, OutOfRangeKindsAddNothing) {
    Arena a;
    Stats& monster = a.Monster();
    EXPECT_FALSE(AddMonsterBehaviour(monster.gameObject(), static_cast<K>(13)));
    EXPECT_FALSE(AddMonsterBehaviour(monster.gameObject(), static_cast<K>(-1)));
    EXPECT_EQ(monster.gameObject().GetComponent<BaseIaBehaviour>(), nullptr);
}

// A value above zero becomes 3 whichever side of 3 it was on: 12 falls to 3, 2 rises to 3, and 0
// stays 0. No time is advanced, so the change has to happen inside AddMonsterBehaviour itself.
TEST(MonsterTraits, OpeningCoolDownsAboveZeroAreCutToThreeSeconds) {
    Arena a;
    Stats& monster = a.Monster();
    auto& coolDowns = monster.Player->SkillController->HeroSkills.SkillCoolDowns;
    coolDowns = {0.f, 12.f, 2.f};
    AddMonsterBehaviour(monster.gameObject(), K::ResetCoolDownAtStart);
    EXPECT_EQ(coolDowns, (std::vector<float>{0.f, 3.f, 3.f}));
}

// With 1000 life the edge is 500: at 510 the rule is locked, at exactly 500 it is free. The last
// case has full life but only four rules, so there is no entry at index 4 to lock and the
// behaviour must cope with the shorter list.
TEST(MonsterTraits, BossRuleFourIsLockedAboveHalfLife) {
    struct Case {
        std::int16_t life;
        std::size_t rules;
        bool locked;
    } cases[] = {{510, 5, true}, {500, 5, false}, {100, 5, false}, {1000, 4, false}};
    for (const Case& c : cases) {
        Arena a;
        Stats& boss = a.Monster();
        auto& rules = boss.Player->ManageAutomaticSkills->AutomaticSkillsToLaunch;
        rules.assign(c.rules, AutomaticSkills{});
        ASSERT_TRUE(AddBossController(boss.gameObject(), Hero::BossEspecialController::HermitKing));
        boss.LifePoints = c.life;
        a.f.Advance(0.04f);
        // The size is tested first, so with four rules the index is never used to read past the
        // end of the list.
        const bool locked = c.rules > HermitControlBehaviour::kLockedRule && rules[HermitControlBehaviour::kLockedRule].Locked;
        EXPECT_EQ(locked, c.locked) << c.life << " of 1000 with " << c.rules << " rules";
    }
}

// The walker has 500 life and a reach of 4, so the ally at 2 units is within reach and the two at
// 6 units are beyond it. In the first case the near ally has only 100 life but is ignored, and the
// far ones, with 900 and 1000, are healthier than the walker, so it chooses itself. An ally with
// exactly 500 is still taken.
TEST(MonsterTraits, TheAllyWalkerGoesToTheMostHurtFarAllyOnly) {
    struct Case {
        std::string name;
        float nearLife, farLife, otherLife;
        int chosen;  // 0 itself, 1 the near ally, 2 the far ally, 3 the second far ally
    } cases[] = {
        {"a hurt ally within its reach is ignored", 100.f, 900.f, 1000.f, 0},
        {"a far ally as hurt as itself is chosen", 1000.f, 500.f, 1000.f, 2},
        {"the lowest far ally wins", 1000.f, 500.f, 300.f, 3},
        {"a tie goes to the later ally", 1000.f, 400.f, 400.f, 3},
        {"no ally more hurt: it stays", 1000.f, 900.f, 800.f, 0},
    };
    for (const Case& c : cases) {
        Arena a;
        Stats& walker = a.Monster({}, {.reach = 4.f});
        walker.LifePoints = 500;
        Stats& nearAlly = a.Monster({0.f, 0.f, 2.f});
        Stats& farAlly = a.Monster({0.f, 0.f, 6.f});
        Stats& otherAlly = a.Monster({0.f, 0.f, -6.f});
        nearAlly.LifePoints = static_cast<std::int16_t>(c.nearLife);
        farAlly.LifePoints = static_cast<std::int16_t>(c.farLife);
        otherAlly.LifePoints = static_cast<std::int16_t>(c.otherLife);
        a.Hero({0.f, 0.f, 8.f}).LifePoints = 10;  // heroes are no allies
        ASSERT_TRUE(AddMonsterBehaviour(walker.gameObject(), K::HealLessLifeAlly));
        auto& trait = *walker.gameObject().GetComponent<HealLessLifeAlly>();
        // The order follows the numbers in chosen. Entry 0 is the walker, because the method
        // answers with the walker itself, not null, when no ally qualifies.
        Player* expected[] = {walker.Player.get(), nearAlly.Player.get(), farAlly.Player.get(), otherAlly.Player.get()};
        EXPECT_EQ(trait.AllyWithLessLife(), expected[c.chosen]) << c.name;
    }
}

// The first check has to come within 0.04 s. The ally is then warped 6 units sideways, and the
// destination is read again at about 2.54 s and 3.14 s, before and after the next check. Places 6
// units apart cannot be confused within the 0.5 tolerance.
TEST(MonsterTraits, TheAllyWalkerChecksAtOnceThenEveryThreeSeconds) {
    Arena a;
    Stats& walker = a.Monster();
    walker.LifePoints = 900;
    Stats& ally = a.Monster({0.f, 0.f, 6.f});
    ally.LifePoints = 100;
    AddMonsterBehaviour(walker.gameObject(), K::HealLessLifeAlly);
    a.f.Advance(0.04f);
    const V first = Fight::Where(ally);
    EXPECT_LT(engine::Distance(Fight::Agent(walker).Destination(), first), 0.5f);
    const V moved = first + V(6.f, 0.f, 0.f);
    Fight::Agent(ally).Warp(moved);
    a.f.Advance(2.5f);
    EXPECT_LT(engine::Distance(Fight::Agent(walker).Destination(), first), 0.5f) << "no check before 3 s";
    a.f.Advance(0.6f);
    EXPECT_LT(engine::Distance(Fight::Agent(walker).Destination(), moved), 0.5f);
}

// Both heroes stand 3 units away on opposite sides, so distance gives neither an advantage. The
// target is read at 6.9 s and 7.1 s, around the first turn at 7 s.
TEST(MonsterTraits, HealerPreferenceTurnsToAHealerEverySevenSecondsButNotForASummon) {
    for (bool summon : {false, true}) {
        Arena a;
        Stats& monster = a.Monster();
        monster.IsASummonIa = summon;
        Stats& fighter = a.Hero({0.f, 0.f, 3.f});
        Stats& healer = a.Hero({0.f, 0.f, -3.f}, {.healer = true});
        Arena::Search(monster).AvoidDetectionByExternalBehaviour = true;
        AddMonsterBehaviour(monster.gameObject(), K::HealerPreference);
        // The monster starts out aimed at the fighter, so a change to the healer is visible, and a
        // summon has a target to keep.
        Arena::Aim(monster, fighter);
        a.f.Advance(6.9f);
        EXPECT_EQ(Arena::Target(monster), &fighter.gameObject());
        a.f.Advance(0.2f);
        EXPECT_EQ(Arena::Target(monster), summon ? &fighter.gameObject() : &healer.gameObject())
            << (summon ? "summon" : "monster");
    }
}
