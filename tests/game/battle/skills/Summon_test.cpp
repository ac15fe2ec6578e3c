// The summoning object: where and how the summon is made, and how it stays tied to its caster.

#include <gtest/gtest.h>

#include "tests/game/battle/skills/SkillKit.h"

namespace {

using skilltest::Field;
using skilltest::kMatchA;
using skilltest::Kind;
using skilltest::Of;
using skilltest::Strike;

// The caster is set in the constructor because its template depends on monsterCaster; being
// declared before the enemy, it is also made first. The object is a plain pointer that stays set
// after the object has gone, so the end is read from alive.
struct Summoning {
    Field f;
    Stats& caster;
    Stats& enemy = f.Fighter(kMatchA, 2, {5.f, 0.f, 0.f});
    SummonSkill* object = nullptr;
    engine::Ptr<SummonSkill> alive;

    // The default life time of 30 s is far longer than the few frames the tests run, so an object
    // that ends early has ended for the reason under test.
    explicit Summoning(bool monsterCaster = false, const std::string& kind = Of(Kind::SummonSkill),
                       float lifeTime = 30.f)
        : caster(f.Fighter(kMatchA, 1, {0.f, 0.f, 0.f}, monsterCaster)) {
        object = f.Cast<SummonSkill>(kind, Strike(lifeTime), caster, {1.f, 0.f, 1.f});
        alive = object;
    }
    // This reads through the plain object pointer, so it may be called only while the object
    // lives. Tests that outlast the object take the summon first and keep it.
    Stats* Summon() const { return object && object->Summon ? object->Summon->Stats.get() : nullptr; }
};

TEST(Summon, WithoutAWalkableMeshNearbyTheSummonStandsAtTheObjectAndFightsForTheCaster) {
    Summoning s;
    ASSERT_NE(s.Summon(), nullptr);
    // The test world has no walkable mesh, and this log line shows that the fallback was taken;
    // the exact distance of 0 below then holds because the object's own position is used.
    EXPECT_TRUE(s.f.net.world.Logged("Infinity value detected"));
    const Stats& summon = *s.Summon();
    EXPECT_EQ(engine::Distance(summon.transform().Position(), {1.f, 0.f, 1.f}), 0.f);
    EXPECT_TRUE(summon.IsASummonIa.Get());
    EXPECT_EQ(summon.HeroTeam.Get(), 1);
    EXPECT_EQ(summon.Player->MatchId.Get(), kMatchA);
    EXPECT_EQ(summon.gameObject().GetComponent<engine::NetworkIdentity>()->Group(), MatchExtensions::ToGuid(kMatchA));
    EXPECT_TRUE(summon.gameObject().GetComponent<engine::NetworkIdentity>()->IsServer());
    // The object itself stays on the server.
    EXPECT_FALSE(s.object->Identity()->IsServer());
    EXPECT_TRUE(s.object->Active);
    // A hero's summon walks without obstacle avoidance.
    EXPECT_FALSE(summon.gameObject().GetComponent<engine::NavMeshAgent>()->ObstacleAvoidance());
}

TEST(Summon, TakesTheCastersLevelUnlessItsOwnIsFixed) {
    // Level 7 is what Fighter gives each caster, so 7 shows that the level was inherited and 1
    // that it was not.
    for (auto [kind, level] : {std::pair{Of(Kind::SummonSkill), 7}, std::pair{std::string("test/FixedLevelSummon"), 1}}) {
        Summoning s(false, kind);
        ASSERT_NE(s.Summon(), nullptr) << kind;
        EXPECT_EQ(s.object->EnemyProperties.Level, level) << kind;
        EXPECT_EQ(s.Summon()->HeroLevel.Get(), level) << kind;
    }
}

TEST(Summon, EndsWithTheCastersDeathOrDisappearanceKillingTheSummon) {
    for (bool destroyed : {false, true}) {
        Summoning s;
        s.f.Frame();
        // The summon is taken while the object still exists. It stays readable after its death
        // because a dead summon is removed only some seconds later.
        Stats* summon = s.Summon();
        ASSERT_NE(summon, nullptr);
        if (destroyed) engine::NetworkServer::Destroy(s.caster.gameObject());
        else s.caster.Dead();
        // Two frames are allowed for the object to find its caster gone, kill the summon and be
        // removed itself.
        s.f.Frame();
        s.f.Frame();
        EXPECT_TRUE(summon->IsDead.Get()) << destroyed;
        EXPECT_FALSE(s.alive) << destroyed;
    }
}

// The tie runs one way: the caster's death takes the summon with it, but the summon's death leaves
// the caster alive and at full life.
TEST(Summon, TheSummonsDeathEndsOnlyTheObject) {
    Summoning s;
    s.f.Frame();
    s.Summon()->Dead();
    s.f.Frame();
    s.f.Frame();
    EXPECT_FALSE(s.alive);
    EXPECT_FALSE(s.caster.IsDead.Get());
    EXPECT_EQ(s.caster.LifePoints.Get(), 1000);
}

TEST(Summon, TheLifeTimeKillsTheSummon) {
    Summoning s(false, Of(Kind::SummonSkill), 0.5f);
    Stats* summon = s.Summon();
    // The 0.6 s run just past the life time of 0.5 s, while the caster stays alive, so the summon
    // dies of the life time alone.
    s.f.Advance(0.6f);
    EXPECT_TRUE(summon->IsDead.Get());
    EXPECT_FALSE(s.alive);
}

TEST(Summon, AHerosSummonTakesTheHerosLivingTargetAndAMonstersDoesNot) {
    for (bool monster : {false, true}) {
        Summoning s(monster);
        AttackSystem& casterAttack = *s.caster.Player->AttackSystem;
        // The target and its stats are set as a pair, as for a fighter that has picked its enemy.
        casterAttack.CurrentTarget = &s.enemy.gameObject();
        casterAttack.CurrentTargetStats = &s.enemy;
        s.f.Frame();
        const AttackSystem& summonAttack = *s.Summon()->Player->AttackSystem;
        // Both casters have the same target; only the hero's summon may hold it after one frame.
        EXPECT_EQ(summonAttack.CurrentTargetStats.get() == &s.enemy, !monster) << monster;
    }
}

TEST(Summon, AnOrderNamingNoLivingEnemyOfTheMatchIsIgnored) {
    // Each case breaks a single condition and keeps the others valid, so a failure points at the
    // one check that is missing.
    struct Case {
        const char* name;
        bool dead, ally, otherMatch;
    } const cases[] = {
        {"dead", true, false, false},
        {"an ally", false, true, false},
        {"another match", false, false, true},
    };
    for (const Case& c : cases) {
        Summoning s;
        Stats& target = c.otherMatch ? s.f.Fighter("MATCHB", 2, {5.f, 0.f, 5.f})
                                     : s.f.Fighter(kMatchA, c.ally ? 1 : 2, {5.f, 0.f, 5.f});
        if (c.dead) target.Dead();
        AttackSystem& casterAttack = *s.caster.Player->AttackSystem;
        casterAttack.CurrentTarget = &target.gameObject();
        casterAttack.CurrentTargetStats = &target;
        s.f.Frame();
        // No target at all is expected, although a living enemy of the match stands at 5 m: a
        // refused order is not replaced by another target in that frame.
        EXPECT_FALSE(s.Summon()->Player->AttackSystem->CurrentTargetStats) << c.name;
    }
}

}  // namespace
