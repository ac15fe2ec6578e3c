/*
 * Pure calculations over numbers and records: prices and durations come from the level, and every
 * conversion from floating point goes through one clamp. The start check reads the user's record
 * and changes nothing in it, so paying and storing the start are left to the caller.
 */
#include "game/heroes/TrainingRules.h"

#include <cmath>
#include <limits>

#include "game/data/records/DataUser.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/tables/Hero.h"

namespace TrainingRules {

// Level 10 gives 10^1.15 = 14.125, times 5 = 70.6, so 70. Level 0 gives 0, and so does a negative
// level, whose power is NaN.
int Price(int level) {
    const float power = std::pow(static_cast<float>(level), 1.15f);
    return ClampToInt(static_cast<double>(5.f * power));
}

// Multiplied as double, so a large product reaches the clamp instead of overflowing int. Level 10
// gives 70 x 10 = 700 seconds.
int Seconds(int level) { return ClampToInt(static_cast<double>(Price(level)) * level); }

int ClampToInt(double value) {
    // NaN fails both comparisons below, and casting it or an out-of-range double to int is
    // undefined, so all three tests must come before the cast.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

int ForceEndPrice(double leftSeconds, int storedSeconds, int price) {
    const float p = static_cast<float>(price);
    const int full = ClampToInt(static_cast<double>(p + p * 0.5f));
    double v = 0.0;
    // With 350 of 700 seconds left and price 70, full is 105 and the result 52.5, so 52. A stored
    // length of 0 leaves v at 0 and avoids the division.
    if (storedSeconds > 0) v = leftSeconds / static_cast<double>(storedSeconds) * full;
    if (!std::isfinite(v) || v <= 0.0) return 1;
    return ClampToInt(v);
}

std::string StoreMoment(engine::DateTime moment) { return moment.ToBinaryText(); }

std::optional<engine::DateTime> ReadMoment(const std::string& text) { return engine::DateTime::FromBinaryText(text); }

StartCheck CheckStart(DataUser& user, int heroIndex, int price, int maxLevel) {
    if (user.GetTrainingHero() >= 0) return StartCheck::OtherHeroTraining;
    const HeroUnlocked* hero = user.GetHeroUnlocked(heroIndex);
    if (!hero) return StartCheck::NotOwned;
    if (hero->Level >= maxLevel) return StartCheck::MaxLevel;
    if (user.Diamonds < price) return StartCheck::NoDiamonds;
    if (user.Energy <= 0) return StartCheck::NoEnergy;
    return StartCheck::Allowed;
}

std::optional<ScareCrowSpot> SpotFor(HeroStats::HeroClass heroClass) {
    using C = HeroStats::HeroClass;
    switch (heroClass) {
        case C::NPC: case C::Enemy: return ScareCrowSpot::Stay;
        case C::Knight: case C::Defender: case C::Rogue: return ScareCrowSpot::Melee;
        case C::Archer: case C::BlackMage: case C::WhiteMage: case C::Druid: case C::Shaman: case C::Priest:
        case C::Alchemist: return ScareCrowSpot::Range;
    }
    // The switch has no default; a number cast to the enum that matches no case ends here.
    return std::nullopt;
}

FiveValues BaseValues(const HeroStats& stats, int level) {
    return {stats.GetLifePoints(level), stats.GetDamagePoints(level), stats.GetMagicDamagePoints(level),
            stats.GetDefPoints(level), stats.GetMagicDefPoints(level)};
}

std::optional<FiveValues> ShownValues(const HeroDB& db, const DataUser& user, const HeroUnlocked& hero) {
    auto r = StatPreview(db, user).WithoutEquipment(hero);
    if (!r) return std::nullopt;
    return r->Values;
}

}  // namespace TrainingRules
