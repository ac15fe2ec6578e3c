// Status effects over time, stepped with the engine's clock.

#include <gtest/gtest.h>

#include "tests/game/battle/BattleKit.h"

namespace {

using battletest::Arena;

struct Timeline {
    Arena a;
    Stats& s = a.Fighter(1000, 0, 0.f);
};

TEST(StatsEffects, ANewStunReplacesTheCountdown) {
    Timeline t;
    t.s.Stun(3.f);
    t.a.Advance(0.5f);
    EXPECT_TRUE(t.s.Stunned);
    // The first stun still has 2.5 seconds to run. The shorter one overwrites that time, so the
    // fighter is free 1.1 seconds later.
    t.s.Stun(1.f);
    t.a.Advance(0.9f);
    EXPECT_TRUE(t.s.Stunned);
    t.a.Advance(0.2f);
    EXPECT_FALSE(t.s.Stunned);
}

TEST(StatsEffects, CountdownFlagsChangeOneFrameLater) {
    Timeline t;
    auto* agent = t.s.gameObject().GetComponent<engine::NavMeshAgent>();
    agent->SetStoppingDistance(1.5f);
    t.s.Fear(1.f);
    t.s.StopMovement(1.f);
    EXPECT_FALSE(t.s.Feared);
    EXPECT_TRUE(t.s.CanMove);
    // The two calls only start countdowns; this step turns them into flags, and fear also takes
    // the agent's stopping distance from 1.5 to 0.
    t.a.Frame();
    EXPECT_TRUE(t.s.Feared);
    EXPECT_FALSE(t.s.CanMove);
    EXPECT_EQ(agent->StoppingDistance(), 0.f);
}

TEST(StatsEffects, ARenewedImmunityLastsFromTheLatestGrant) {
    Timeline t;
    t.s.ImmunityDamage(3.f);
    t.a.Advance(2.f);
    // The immunity now ends at 5 seconds on the test's clock. The first grant's end at 3 must not
    // clear the flag, which is still read as set at 4.9.
    t.s.ImmunityDamage(3.f);
    t.a.Advance(2.9f);
    EXPECT_TRUE(t.s.DamageImmunity);
    t.a.Advance(0.2f);
    EXPECT_FALSE(t.s.DamageImmunity);
}

TEST(StatsEffects, AnImmunityHeldElsewhereOutlastsATimedGrant) {
    Timeline t;
    t.s.HoldImmunity(Stats::Immunity::Stun);
    t.s.ImmunityStun(1.f);
    t.a.Advance(1.1f);
    EXPECT_TRUE(t.s.StunImmunity);
    // The timed grant has already run out, so the hold alone keeps the flag up, and releasing it
    // clears the flag without a frame.
    t.s.ReleaseImmunity(Stats::Immunity::Stun);
    EXPECT_FALSE(t.s.StunImmunity);
}

TEST(StatsEffects, AMovementImmunityClearsARunningStop) {
    Timeline t;
    t.s.StopMovement(5.f);
    t.a.Frame();
    EXPECT_FALSE(t.s.CanMove);
    // The stop has almost 5 seconds left. It is dropped for good, not suspended: movement stays
    // free after the immunity ends at 2 seconds.
    t.s.ImmunityToDontMovement(2.f);
    EXPECT_TRUE(t.s.CanMove);
    EXPECT_TRUE(t.s.DontMovementImmunity);
    t.a.Advance(2.1f);
    EXPECT_TRUE(t.s.CanMove);
    EXPECT_FALSE(t.s.DontMovementImmunity);
}

TEST(StatsEffects, PoisonStacksFiveTimesThenRefreshes) {
    Timeline t;
    // The first call starts the poison and five more stack on it, so the stack reads 5 while the
    // total is 6 times 10. Over 10 seconds that is 6 a tick; two ticks leave 48 to deal and 988
    // life.
    for (int i = 0; i < 6; ++i) t.s.Poison(10.f, 10.f, nullptr);
    EXPECT_EQ(t.s._poisonStack, 5);
    EXPECT_FLOAT_EQ(t.s._ticks, 6.f);
    EXPECT_FLOAT_EQ(t.s._maxPoisonDamage, 60.f);
    t.a.Advance(2.05f);
    EXPECT_FLOAT_EQ(t.s._totalPoisonDamage, 48.f);
    EXPECT_EQ(t.s.LifePoints, 988);
    t.s.Poison(10.f, 10.f, nullptr);  // the seventh only refreshes what is left
    EXPECT_FLOAT_EQ(t.s._totalPoisonDamage, 60.f);
    EXPECT_FLOAT_EQ(t.s._ticks, 6.f);
}

TEST(StatsEffects, PoisonTicksByCase) {
    struct Case {
        const char* name;
        float total, time;
        std::int16_t life;
        float seconds;
        int expectLife;
        bool poisoned;
    } const cases[] = {
        {"ticks below one remove nothing", 3.f, 10.f, 100, 3.05f, 100, true},
        {"a total of 0 removes 1 once", 0.f, 10.f, 100, 3.05f, 99, false},
        {"a time of 0 is one tick of the whole", 25.f, 0.f, 100, 3.05f, 75, false},
        {"a negative time is one tick of the whole", 25.f, -2.f, 100, 3.05f, 75, false},
        {"death ends it", 50.f, 10.f, 30, 6.05f, 0, false},
    };
    // A total of 3 over 10 seconds is 0.3 a tick, which takes no life yet keeps the poison
    // running. In the death case 50 over 10 is 5 a tick, so six ticks use up 30 life.
    for (const auto& c : cases) {
        Arena a;
        Stats& s = a.Fighter(c.life, 0, 0.f);
        s.Poison(c.total, c.time, nullptr);
        a.Advance(c.seconds);
        EXPECT_EQ(s.LifePoints, c.expectLife) << c.name;
        EXPECT_EQ(s.Poisoned, c.poisoned) << c.name;
        if (c.expectLife == 0) {
            EXPECT_EQ(s._poisonStack, 0) << c.name;
        }
    }
}

TEST(StatsEffects, ABleedOnABleedingFighterRestartsAtMoreThanItsTotal) {
    Timeline t;
    t.s.Bleed(40.f, 4.f, nullptr);
    t.a.Advance(0.5f);
    t.s.Bleed(40.f, 4.f, nullptr);
    // The new bleed deals 46 over 4 seconds instead of 40. A tick of 11.5 takes only 11 whole
    // points, hence 44 lost in four ticks.
    EXPECT_FLOAT_EQ(t.s._bleedTicks, 11.5f);
    t.a.Advance(4.1f);
    EXPECT_EQ(t.s.LifePoints, 1000 - 4 * 11);
    EXPECT_FALSE(t.s.Bleeding);
}

TEST(StatsEffects, SpeedChangesAddUpAndEachTakesBackItsOwn) {
    Timeline t;
    t.s.ChangeSpeed(-2, 3.f);
    t.s.ChangeSpeed(-1, 5.f);
    EXPECT_EQ(t.s.SpeedChange, -3);
    auto* agent = t.s.gameObject().GetComponent<engine::NavMeshAgent>();
    EXPECT_FLOAT_EQ(agent->Speed(), 2.f);
    t.a.Advance(3.1f);
    EXPECT_EQ(t.s.SpeedChange, -1);
    t.a.Advance(2.f);
    EXPECT_EQ(t.s.SpeedChange, 0);
    EXPECT_FLOAT_EQ(agent->Speed(), 5.f);
}

TEST(StatsEffects, SlowsBelowZeroLeaveTheAgentStandingNotBackwards) {
    Timeline t;
    t.s.ChangeSpeed(-20, 1.f);
    EXPECT_FLOAT_EQ(t.s.gameObject().GetComponent<engine::NavMeshAgent>()->Speed(), 0.f);
}

TEST(StatsEffects, StatChangesAreSharesAtTheStartTakenBackExactly) {
    Timeline t;
    t.s.AttackPhysic = 150;
    t.s.DefPhysic = 7;
    Skill buff;
    buff.TempTargetAttackPhysic = 20;
    buff.TempTargetDefPhysic = 10;
    buff.BuffDeBuffTime = 2.f;
    t.s.ChangeStats(buff);
    EXPECT_EQ(t.s.TempAttackPhysic, 30);
    EXPECT_EQ(t.s.TempDefPhysic, 0);  // 10 % of 7 is cut to 0
    t.s.TempAttackPhysic = t.s.TempAttackPhysic + 5;  // another change meanwhile
    // The end subtracts the 30 that was added at the start. Resetting the field to 0 would also
    // wipe out the other change of 5.
    t.a.Advance(2.1f);
    EXPECT_EQ(t.s.TempAttackPhysic, 5);
}

TEST(StatsEffects, OverflowingChangesSaturateAndStillTakeBackWhatTheyAdded) {
    Timeline t;
    t.s.ChangeAttackSpeed(30000, 1.f);
    t.s.ChangeAttackSpeed(30000, 2.f);
    // The second change could add only 2767 before the limit, so that is what it takes back.
    // Subtracting its nominal 30000 would leave a large negative value.
    EXPECT_EQ(t.s.AttackSpeedPlus, 32767);
    t.a.Advance(1.1f);
    EXPECT_EQ(t.s.AttackSpeedPlus, 2767);
    t.a.Advance(1.f);
    EXPECT_EQ(t.s.AttackSpeedPlus, 0);
}

TEST(StatsEffects, CountdownsPauseWhileDeadAndSequencesRunOn) {
    Timeline t;
    t.s.Fear(2.f);
    t.s.ChangeSpeed(-2, 1.f);
    t.s.PureDamage(5000.f);
    ASSERT_TRUE(t.s.IsDead);
    t.a.Advance(3.f);
    // Three seconds pass, yet the fear countdown has not moved, while the one-second slow has
    // expired on the dead fighter.
    EXPECT_NEAR(t.s._fearTime, 2.f, 1e-6f);
    EXPECT_EQ(t.s.SpeedChange, 0);
}

TEST(StatsEffects, PolymorphAndInvisibilityRestart) {
    Timeline t;
    t.s.Polymorph(2.f);
    t.s.InvisibilityState(2.f);
    EXPECT_TRUE(t.s.OnPolymorph && t.s.WasInterruptedOnCast && t.s.Invisibility);
    t.a.Advance(1.5f);
    // Both effects had half a second left. The earlier run must not end the new one, which is
    // checked at 2.4 seconds, past the first end.
    t.s.Polymorph(1.f);
    t.s.InvisibilityState(1.f);
    t.a.Advance(0.9f);
    EXPECT_TRUE(t.s.OnPolymorph && t.s.Invisibility);
    t.a.Advance(0.2f);
    EXPECT_FALSE(t.s.OnPolymorph || t.s.Invisibility);
}

TEST(StatsEffects, HealReductionEndsWithItsCountdown) {
    Timeline t;
    t.s.AddHealReduction(2.f, 1.f);
    EXPECT_FLOAT_EQ(t.s.HealReductionValue, 1.f);
    t.a.Advance(1.05f);
    EXPECT_FALSE(t.s.HealReduction);
    EXPECT_EQ(t.s.HealReductionValue, 0.f);
}

}  // namespace
