#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/data/tables/HeroStats.h"
#include "game/data/tables/Skill.h"

namespace {

HeroStats Flat() {
    HeroStats s;
    s.LifePointsMulti = s.AttackPhysicMulti = s.AttackMagicMulti = s.DefPhysicMulti = s.DefMagicMulti = 1.f;
    return s;
}

struct LevelCase {
    const char* Name;
    std::uint16_t Base;
    float Growth;
    float Multi;
    int Level;
    std::uint16_t Life;   // GetLifePoints with these as the life columns
    std::uint16_t Other;  // each of the four other values with these as their columns
};

class LevelValues : public testing::TestWithParam<LevelCase> {};

TEST_P(LevelValues, FollowTheFormulaInSinglePrecision) {
    const LevelCase& c = GetParam();
    HeroStats s = Flat();
    s.LifePoints = s.AttackPhysic = s.AttackMagic = s.DefPhysic = s.DefMagic = c.Base;
    s.GrowthLife = s.GrowthDamage = s.GrowthMagicDamage = s.GrowthDef = s.GrowthMagicDef = c.Growth;
    s.LifePointsMulti = s.AttackPhysicMulti = s.AttackMagicMulti = s.DefPhysicMulti = s.DefMagicMulti = c.Multi;
    EXPECT_EQ(s.GetLifePoints(c.Level), c.Life);
    EXPECT_EQ(s.GetDamagePoints(c.Level), c.Other);
    EXPECT_EQ(s.GetMagicDamagePoints(c.Level), c.Other);
    EXPECT_EQ(s.GetDefPoints(c.Level), c.Other);
    EXPECT_EQ(s.GetMagicDefPoints(c.Level), c.Other);
}

INSTANTIATE_TEST_SUITE_P(
    HeroStats, LevelValues,
    testing::Values(
        // 100 + 10 x 5 = 150 tens of life.
        LevelCase{"LifeInTens", 100, 10.f, 1.f, 5, 1500, 150},
        // ceiling(1.1 x 27.5) = ceiling(30.25) = 31.
        LevelCase{"CeilingOfTheProduct", 20, 2.5f, 1.1f, 3, 303, 31},
        LevelCase{"LevelZeroIsTheBase", 40, 3.f, 1.f, 0, 400, 40},
        // 1.2f x 2.5 rounds to exactly 3 in single precision; worked in double it is just above.
        LevelCase{"ProductRoundsInSinglePrecision", 0, 0.5f, 1.2f, 5, 30, 3},
        // 0.1f x 13 is rounded before the base is added (2.3000002, life 24); a fused
        // multiply-add would land on 2.3 and give 23.
        LevelCase{"GrowthIsRoundedBeforeTheBaseIsAdded", 1, 0.1f, 1.f, 13, 24, 3},
        // (1.15 x 54) x 10 gives life 621; 1.15 x (54 x 10) would round up to 622.
        LevelCase{"MultiplierBeforeTheTimesTen", 0, 1.2f, 1.15f, 45, 621, 63},
        // 7000 x 10 = 70000 would keep 4464 in 16 bits; it stops at the top instead.
        LevelCase{"LifePastSixteenBitsSaturates", 7000, 0.f, 1.f, 1, 65535, 7000},
        LevelCase{"ExactlyTheTopIsKept", 6553, 0.5f, 1.f, 1, 65535, 6554},
        LevelCase{"NegativeGrowthStopsAtZero", 10, -20.f, 1.f, 1, 0, 0},
        LevelCase{"HugeMultiplierSaturatesEveryValue", 1000, 0.f, 100.f, 1, 65535, 65535}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(HeroStats, LifeIsMultipliedBeforeTheTimesTenAndTheCeiling) {
    HeroStats s = Flat();
    s.LifePoints = 33;
    s.GrowthLife = 0.f;
    s.LifePointsMulti = 1.05f;  // 34.65 x 10 = 346.5 -> 347; a ceiling before the x 10 would give 350
    EXPECT_EQ(s.GetLifePoints(7), 347);
}

TEST(HeroStats, WideValueReportsWhatSixteenBitsCannotHold) {
    EXPECT_EQ(HeroStats::LevelValue(7000, 0.f, 1.f, 10.f, 1), 70000);
    EXPECT_EQ(HeroStats::LevelValue(10, -20.f, 1.f, 1.f, 1), -10);
}

struct DamageCase {
    const char* Name;
    std::uint16_t Damage;
    std::uint16_t MagicDamage;
    float PlayerDamage;
    float PlayerMagicDamage;
    float Expected;
};

class SkillDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(SkillDamage, IsTheCeilingOfBothShares) {
    const DamageCase& c = GetParam();
    Skill skill;
    skill.Damage = c.Damage;
    skill.MagicDamage = c.MagicDamage;
    EXPECT_EQ(skill.GetSkillDamage(c.PlayerDamage, c.PlayerMagicDamage), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Skill, SkillDamage,
    testing::Values(DamageCase{"PhysicalShare", 150, 0, 41.f, 999.f, 62.f},  // ceiling(61.5)
                    DamageCase{"NoShareDealsNothing", 0, 0, 500.f, 500.f, 0.f},
                    DamageCase{"MagicShare", 0, 120, 999.f, 50.f, 60.f},
                    DamageCase{"BothShares", 100, 50, 33.f, 21.f, 44.f},  // 10.5 + 33 = 43.5
                    DamageCase{"WholeResultStays", 200, 0, 30.f, 0.f, 60.f},
                    // 6.6 + 0.4 is exactly 7 in single precision, just above it in double.
                    DamageCase{"SumInSinglePrecision", 5, 20, 8.f, 33.f, 7.f},
                    // Each share is (percent x attack) x 0.01: taking attack x 0.01 first gives 42,
                    DamageCase{"HundredthOfTheAttackIsNotTakenFirst", 5, 105, 43.f, 37.f, 41.f},
                    // and taking percent x 0.01 first gives 94.
                    DamageCase{"HundredthOfThePercentIsNotTakenFirst", 55, 5, 169.f, 1.f, 93.f},
                    DamageCase{"EnormousAttackStaysA32BitWhole", 65535, 65535, 3.0e38f, 3.0e38f,
                               2147483520.f}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
