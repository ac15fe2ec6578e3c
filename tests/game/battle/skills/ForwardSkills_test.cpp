// Projectiles on the real physics layer: pushed forward once, they strike by their kind's rule
// and a launched one ends on a wall.

#include <gtest/gtest.h>

#include "tests/game/battle/skills/SkillKit.h"

namespace {

using skilltest::Field;
using skilltest::kMatchA;
using skilltest::kMatchB;
using skilltest::Kind;
using skilltest::Of;
using skilltest::Strike;

// Facing +x from the origin; LaunchSpeed 500 gives 10 m/s.
const engine::Quaternion kAlongX = engine::RotationAboutUp(90.f);

// The lane lies along +x: enemies at 2, 4 and 6 m, with a fighter of another match at 3 m and an
// ally at 5 m between them, so a shot that reaches the third enemy has had to cross both fighters
// it must spare. The field is declared first because the references below are initialised by
// calling it, in declaration order.
struct Lane {
    Field f;
    Stats& caster = f.Fighter(kMatchA, 1, {0.f, 0.f, 0.f});
    Stats& first = f.Fighter(kMatchA, 2, {2.f, 0.f, 0.f});
    Stats& second = f.Fighter(kMatchA, 2, {4.f, 0.f, 0.f});
    Stats& third = f.Fighter(kMatchA, 2, {6.f, 0.f, 0.f});
    Stats& stranger = f.Fighter(kMatchB, 2, {3.f, 0.f, 0.f});
    Stats& ally = f.Fighter(kMatchA, 1, {5.f, 0.f, 0.f});

    // The tracking pointer turns false once the shot is destroyed, so a test can still ask about
    // it after the flight.
    engine::Ptr<SkillBase> Shoot(const std::string& kind, float lifeTime = 1.5f) {
        return f.Cast(kind, Strike(lifeTime), caster, {0.f, 0.f, 0.f}, kAlongX);
    }
    std::vector<int> Hits() const { return {Field::Hits(first), Field::Hits(second), Field::Hits(third)}; }
};

// The life time of 1.5 s outlasts the 0.85 s flown here, so a shot gone at the first check has
// ended by its hit and not by its age.
TEST(ForwardSkills, EachKindStrikesTheEnemiesOfItsRuleAlongTheLane) {
    struct Case {
        const char* kind;
        std::vector<int> hits;
        bool endsAtItsHit;
    } const cases[] = {
        {"test/OneHitOnlyForwardSkill", {1, 0, 0}, true},
        {"test/OneHitPiercing", {1, 1, 1}, false},
        {"test/SimpleOneHitForwardSkill", {1, 1, 1}, false},
        {"test/SimpleOneTargetSkill", {1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        Lane w;
        engine::Ptr<SkillBase> shot = w.Shoot(c.kind);
        // At 10 m/s the shot is about 3.5 m along, past the first enemy at 2 m.
        w.f.Advance(0.35f);
        EXPECT_EQ(static_cast<bool>(shot), !c.endsAtItsHit) << c.kind;
        // Now about 8.5 m, beyond the third enemy at 6 m, so the counts are final for the whole
        // lane.
        w.f.Advance(0.5f);
        EXPECT_EQ(w.Hits(), c.hits) << c.kind;
        EXPECT_EQ(Field::Hits(w.stranger), 0) << c.kind;
        EXPECT_EQ(w.ally.LifePoints.Get(), 1000) << c.kind;
    }
}

TEST(ForwardSkills, ThePiercingProjectileStrikesAFighterTouchedTwiceOnlyOnce) {
    Lane w;
    engine::Ptr<SkillBase> shot = w.Shoot(Of(Kind::SimpleOneHitForwardSkill));
    w.f.Advance(0.3f);
    ASSERT_EQ(Field::Hits(w.first), 1);
    // The first enemy steps in front of it again.
    w.first.transform().SetPosition({7.f, 0.f, 0.f});
    // The flight goes from about 3 m to 9 m and so passes the first enemy again at 7 m; a second
    // strike would make its count 2.
    w.f.Advance(0.6f);
    EXPECT_EQ(w.Hits(), (std::vector<int>{1, 1, 1}));
}

TEST(ForwardSkills, ALaunchedProjectileEndsOnAWallWithoutHarm) {
    for (const char* kind : {"test/OneHitOnlyForwardSkill", "test/SimpleOneHitForwardSkill", "test/SimpleOneTargetSkill"}) {
        Lane w;
        // The wall spans 0.9 to 1.1 m, in front of the first enemy at 2 m. The 0.8 s flown is less
        // than the life time, so only the wall can account for the missing shot.
        w.f.Wall({1.f, 0.f, 0.f}, {0.2f, 3.f, 3.f});
        engine::Ptr<SkillBase> shot = w.Shoot(kind);
        w.f.Advance(0.8f);
        EXPECT_FALSE(shot) << kind;
        EXPECT_EQ(w.Hits(), (std::vector<int>{0, 0, 0})) << kind;
    }
}

TEST(ForwardSkills, TheOneTargetProjectileKeepsItselfForTheCastersLivingTarget) {
    struct Case {
        const char* name;
        bool target, targetDead;
        std::vector<int> hits;
    } const cases[] = {
        {"aimed at the third: passes the others", true, false, {0, 0, 1}},
        {"a dead target: the first enemy touched, no other", true, true, {1, 0, 0}},
        {"no target: the first enemy touched, no other", false, false, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Lane w;
        if (c.target) {
            AttackSystem& attack = *w.caster.Player->AttackSystem;
            attack.CurrentTarget = &w.third.gameObject();
            attack.CurrentTargetStats = &w.third;
            if (c.targetDead) {
                w.third.Dead();
                // The life is put back to full so that Hits starts from 0 for the dead target as
                // for the others.
                w.third.LifePoints = 1000;
            }
        }
        w.Shoot(Of(Kind::SimpleOneTargetSkill));
        w.f.Advance(0.9f);
        EXPECT_EQ(w.Hits(), c.hits) << c.name;
    }
}

TEST(ForwardSkills, AProjectileWhoseCasterIsDestroyedStrikesNobody) {
    Lane w;
    engine::Ptr<SkillBase> shot = w.Shoot(Of(Kind::SimpleOneHitForwardSkill));
    // One frame lets the shot start while it is still short of the first enemy; the caster is
    // destroyed only then.
    w.f.Frame();
    engine::NetworkServer::Destroy(w.caster.gameObject());
    w.f.Advance(0.8f);
    EXPECT_FALSE(shot);
    EXPECT_EQ(w.Hits(), (std::vector<int>{0, 0, 0}));
}

}  // namespace
