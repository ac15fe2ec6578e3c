// The area kinds on the real physics layer, fighters of two matches standing in one arena: tick
// counts, who is hit and who healed, and how each kind ends.

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/gfx/WorldBar.h"
#include "tests/game/battle/skills/SkillKit.h"

namespace {

using skilltest::Field;
using skilltest::kMatchA;
using skilltest::kMatchB;
using skilltest::Kind;
using skilltest::Of;
using skilltest::Mend;
using skilltest::Strike;

// A caster of match A and team 1 at the origin, an enemy beside it, an ally beside it, and a
// fighter of match B of the enemy's team standing on the same spot as the enemy.
struct Crowd {
    Field f;
    Stats& caster = f.Fighter(kMatchA, 1, {0.f, 0.f, 0.f});
    Stats& enemy = f.Fighter(kMatchA, 2, {1.f, 0.f, 0.f});
    Stats& ally = f.Fighter(kMatchA, 1, {-1.f, 0.f, 0.f});
    Stats& stranger = f.Fighter(kMatchB, 2, {1.f, 0.f, 0.f});
    Stats& farEnemy = f.Fighter(kMatchA, 2, {10.f, 0.f, 0.f});
};

TEST(AreaSkills, TicksComeOnTheSecondStepThenOncePerTicTimeWithinTheLifeTime) {
    // A 0.02 s step: the first pass on step 2, then on each step that finds the countdown, set to
    // the tic time, below 0. The object is removed at its life time.
    struct Case {
        const char* name;
        float lifeTime, ticTime;
        int passes;
    } const cases[] = {
        {"tic 0.2 over 1 s", 1.f, 0.2f, 5},
        {"tic 0.3 over 0.9 s: the life time ends between two ticks", 0.9f, 0.3f, 3},
        {"tic above the life time: once", 0.5f, 0.8f, 1},
        {"tic equal to the life time", 0.5f, 0.5f, 1},
    };
    for (const Case& c : cases) {
        Crowd w;
        auto* zone = w.f.Cast<TickingSkill>(Of(Kind::DpsSkill), Strike(c.lifeTime, c.ticTime), w.caster, {1.f, 0.f, 0.f});
        ASSERT_NE(zone, nullptr) << c.name;
        engine::Ptr<TickingSkill> alive = zone;
        w.f.Advance(c.lifeTime + 0.1f);
        EXPECT_FALSE(alive) << c.name;
        EXPECT_EQ(Field::Hits(w.enemy), c.passes) << c.name;
    }
}

TEST(AreaSkills, ZonesHitOnlyEnemiesOfTheirMatchAndHealOnlyAllies) {
    struct Case {
        Kind kind;
        int enemyHits, strangerHits, farHits;
        bool alliesHealed;
    } const cases[] = {
        {Kind::DpsSkill, 5, 0, 0, false},
        {Kind::DpsSkillOnlyOnServer, 5, 0, 0, false},
        {Kind::HealDpsSkill, 0, 0, 0, true},
        {Kind::OneTimeExplosionDamageSkill, 1, 0, 0, false},
        {Kind::StopMovementAreaSkill, 1, 0, 0, false},
        {Kind::OneTimeHealSkill, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        Crowd w;
        for (Stats* s : {&w.caster, &w.ally, &w.enemy}) s->LifePoints = 500;
        const std::int16_t enemyBefore = w.enemy.LifePoints;
        const Skill skill = c.alliesHealed ? Mend(1.f, 0.2f) : Strike(1.f, 0.2f);
        ASSERT_NE(w.f.Cast(Of(c.kind), skill, w.caster, {0.f, 0.f, 0.f}), nullptr) << Of(c.kind);
        w.f.Advance(1.2f);
        EXPECT_EQ((enemyBefore - w.enemy.LifePoints.Get()) / 100, c.enemyHits) << Of(c.kind);
        EXPECT_EQ(Field::Hits(w.stranger), c.strangerHits) << Of(c.kind);
        EXPECT_EQ(Field::Hits(w.farEnemy), c.farHits) << Of(c.kind);
        // The caster inside its own circle is healed too; nobody is healed by a damage kind.
        EXPECT_EQ(w.caster.LifePoints.Get() > 500, c.alliesHealed) << Of(c.kind);
        EXPECT_EQ(w.ally.LifePoints.Get() > 500, c.alliesHealed) << Of(c.kind);
        if (!c.alliesHealed) {
            EXPECT_EQ(w.ally.LifePoints.Get(), 500) << Of(c.kind);
        }
    }
}

TEST(AreaSkills, AFixedHealGivesItsAmountAndStillAppliesTheSkillsChanges) {
    Crowd w;
    w.ally.LifePoints = 500;
    Skill heal = Mend(1.f, 0.2f);
    heal.FixedDamage = true;
    heal.FixedDamageAmount = 30;
    heal.ChangeMovementSpeed = 2;
    heal.ChangeMovementSpeedTime = 5.f;
    w.f.Cast(Of(Kind::HealDpsSkill), heal, w.caster, {0.f, 0.f, 0.f});
    w.f.Advance(1.2f);
    EXPECT_EQ(w.ally.LifePoints.Get(), 500 + 5 * 30);
    EXPECT_EQ(w.ally.SpeedChange.Get(), 5 * 2);
}

TEST(AreaSkills, TheDelayedExplosionWaitsItsDelay) {
    Crowd w;
    w.f.Cast("test/DelayedExplosion", Strike(2.f), w.caster, {1.f, 0.f, 0.f});
    w.f.Advance(0.45f);
    EXPECT_EQ(Field::Hits(w.enemy), 0);
    w.f.Advance(0.1f);
    EXPECT_EQ(Field::Hits(w.enemy), 1);
}

TEST(AreaSkills, TheServerOnlyZoneGoesTheStepAfterItsCasterDies) {
    Crowd w;
    auto* zone = w.f.Cast<TickingSkill>(Of(Kind::DpsSkillOnlyOnServer), Strike(5.f), w.caster, {1.f, 0.f, 0.f});
    engine::Ptr<TickingSkill> alive = zone;
    w.f.Advance(0.3f);
    const int before = zone->Passes();
    w.caster.Dead();
    w.f.Frame();
    w.f.Frame();
    EXPECT_FALSE(alive);
    EXPECT_EQ(Field::Hits(w.enemy), before);
}

TEST(AreaSkills, AZoneWhoseCasterIsDestroyedEndsInsteadOfHitting) {
    for (Kind kind : {Kind::DpsSkill, Kind::DpsSkillOnlyOnServer, Kind::HealDpsSkill, Kind::DpsSkillOnMovement}) {
        Crowd w;
        engine::Ptr<SkillBase> zone = w.f.Cast(Of(kind), Strike(5.f), w.caster, {1.f, 0.f, 0.f});
        w.f.Advance(0.1f);
        engine::NetworkServer::Destroy(w.caster.gameObject());
        const int hits = Field::Hits(w.enemy);
        w.f.Advance(0.5f);
        EXPECT_FALSE(zone) << Of(kind);
        EXPECT_EQ(Field::Hits(w.enemy), hits) << Of(kind);
    }
}

TEST(AreaSkills, TheMovingZoneWaitsItsDelayAndIsPushedForward) {
    Crowd w;
    // Facing +x: it passes the enemy at 1 m soon after its start.
    auto* zone = w.f.Cast<DpsSkillOnMovement>(Of(Kind::DpsSkillOnMovement), Strike(1.f, 0.2f), w.caster,
                                              {0.f, 0.f, 0.f}, engine::RotationAboutUp(90.f));
    zone->LaunchForwardSkill = true;
    zone->LaunchSpeed = 100.f;  // 2 m/s
    w.f.Advance(0.11f);
    EXPECT_EQ(zone->Passes(), 0);
    EXPECT_GT(zone->transform().Position().x, 0.1f);
    w.f.Advance(0.05f);
    EXPECT_EQ(zone->Passes(), 1);
}

TEST(AreaSkills, ATrapFiresOnceForAnEnemyOfItsMatchAndStaysArmedForOthers) {
    Crowd w;
    // The trap stands where nobody is; fighters walk into it.
    auto* trap = w.f.Cast(Of(Kind::TrapTypeSkill), Strike(10.f), w.caster, {0.f, 0.f, 20.f});
    engine::Ptr<SkillBase> armed = trap;
    w.f.Advance(0.1f);
    w.ally.transform().SetPosition({0.f, 0.f, 20.f});
    w.stranger.transform().SetPosition({0.5f, 0.f, 20.f});
    w.f.Advance(0.2f);
    EXPECT_TRUE(armed);
    EXPECT_EQ(Field::Hits(w.stranger), 0);
    // An enemy's touch fires the whole area once: both enemies stepping in are hit once each.
    w.enemy.transform().SetPosition({1.f, 0.f, 20.f});
    w.farEnemy.transform().SetPosition({-1.f, 0.f, 20.f});
    w.f.Advance(0.2f);
    EXPECT_FALSE(armed);
    EXPECT_EQ(Field::Hits(w.enemy), 1);
    EXPECT_EQ(Field::Hits(w.farEnemy), 1);
    EXPECT_EQ(Field::Hits(w.stranger), 0);
    EXPECT_EQ(w.ally.LifePoints.Get(), 1000);
}

}  // namespace

namespace {

TEST(AreaSkills, AClientsCopyShowsTheRemainingTimeAndGoesByItselfAfterTheLifeTime) {
    Field f(false);
    engine::NetworkManager& client = f.JoinClient(kMatchA);
    Stats& caster = f.Fighter(kMatchA, 1, {0.f, 0.f, 0.f});
    auto* zone = f.Cast<TickingSkill>(Of(Kind::DpsSkill), Strike(1.f), caster, {0.f, 0.f, 0.f});
    f.net.Pump(2);
    auto* copy = f.CopyOn<TickingSkill>(client, *zone);
    ASSERT_NE(copy, nullptr);
    engine::Ptr<TickingSkill> alive = copy;
    ASSERT_TRUE(copy->SkillProgress);
    EXPECT_TRUE(copy->SkillProgress->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(copy->SkillLifeTime.Get(), 1.f);
    // The copy never acts: only the server's object has a caster.
    EXPECT_EQ(copy->Passes(), 0);
    f.Advance(0.5f);
    EXPECT_NEAR(copy->SkillProgress->Fill, 0.5f, 0.1f);
    EXPECT_EQ(copy->Passes(), 0);
    // The server's object stays (its removal is lost): the copy still goes 1.5 s after the life time.
    zone->CancelInvoke("DestroyAttack");
    f.Advance(1.9f);
    EXPECT_TRUE(alive);
    f.Advance(0.2f);
    EXPECT_FALSE(alive);
}

TEST(AreaSkills, ALongBattleLeavesNoObjectsBehind) {
    Field f;
    Stats& caster = f.Fighter(kMatchA, 1, {0.f, 0.f, 0.f});
    f.Fighter(kMatchA, 2, {1.f, 0.f, 0.f});
    f.Frame();
    const std::size_t before = engine::Runtime::Get().ObjectCount();
    const std::vector<Kind> kinds = {Kind::DpsSkill, Kind::DpsSkillOnlyOnServer, Kind::DpsSkillOnMovement,
                                     Kind::HealDpsSkill, Kind::OneHitOnlyForwardSkill,
                                     Kind::OneTimeExplosionDamageSkill, Kind::OneTimeHealSkill,
                                     Kind::SimpleOneHitForwardSkill, Kind::SimpleOneTargetSkill,
                                     Kind::StopMovementAreaSkill, Kind::TrapTypeSkill, Kind::TrowAndExplodeSkill,
                                     Kind::SummonSkill};
    for (int round = 0; round < 5; ++round) {
        for (Kind kind : kinds)
            for (bool keep : {false, true})
                f.Cast(Of(kind), Strike(0.5f), caster, {0.f, 0.f, 3.f}, engine::IdentityRotation(), keep,
                       engine::Vector3(0.f, 0.f, 6.f));
        f.Advance(1.f);
    }
    // Summons are removed 6 s after their death, explosions at their DestroyTime.
    f.Advance(8.f);
    EXPECT_EQ(engine::Runtime::Get().ObjectCount(), before);
}

}  // namespace
