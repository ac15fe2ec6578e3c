/*
 * Turns a hero type's base stats into 16-bit values for a level. The getters differ only in the
 * fields and the extra factor they hand to LevelValue, which calculates in float and returns a
 * wide integer; Fit16 then clamps that to 0 to 65535.
 */
#include "game/data/tables/HeroStats.h"

#include <cmath>
#include <limits>

namespace {

// Above this the float is far past any 16-bit result; clamping first keeps the cast defined.
constexpr float kWideLimit = 1.0e15f;

std::uint16_t Fit16(long long value) {
    if (value < 0) return 0;
    if (value > std::numeric_limits<std::uint16_t>::max()) return std::numeric_limits<std::uint16_t>::max();
    return static_cast<std::uint16_t>(value);
}

}  // namespace

long long HeroStats::LevelValue(std::uint16_t base, float growth, float multiplier, float extraFactor, int level) {
    const float lvl = static_cast<float>(level);
    float value = growth * lvl;
    value = static_cast<float>(base) + value;
    value = multiplier * value;
    // The factor is applied before the ceiling: base 50, growth 2.5, multiplier 1.5 and factor 10
    // at level 3 give 862.5 and so 863, where rounding up first would give 870.
    value = value * extraFactor;
    value = std::ceil(value);
    // NaN fails both limit comparisons below, so without this test it would reach the cast, which
    // is undefined for it.
    if (std::isnan(value)) return 0;
    if (value > kWideLimit) return static_cast<long long>(kWideLimit);
    if (value < -kWideLimit) return -static_cast<long long>(kWideLimit);
    return static_cast<long long>(value);
}

std::uint16_t HeroStats::GetLifePoints(int level) const {
    return Fit16(LevelValue(LifePoints, GrowthLife, LifePointsMulti, 10.f, level));
}

std::uint16_t HeroStats::GetDamagePoints(int level) const {
    return Fit16(LevelValue(AttackPhysic, GrowthDamage, AttackPhysicMulti, 1.f, level));
}

std::uint16_t HeroStats::GetMagicDamagePoints(int level) const {
    return Fit16(LevelValue(AttackMagic, GrowthMagicDamage, AttackMagicMulti, 1.f, level));
}

std::uint16_t HeroStats::GetDefPoints(int level) const {
    return Fit16(LevelValue(DefPhysic, GrowthDef, DefPhysicMulti, 1.f, level));
}

std::uint16_t HeroStats::GetMagicDefPoints(int level) const {
    return Fit16(LevelValue(DefMagic, GrowthMagicDef, DefMagicMulti, 1.f, level));
}
