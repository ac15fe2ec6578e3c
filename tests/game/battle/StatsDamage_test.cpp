// Damage and heals in single precision: mitigation, the spread, critical hits, on-hit effects,
// the heal kinds and hostile numbers.

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "game/net/PlayerController.h"
#include "tests/game/battle/BattleKit.h"
#include "tests/game/battle/FightKit.h"

namespace {

using battletest::Arena;

constexpr float kInf = std::numeric_limits<float>::infinity();
// NaN makes every ordered comparison false, so a clamp written as "if below, if above" lets it
// through; the tests feed it in to show that life still ends up in range.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// With defence equal to the amount, half of that part gets through, and the reduction then
// multiplies what is left: 100 against 100 gives 50, and 50 x (1 - 0.2) gives 40. Each part meets
// its own defence before the two are added, so 100 and 50 against 100 and 50 give 50 + 25 = 75.
// The last row has no amount and no defence; it must give 0, because a NaN from 0 / 0 would fail
// the comparison.
TEST(StatsDamage, MitigationTakesDefenceThenReduction) {
    struct Case {
        const char* name;
        float p, m;
        std::uint16_t defPhysic, defMagic;
        float reduction, expect;
    } const cases[] = {
        {"100 against defence 100 and 0.2", 100.f, 0.f, 100, 100, 0.2f, 40.f},
        {"magic only against no physical defence", 0.f, 50.f, 0, 50, 0.f, 25.f},
        {"both parts", 100.f, 50.f, 100, 50, 0.f, 75.f},
        {"fully reduced", 100.f, 0.f, 0, 0, 1.f, 0.f},
        {"no amounts", 0.f, 0.f, 0, 0, 0.f, 0.f},
    };
    for (const auto& c : cases) {
        Arena a;
        Stats& s = a.Fighter(100, 0, c.reduction);
        s.DefPhysic = c.defPhysic;
        s.DefMagic = c.defMagic;
        EXPECT_FLOAT_EQ(s.Mitigate(c.p, c.m), c.expect) << c.name;
    }
}

// The total is split over N draws, with N = 6 up to level 25 and 12 from level 26. Each draw lies
// between 1 and total / N: 60 at level 10 draws from 1 to 10 six times, so 6 to 60, while at level
// 26 it draws from 1 to 5 twelve times, so 12 to 60. A higher level therefore raises the low end
// and leaves the top alone. A total under the threshold gives 0 and takes no draw.
TEST(StatsDamage, SpreadDrawsSixOrTwelveTimesBetweenItsEnds) {
    struct Case {
        const char* name;
        float total;
        int level;
        float share;
        std::size_t draws;
        float expect;
    } const cases[] = {
        {"below the threshold", 0.015f, 10, 0.f, 0, 0.f},
        {"at the threshold", 0.02f, 10, 0.f, 6, 0.02f},
        {"60 at level 10, low ends", 60.f, 10, 0.f, 6, 6.f},
        {"60 at level 10, high ends", 60.f, 10, 1.f, 6, 60.f},
        {"60 at level 25", 60.f, 25, 1.f, 6, 60.f},
        {"60 at level 26, low ends", 60.f, 26, 0.f, 12, 12.f},
        {"60 at level 26, high ends", 60.f, 26, 1.f, 12, 60.f},
        // Below N each draw lies between total / N and 1, so the spread never goes under total
        // and reaches N at its top.
        {"3 at level 10, low ends", 3.f, 10, 0.f, 6, 3.f},
        {"3 at level 10, high ends", 3.f, 10, 1.f, 6, 6.f},
    };
    for (const auto& c : cases) {
        Arena a;
        Stats& s = a.Fighter(100, 0, 0.f);
        // A share is the position of a draw inside its range, 0 for the low end and 1 for the top.
        // Twelve entries cover the longest case, and the count of draws asked for then tells six
        // from twelve.
        a.DrawsOf(s).shares.assign(12, c.share);
        EXPECT_FLOAT_EQ(s.CalculateDamage(c.total, c.level), c.expect) << c.name;
        EXPECT_EQ(a.DrawsOf(s).asked.size(), c.draws) << c.name;
    }
}

// A basic hit of 37 after the spread (target without defence), then the critical draw.
struct Hit {
    // The arena must stay the first member: members are initialised in the order of declaration,
    // and both references below are made by calling it.
    Arena a;
    Stats& caster = a.Fighter(100, 0, 0.f, 2);
    Stats& target = a.Fighter(200, 0, 0.f, 1);

    void Basic(float critDraw) {
        // Six spread draws add up to 5 x 6 + 7 = 37, and the seventh value answers the critical
        // draw. The draws are taken from the target's source, not the caster's, so a list set on
        // the caster would not steer the hit. An odd total leaves a fraction when halved, which
        // the life steal and damage return tests rely on to show the cut.
        a.DrawsOf(target).values = {6.f, 6.f, 6.f, 6.f, 6.f, 7.f, critDraw};
        target.Damage(36.f, 0.f, &caster);
    }
};

// Resistance is taken off the chance, and the draw must lie strictly below the result. A draw of
// 0.1 under 0.3 doubles 37 to 74, so 200 - 74 = 126, and the text names only the added 37. A draw
// equal to the chance does nothing, and 0.3 against a resistance of 0.5 fails even on a draw of 0.
// Immunity wins over a certain critical: no life is lost, no critical text appears and a zero is
// shown instead.
TEST(StatsDamage, CriticalHitsDoubleAgainstResistanceAndImmunity) {
    struct Case {
        const char* name;
        float chance, resistance, draw;
        bool immune;
        int life;
        std::vector<std::string> shown;
    } const cases[] = {
        {"no chance", 0.f, 0.f, 0.f, false, 163, {}},
        {"critical", 0.3f, 0.f, 0.1f, false, 126, {"2:Critical +37"}},
        {"draw at the chance", 0.3f, 0.f, 0.3f, false, 163, {}},
        {"resisted", 0.3f, 0.5f, 0.f, false, 163, {}},
        {"immune", 1.f, 0.f, 0.f, true, 200, {"0:0"}},
    };
    for (const auto& c : cases) {
        Hit h;
        h.caster.CriticalHit = c.chance;
        h.target._reduceCriticalChance = c.resistance;
        h.target.DamageImmunity = c.immune;
        h.Basic(c.draw);
        EXPECT_EQ(h.target.LifePoints, c.life) << c.name;
        EXPECT_EQ(Arena::Shown(h.target).texts, c.shown) << c.name;
    }
}

// Damage immunity does not stop a stun; stun immunity does. A resistance of 1 cancels a chance of
// 1. A basic hit that kills still applies its stun, unlike a skill hit, which the next test
// covers.
TEST(StatsDamage, OnHitEffectsLandUnderTheirOwnImmunityOnly) {
    struct Case {
        const char* name;
        // Runs on a fresh pair of fighters before the hit, so no effect of one case can leak into
        // the next.
        std::function<void(Stats& caster, Stats& target)> set;
        std::function<bool(const Stats& target)> landed;
        bool expect;
    } const cases[] = {
        {"heal reduction", [](Stats& c, Stats&) { c.AddTargetHealReduction = 0.6f; },
         [](const Stats& t) { return t.HealReduction && t.HealReductionValue == 0.6f && t._healReductionTime == 5.f; },
         true},
        {"heal reduction above 1", [](Stats& c, Stats&) { c.AddTargetHealReduction = 1.5f; },
         [](const Stats& t) { return t.HealReductionValue == 1.f; }, true},
        {"stun", [](Stats& c, Stats&) { c.StunChance = 1.f; },
         [](const Stats& t) { return t._stunTime == 1.f && t.WasInterruptedOnCast; }, true},
        {"stun on a stun-immune target", [](Stats& c, Stats& t) { c.StunChance = 1.f; t.StunImmunity = true; },
         [](const Stats& t) { return t._stunTime > 0.f; }, false},
        {"stun on a damage-immune target", [](Stats& c, Stats& t) { c.StunChance = 1.f; t.DamageImmunity = true; },
         [](const Stats& t) { return t._stunTime == 1.f; }, true},
        {"poison", [](Stats& c, Stats&) { c.PoisonChance = 1.f; c.PoisonDamage = 0.5f; },
         [](const Stats& t) { return t.Poisoned && t._totalPoisonDamage == 18.f; }, true},
        {"poison resisted", [](Stats& c, Stats& t) { c.PoisonChance = 1.f; t._reducePoisonChance = 1.f; },
         [](const Stats& t) { return t.Poisoned.Get(); }, false},
        {"stop", [](Stats& c, Stats&) { c.StopMovementPercent = 1.f; c.StopMovementTime = 2.f; },
         [](const Stats& t) { return t.CurrentMovementStopTime == 2.f; }, true},
        {"stop resisted", [](Stats& c, Stats& t) {
             c.StopMovementPercent = 1.f;
             c.StopMovementTime = 2.f;
             t._reduceStopMovementChance = 1.f;
         },
         [](const Stats& t) { return t.CurrentMovementStopTime > 0.f; }, false},
        {"stun by a killing hit", [](Stats& c, Stats& t) { c.StunChance = 1.f; t.LifePoints = 10; },
         [](const Stats& t) { return t.IsDead && t._stunTime == 1.f; }, true},
    };
    for (const auto& c : cases) {
        Hit h;
        c.set(h.caster, h.target);
        // The spread gives 6 x 3.5 = 21 here, but the poison case expects a total of 18 = 36 x
        // 0.5. Poison is thus worked out from the amount before the spread, and moving it after
        // the spread would give 10.5.
        h.target.Damage(36.f, 0.f, &h.caster);  // every draw at the middle of its range
        EXPECT_EQ(c.landed(h.target), c.expect) << c.name;
    }
}

// The same skill hits a target that survives and one that dies. Only the survivor is stunned, so
// the skill path has to check for death before it starts its effects.
TEST(StatsDamage, ASkillHitThatKillsStartsNothing) {
    Arena a;
    Stats& caster = a.Fighter(100, 0, 0.f, 2);
    Skill stun;
    stun.Damage = 100;
    stun.Stun = true;
    stun.StunTime = 2.f;
    for (std::int16_t life : {500, 10}) {
        Stats& target = a.Fighter(life, 0, 0.f, 1);
        target.Damage(60.f, 0.f, stun, &caster);
        EXPECT_EQ(target._stunTime > 0.f, life == 500) << life;
    }
}

TEST(StatsDamage, LifeStealIsCutAndDamageReturnHitsTheCaster) {
    Hit h;
    h.caster.CriticalHit = 1.f;
    h.caster.LifeSteal = 0.25f;
    // Starting at half life leaves room for the stolen points; at full life the gain would not
    // show.
    h.caster.LifePoints = 50;
    // A draw of 0 makes the hit critical, so the steal is a share of the doubled 74 and not of 37:
    // 50 + 18 = 68.
    h.Basic(0.f);
    EXPECT_EQ(h.target.LifePoints, 126);
    EXPECT_EQ(h.caster.LifePoints, 68);  // 74 x 0.25 = 18.5, cut to 18

    Hit back;
    back.target.DamageReturn = 0.5f;
    back.Basic(1.f);
    EXPECT_EQ(back.caster.LifePoints, 82);  // 37 x 0.5 = 18.5, cut to 18
}

// Pure damage skips the spread, so the results are exact: 2.7 is cut to 2 and leaves 98. An amount
// of 0.005 takes nothing but still shows a text, and NaN is handled as such a zero. Infinity takes
// the life to 0 and no lower.
TEST(StatsDamage, PureDamageIsCutAndTinyAmountsShowZero) {
    struct Case {
        const char* name;
        float amount;
        int life;
        bool zero;
    } const cases[] = {
        {"2.7", 2.7f, 98, false},
        {"0.005", 0.005f, 100, true},
        {"NaN", kNaN, 100, true},
        {"infinite", kInf, 0, false},
    };
    for (const auto& c : cases) {
        Arena a;
        Stats& s = a.Fighter(100, 0, 0.f);
        s.PureDamage(c.amount);
        EXPECT_EQ(s.LifePoints, c.life) << c.name;
        EXPECT_EQ(Arena::Shown(s).texts.size(), c.zero ? 1u : 0u) << c.name;
    }
}

// Flat and skill heals are first limited to the missing life and only then reduced. At 20 of 100
// life a heal of 100 becomes 80 and then 31, giving 51; reducing first would give 40 and end at
// 60. The party skill ignores the reduction, so 20 + 50 = 70. The same limit turns an infinite
// heal into a full one, while NaN adds no life yet still counts as a shown heal.
TEST(StatsDamage, HealsByKind) {
    Skill heal;
    heal.MagicDamage = 100;
    struct Case {
        const char* name;
        std::int16_t life;
        float reduction;
        bool dead;
        std::function<void(Stats&)> run;
        int expectLife;
        std::vector<std::string> shown;
        int heals;
    } const cases[] = {
        // 1 - 0.6 is 0.39999998 in single precision, so 80 x it is 31.999998, cut to 31 (32 in
        // decimal arithmetic).
        {"flat heal under reduction", 20, 0.6f, false, [](Stats& s) { s.SimpleHeal(100.f); }, 51, {}, 1},
        {"flat heal at full life", 100, 0.f, false, [](Stats& s) { s.SimpleHeal(100.f); }, 100, {}, 0},
        {"flat heal of a dead fighter", 0, 0.f, true, [](Stats& s) { s.SimpleHeal(100.f); }, 0, {}, 0},
        {"party heal", 40, 0.f, false, [](Stats& s) { s.SelfLaunchPartyHeal(30.f); }, 70, {}, 1},
        {"skill heal, magic share only", 10, 0.f, false, [&](Stats& s) { s.Heal(500.f, 50.f, heal); }, 60, {}, 0},
        {"skill heal under reduction", 20, 0.6f, false, [&](Stats& s) { s.Heal(0.f, 100.f, heal); }, 51, {}, 0},
        {"skill heal of a dead fighter", 0, 0.f, true, [&](Stats& s) { s.Heal(0.f, 100.f, heal); }, 0, {}, 0},
        {"party skill without reduction", 20, 0.6f, false, [&](Stats& s) { s.SelfLaunchPartySkill(0.f, 50.f, heal); },
         70, {}, 1},
        {"party skill at full life", 100, 0.f, false, [&](Stats& s) { s.SelfLaunchPartySkill(0.f, 50.f, heal); }, 100,
         {"1:50"}, 1},
        {"infinite flat heal", 20, 0.f, false, [](Stats& s) { s.SimpleHeal(kInf); }, 100, {}, 1},
        {"NaN flat heal", 20, 0.f, false, [](Stats& s) { s.SimpleHeal(kNaN); }, 20, {}, 1},
    };
    for (const auto& c : cases) {
        Arena a;
        Stats& s = a.Fighter(100, 0, 0.f);
        s.AttackMagic = 100;
        s.LifePoints = c.life;
        // The value alone drives the cut: the HealReduction flag is not set here, and the reduced
        // cases still expect the smaller heal.
        s.HealReductionValue = c.reduction;
        s.IsDead = c.dead;
        c.run(s);
        EXPECT_EQ(s.LifePoints, c.expectLife) << c.name;
        EXPECT_EQ(Arena::Shown(s).texts, c.shown) << c.name;
        EXPECT_EQ(Arena::Shown(s).heals, c.heals) << c.name;
    }
}

// A hit absorbed by immunity must leave the fighter invisible, while a single point that really
// lands reveals it. The end of invisibility therefore has to depend on the life lost, not on the
// call.
TEST(StatsDamage, InvisibilityEndsOnlyWithRealDamage) {
    Arena a;
    Stats& s = a.Fighter(100, 0, 0.f);
    s.Invisibility = true;
    s.DamageImmunity = true;
    s.PureDamage(5.f);
    EXPECT_TRUE(s.Invisibility);
    s.DamageImmunity = false;
    s.PureDamage(1.f);
    EXPECT_FALSE(s.Invisibility);
}

// The slowdown follows life both ways: at 25 of 100 the speed falls from 5 to 4, and at 35 it is 5
// again. With the immunity set, the drop to 5 life changes neither the speed nor the stored
// constant.
TEST(StatsDamage, LowLifeSlowsByOneUnlessImmuneToMovementChanges) {
    Arena a;
    Stats& s = a.Fighter(100, 0, 0.f);
    auto* agent = s.gameObject().GetComponent<engine::NavMeshAgent>();
    s.PureDamage(75.f);
    EXPECT_FLOAT_EQ(agent->Speed(), 4.f);
    s.SimpleHeal(10.f);
    EXPECT_FLOAT_EQ(agent->Speed(), 5.f);
    s.DontMovementImmunity = true;
    s.PureDamage(30.f);
    EXPECT_FLOAT_EQ(agent->Speed(), 5.f);
    EXPECT_EQ(s.AlmostDieSpeedConstant, 0);
}

// Both fighters share the controller whose match has ended, yet only the hero is shielded; the
// monster still goes from 100 to 90. A check on the controller alone would freeze monsters too.
TEST(StatsDamage, APlayersHeroIsUntouchedOnceItsMatchHasEnded) {
    Arena a;
    auto& owner = a.net.world.Create("Owner").AddComponent<PlayerController>();
    owner.EndGame = true;
    Stats& hero = a.Fighter(100, 0, 0.f);
    hero.Player->PlayerController = &owner;
    Stats& monster = a.Fighter(1000, true);
    monster.MaxLifePoints = 100;
    monster.LifePoints = 100;
    monster.Player->PlayerController = &owner;
    hero.PureDamage(10.f);
    monster.PureDamage(10.f);
    EXPECT_EQ(hero.LifePoints, 100);
    EXPECT_EQ(monster.LifePoints, 90);
}

// The first part asserts bounds instead of exact values, since what matters is that life stays
// within 0 and 100. A negative amount must not heal past the maximum, and 3e38 is so close to the
// largest float that doubling it gives infinity.
TEST(StatsDamage, HostileAmountsGiveSaturatedResults) {
    struct Case {
        const char* name;
        float p, m;
    } const cases[] = {{"NaN", kNaN, kNaN}, {"infinite", kInf, kInf}, {"huge", 3e38f, 0.f}, {"negative", -kInf, 0.f}};
    for (const auto& c : cases) {
        Arena a;
        Stats& caster = a.Fighter(100, 0, 0.f, 2);
        Stats& s = a.Fighter(100, 10, 0.f);
        s.Damage(c.p, c.m, &caster);
        EXPECT_GE(s.LifePoints, 0) << c.name;
        EXPECT_LE(s.LifePoints, 100) << c.name;
    }
    Arena a;
    Stats& s = a.Fighter(100, 0, 0.f);
    s.MaxLifePoints = 32720;
    s.LifePoints = 32720;
    // 32720 - 70000 is -37280, which a 16-bit store would turn into 28256, a living fighter. The
    // result has to be limited before it is narrowed.
    s.PureDamage(70000.f);  // would wrap a 16-bit life back to a positive value
    EXPECT_TRUE(s.IsDead);
    EXPECT_EQ(s.LifePoints, 0);
}

TEST(StatsDamage, ARecordedListOfDrawsReplaysAHit) {
    class Recording : public FightRandom {
    public:
        Recording() : FightRandom(99) {}
        std::vector<float> drawn;
        // The override notes each value and passes it on unchanged; emplace_back returns the
        // stored element, so the recorded and the used number are the same.
        float Range(float min, float max) override { return drawn.emplace_back(FightRandom::Range(min, max)); }
    };
    auto hit = [](Arena& a, std::shared_ptr<FightRandom> draws) {
        Stats& caster = a.Fighter(100, 0, 0.f, 2);
        // Level 30 selects the twelve-draw spread, and the two chances of 0.5 leave the critical
        // and the stun to the draws, so a replay in the wrong order could change the outcome.
        caster.HeroLevel = 30;
        caster.CriticalHit = 0.5f;
        caster.StunChance = 0.5f;
        Stats& target = a.Fighter(3000, 40, 0.1f);
        target.Random = std::move(draws);
        target.Damage(250.f, 80.f, &caster);
        return std::make_pair(target.LifePoints.Get(), target._stunTime);
    };
    Arena first;
    auto recording = std::make_shared<Recording>();
    const auto original = hit(first, recording);
    Arena second;
    auto replay = std::make_shared<battletest::Draws>();
    // The list is position based: adding, dropping or reordering a draw inside Damage shifts the
    // later values and breaks recorded hits. The count of 14 below also shows that the effects
    // left unset take no draw.
    replay->values.assign(recording->drawn.begin(), recording->drawn.end());
    EXPECT_EQ(hit(second, replay), original);
    EXPECT_EQ(recording->drawn.size(), 14u);  // 12 spread draws, the critical and the stun
}

TEST(StatsDamage, AMatchSourceSeededAlikeDrawsAlike) {
    auto one = FightRandom::BeginMatch("AB12", 42);
    const float a = one->Value();
    // Seeding again restarts the sequence. The lookup by match name returns this same object, so
    // its next value equals the first one drawn.
    one->Seed(42);
    EXPECT_EQ(FightRandom::ForMatch("AB12").get(), one.get());
    EXPECT_EQ(FightRandom::ForMatch("AB12")->Value(), a);
}

TEST(StatsDamage, EntryPointsWarnWhereNoServerRuns) {
    engine::test::World w;
    auto& g = w.Create("Lonely");
    auto& s = g.AddComponent<Stats>();
    s.MaxLifePoints = 100;
    s.LifePoints = 100;
    s.PureDamage(10.f);
    // Life is already full, so this heal could not change it anyway; only the logged warning shows
    // that the call was refused.
    s.SimpleHeal(1.f);
    EXPECT_EQ(s.LifePoints, 100);
    EXPECT_TRUE(w.LoggedExactly("[Server] function 'void Stats::PureDamage(float)' called when server was not active") ||
                w.Logged("[Server] function 'void Stats::PureDamage(float)' called when server was not active"));
    EXPECT_TRUE(w.Logged("[Server] function 'void Stats::SimpleHeal(float)' called when server was not active"));
}

// The guard asks whose the object is, not whether a server runs somewhere in the process: the
// copies of a client living beside the server (a host's own client, an in-memory client) are a
// client's, and a fighting operation on them changes nothing.
TEST(StatsDamage, EntryPointsRunOnTheServersObjectOnlyWhereClientsShareItsProcess) {
    struct Case {
        const char* name;
        bool host;
        bool onClientsCopy;
        bool takes;
    } cases[] = {
        {"the server's fighter", false, false, true},
        {"a remote client's copy in the server's process", false, true, false},
        {"a host's fighter, seen by its own client", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fighttest::Fight f(c.host);
        const fighttest::Fight::Joined joined = f.JoinClient();
        Stats& fighter = f.Fighter({.life = 1000});
        // The fighter has to reach the client before its copy can be looked up by id.
        f.net.Pump(5);
        Stats* target = &fighter;
        if (c.onClientsCopy) target = f.net.On<Stats>(*joined.client, fighttest::Fight::Id(fighter));
        ASSERT_NE(target, nullptr);
        // Clearing the log here keeps warnings from the setup out of the check below.
        f.net.world.Log().Clear();
        target->PureDamage(100.f);
        // Both objects are checked, because a refused call on the copy must leave the server's
        // fighter alone as well.
        EXPECT_EQ(fighter.LifePoints < 1000, c.takes);
        EXPECT_EQ(target->LifePoints < 1000, c.takes);
        EXPECT_EQ(f.net.world.Logged("[Server] function 'void Stats::PureDamage(float)' called when server was not active"),
                  !c.takes);
    }
}

}  // namespace
