// The numbers of hero training (price, length, finishing early, the stored start) and its
// checks, on plain values and the small catalogue of HeroKit.
#include <cmath>
#include <limits>

#include "game/heroes/TrainingRules.h"
#include "tests/game/heroes/HeroKit.h"

namespace {

using herotest::Kit;
using T = SkillSlotType::SlotType;

// In each row the length is the price times the level: 11 x 2 = 22 seconds at level 2, 70 x 10 =
// 700 at level 10 and 388 x 44 = 17072 at level 44. A change to the price therefore changes the
// length too.
TEST(TrainingPrice, FollowsTheLevelTableInSinglePrecision) {
    struct Case {
        int level, price, seconds;
    };
    for (const Case& c : {Case{1, 5, 5}, Case{2, 11, 22}, Case{5, 31, 155}, Case{10, 70, 700}, Case{20, 156, 3120},
                          Case{30, 249, 7470}, Case{44, 388, 17072}}) {
        EXPECT_EQ(TrainingRules::Price(c.level), c.price) << "level " << c.level;
        EXPECT_EQ(TrainingRules::Seconds(c.level), c.seconds) << "level " << c.level;
    }
}

// The first three rows agree with price x left / stored x 1.5, cut to a whole number: 70 x 0.5 x
// 1.5 = 52.5 gives 52, 70 x 0.01 x 1.5 = 1.05 gives 1, and 70 x 0.005 x 1.5 = 0.525 gives 0.
TEST(TrainingPrice, FinishingEarlyShrinksWithTheTimeLeft) {
    struct Case {
        const char* name;
        double left;
        int stored, price, expected;
    };
    // Where no sensible share exists, because the time or the stored length is zero or negative or
    // the quotient is not finite, the price is 1. A finite but huge result is held at the largest
    // int, since converting it directly would be undefined.
    const Case cases[] = {
        {"half of a level 10 training", 350.0, 700, 70, 52},
        {"1 % left", 7.0, 700, 70, 1},
        {"0.5 % left costs nothing", 3.5, 700, 70, 0},
        {"nothing left", 0.0, 700, 70, 1},
        {"time run past the end", -20.0, 700, 70, 1},
        {"a stored length of 0", 350.0, 0, 70, 1},
        {"a negative stored length", 350.0, -5, 70, 1},
        {"a quotient that is not a number", std::nan(""), 700, 70, 1},
        {"an endless quotient", std::numeric_limits<double>::infinity(), 700, 70, 1},
        {"a price past the int range", 1e12, 1, 70, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) EXPECT_EQ(TrainingRules::ForceEndPrice(c.left, c.stored, c.price), c.expected) << c.name;
}

TEST(TrainingMoment, IsStoredAsItsDateValueAndReadBackExactly) {
    // A tick count that uses every digit, so a detour through a floating point number would show
    // as a difference. The other two moments cover tiny values and the remaining kinds.
    const engine::DateTime local(638712345678901234, engine::DateTimeKind::Local);
    const engine::DateTime utc(5, engine::DateTimeKind::Utc);
    for (engine::DateTime moment : {local, utc, engine::DateTime::MinValue()}) {
        const std::string text = TrainingRules::StoreMoment(moment);
        // A single decimal number carries both the ticks and the kind, so one preference string is
        // enough.
        EXPECT_EQ(text, std::to_string(moment.ToBinary()));
        auto back = TrainingRules::ReadMoment(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(back->Ticks(), moment.Ticks());
        EXPECT_EQ(back->Kind(), moment.Kind());
    }
    // The whole text must be one decimal number that fits 64 bits. Spaces, trailing letters, a
    // lone sign, hexadecimal and fractions are refused, and so are twenty nines, which exceed the
    // range.
    for (const char* bad : {"", "12a", " 12", "12 ", "0x10", "99999999999999999999", "-", "1.5"})
        EXPECT_FALSE(TrainingRules::ReadMoment(bad).has_value()) << '"' << bad << '"';
}

TEST(ScareCrow, StandsAtTheMeleeSpotForFightersAndTheRangedSpotForTheOthers) {
    using C = HeroStats::HeroClass;
    using S = TrainingRules::ScareCrowSpot;
    // Each class is listed, so changing the spot of any one of them fails here. Stay is a real
    // answer for NPC and Enemy.
    const std::pair<C, S> cases[] = {{C::NPC, S::Stay},       {C::Enemy, S::Stay},     {C::Knight, S::Melee},
                                     {C::Archer, S::Range},   {C::BlackMage, S::Range}, {C::Defender, S::Melee},
                                     {C::WhiteMage, S::Range}, {C::Druid, S::Range},    {C::Rogue, S::Melee},
                                     {C::Shaman, S::Range},   {C::Priest, S::Range},   {C::Alchemist, S::Range}};
    for (auto [heroClass, spot] : cases) EXPECT_EQ(TrainingRules::SpotFor(heroClass), spot) << static_cast<int>(heroClass);
    // 12 is the first value past the twelve classes. Values outside the enum give no spot at all,
    // which callers must tell apart from Stay.
    EXPECT_FALSE(TrainingRules::SpotFor(static_cast<C>(12)).has_value());
    EXPECT_FALSE(TrainingRules::SpotFor(static_cast<C>(-1)).has_value());
}

class TrainingStart : public Kit {
protected:
    // Hero 0 at level 10 with exactly the price in diamonds and a single energy, the least that
    // still allows a start.
    TrainingStart() {
        user->UnlockHero(0, 10, 0, Weapon::WeaponType::Sword, 0);
        user->Diamonds = 70;
        user->Energy = 1;
    }
};

// The faults are added from the last check to the first and the earlier ones stay in place. Each
// new answer therefore has to win over those below it, which fixes the order: other training,
// ownership, level, diamonds, energy.
TEST_F(TrainingStart, IsCheckedInOrderAndAllowedAtEqualDiamondsAndOneEnergy) {
    using S = TrainingRules::StartCheck;
    EXPECT_EQ(TrainingRules::CheckStart(*user, 0, 70), S::Allowed) << "diamonds equal to the price, energy 1";
    user->Energy = 0;
    EXPECT_EQ(TrainingRules::CheckStart(*user, 0, 70), S::NoEnergy);
    user->Diamonds = 69;
    EXPECT_EQ(TrainingRules::CheckStart(*user, 0, 70), S::NoDiamonds) << "diamonds before energy";
    user->UnlockedHeroes[0].Level = 45;
    EXPECT_EQ(TrainingRules::CheckStart(*user, 0, 70), S::MaxLevel) << "the level limit before the purse";
    // Hero 3 was never unlocked, while hero 0 still has every fault set above.
    EXPECT_EQ(TrainingRules::CheckStart(*user, 3, 70), S::NotOwned);
    user->UnlockHero(0, 2, 0, Weapon::WeaponType::Sword, 0);
    // The second record sits at list position 1. The question is still about hero 3, who is not
    // owned, so the answer shows that the search for a running training comes before ownership.
    user->UnlockedHeroes[1].Training = true;
    EXPECT_EQ(TrainingRules::CheckStart(*user, 3, 70), S::OtherHeroTraining) << "one training at a time, first of all";
}

TEST_F(Kit, TrainingGroundShowsBaseTreeAndPassivesButNoEquipment) {
    db.Heroes[0].HeroInitialStats.LifePoints = 30;  // 300 life at any level
    // A strong weapon in the table; none of its 50s may appear in the values below.
    swords.Weapons[0] = herotest::MakeWeapon(50, 50, 50, 50, 50);
    // 5 points of life add 50, so 300 becomes 350.
    Node(T::Life, 5);
    auto shown = TrainingRules::ShownValues(db, *user, hero);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, (FiveValues{350, 20, 10, 8, 6}));
    // The passive adds a tenth to base and tree together: 350 x 1.1 = 385. Applied to the base
    // alone it would give 300 x 1.1 + 50 = 380.
    Node(T::Skill, AddSkill(0.f, true, 0.1f));
    EXPECT_EQ(TrainingRules::ShownValues(db, *user, hero), (FiveValues{385, 20, 10, 8, 6}));
    // The last argument leaves the node locked, so its 4 points of defence must not count.
    Node(T::Defense, 4, false);
    EXPECT_EQ(TrainingRules::ShownValues(db, *user, hero), (FiveValues{385, 20, 10, 8, 6})) << "a locked node adds nothing";
}

}  // namespace
