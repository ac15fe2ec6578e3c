// The synchronised fields of a fighter: the k-th one owns dirty bit k, and a fresh fighter
// starts able to act.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "game/battle/Stats.h"

namespace {

// Checks the fighter's synchronised fields without a network: which dirty bit a change raises,
// what a new fighter starts with, and how the flags combine into permission to act. A FieldCase
// pairs a bit with a setter, and the test applies the setters in turn to one fighter, clearing the
// mask in between. The gate test works the other way round, giving each row a fighter of its own.
// The bit numbers are part of the wire format, so adding or moving a field means updating the
// table in step with it.
struct FieldCase {
    int bit;
    std::string name;
    std::function<void(Stats&)> change;
};

TEST(StatsFields, EachFieldOwnsTheBitOfItsWirePosition) {
    // Each setter must write something other than the fresh value, since assigning the held value
    // raises no bit. That is why the flags that start true, such as CanMove and CanAttack, are set
    // to false here.
    const FieldCase cases[] = {
        {0, "HeroName", [](Stats& s) { s.HeroName = engine::String("Knight"); }},
        {1, "HeroLevel", [](Stats& s) { s.HeroLevel = 3; }},
        {2, "HeroTeam", [](Stats& s) { s.HeroTeam = 2; }},
        {3, "IsHealer", [](Stats& s) { s.IsHealer = true; }},
        {4, "HeroType", [](Stats& s) { s.HeroType = HeroStats::HeroClass::Knight; }},
        {5, "AggroLevel", [](Stats& s) { s.AggroLevel = 1; }},
        {6, "IsDead", [](Stats& s) { s.IsDead = true; }},
        {7, "Stunned", [](Stats& s) { s.Stunned = true; }},
        {8, "OnPolymorph", [](Stats& s) { s.OnPolymorph = true; }},
        {9, "Poisoned", [](Stats& s) { s.Poisoned = true; }},
        {10, "Bleeding", [](Stats& s) { s.Bleeding = true; }},
        {11, "CanMove", [](Stats& s) { s.CanMove = false; }},
        {12, "Feared", [](Stats& s) { s.Feared = true; }},
        {13, "CanControl", [](Stats& s) { s.CanControl = false; }},
        {14, "CanSendOrders", [](Stats& s) { s.CanSendOrders = false; }},
        {15, "CanAttack", [](Stats& s) { s.CanAttack = false; }},
        {16, "CanSkill", [](Stats& s) { s.CanSkill = false; }},
        {17, "StunImmunity", [](Stats& s) { s.StunImmunity = true; }},
        {18, "PolymorphImmunity", [](Stats& s) { s.PolymorphImmunity = true; }},
        {19, "DamageImmunity", [](Stats& s) { s.DamageImmunity = true; }},
        {20, "DontMovementImmunity", [](Stats& s) { s.DontMovementImmunity = true; }},
        {21, "FearImmunity", [](Stats& s) { s.FearImmunity = true; }},
        {22, "CanRevive", [](Stats& s) { s.CanRevive = true; }},
        {23, "Invisibility", [](Stats& s) { s.Invisibility = true; }},
        {24, "LifePoints", [](Stats& s) { s.LifePoints = 10; }},
        {25, "MaxLifePoints", [](Stats& s) { s.MaxLifePoints = 10; }},
        {26, "AttackPhysic", [](Stats& s) { s.AttackPhysic = 1; }},
        {27, "AttackMagic", [](Stats& s) { s.AttackMagic = 1; }},
        {28, "DefPhysic", [](Stats& s) { s.DefPhysic = 1; }},
        {29, "DefMagic", [](Stats& s) { s.DefMagic = 1; }},
        {30, "Speed", [](Stats& s) { s.Speed = 1; }},
        {31, "SpeedChange", [](Stats& s) { s.SpeedChange = -1; }},
        {32, "AttackSpeed", [](Stats& s) { s.AttackSpeed = 1.f; }},
        {33, "AttackDistance", [](Stats& s) { s.AttackDistance = 1.f; }},
        {34, "PhysicReduction", [](Stats& s) { s.PhysicReduction = 0.5f; }},
        {35, "MagicReduction", [](Stats& s) { s.MagicReduction = 0.5f; }},
        {36, "TempAttackPhysic", [](Stats& s) { s.TempAttackPhysic = 1; }},
        {37, "TempAttackMagic", [](Stats& s) { s.TempAttackMagic = 1; }},
        {38, "TempDefPhysic", [](Stats& s) { s.TempDefPhysic = 1; }},
        {39, "TempDefMagic", [](Stats& s) { s.TempDefMagic = 1; }},
        {40, "HealReduction", [](Stats& s) { s.HealReduction = true; }},
        {41, "AttackSpeedPlus", [](Stats& s) { s.AttackSpeedPlus = 1; }},
        {42, "CooldownReductionTime", [](Stats& s) { s.CooldownReductionTime = 1.f; }},
        {43, "CastReductionTime", [](Stats& s) { s.CastReductionTime = 1.f; }},
        {44, "IsASummonIa", [](Stats& s) { s.IsASummonIa = true; }},
    };
    engine::test::World w;
    auto& stats = w.Spawn<Stats>();
    // A field missing from the table stops the test here, so a new field cannot go unchecked. It
    // also stops when the table has a row too many.
    ASSERT_EQ(stats.SyncVars().size(), std::size(cases));
    for (const auto& c : cases) {
        // Only the mask is cleared; the values of earlier rows stay. Without this the bits would
        // pile up, and the second row would read 3 instead of 2.
        stats.ClearDirty();
        c.change(stats);
        // The whole mask is compared, so a setter that also touches a neighbouring field fails
        // too. The shift needs a 64-bit one because the bits run up to 44, past the width of an
        // int.
        EXPECT_EQ(stats.SyncVarDirtyBits(), 1ull << c.bit) << c.name;
    }
}

TEST(StatsFields, AFreshFighterMayActAndWaitsSixSecondsToRevive) {
    engine::test::World w;
    auto& stats = w.Spawn<Stats>();
    EXPECT_TRUE(stats.CanControl && stats.CanSendOrders && stats.CanAttack && stats.CanSkill && stats.CanMove);
    EXPECT_FALSE(stats.IsDead || stats.Stunned || stats.IsHealer);
    // The time and the percentage are plain members outside the table of synchronised fields, so
    // they are checked here on their own.
    EXPECT_EQ(stats._reviveTime, 6.f);
    EXPECT_EQ(stats._lifePercent, 100.f);
}

TEST(StatsFields, GatesFollowTheStatusFlags) {
    struct Case {
        std::string name;
        std::function<void(Stats&)> set;
        // The expected answers stand in the order skill, attack, move, which is also the order of
        // the checks in the loop.
        bool skill, attack, move;
    };
    // Polymorph and fear stop skills and attacks but leave movement open. Stun, death and a lost
    // CanControl close all three gates, while CanMove, CanAttack and CanSkill each close just
    // their own.
    const Case cases[] = {
        {"free", [](Stats&) {}, true, true, true},
        {"polymorphed", [](Stats& s) { s.OnPolymorph = true; }, false, false, true},
        {"feared", [](Stats& s) { s.Feared = true; }, false, false, true},
        {"stunned", [](Stats& s) { s.Stunned = true; }, false, false, false},
        {"dead", [](Stats& s) { s.IsDead = true; }, false, false, false},
        {"busy", [](Stats& s) { s.CanControl = false; }, false, false, false},
        {"rooted", [](Stats& s) { s.CanMove = false; }, true, true, false},
        {"swinging", [](Stats& s) { s.CanAttack = false; }, true, false, true},
        {"silenced", [](Stats& s) { s.CanSkill = false; }, false, true, true},
    };
    for (const auto& c : cases) {
        // The setters only switch a state on or off and never undo it, so a shared fighter would
        // carry one row's state into the next.
        engine::test::World w;
        auto& stats = w.Spawn<Stats>();
        c.set(stats);
        EXPECT_EQ(stats.CanLaunchSkill(), c.skill) << c.name;
        EXPECT_EQ(stats.CanLaunchAttack(), c.attack) << c.name;
        EXPECT_EQ(stats.CanMoveToPosition(), c.move) << c.name;
    }
}

}  // namespace
