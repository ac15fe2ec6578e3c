#pragma once
// What a forge upgrade adds to one flat stat of a weapon or accessory: the whole-number product
// stat x level first, then x 0.15 and the ceiling, in single precision. The battle's equipment
// bonus and the hero screens' preview both use this one rule.

#include <cmath>
#include <cstdint>

// A bonus beyond the 32-bit range (a damaged level) saturates instead of overflowing.
inline std::int32_t UpgradeBonus(std::int32_t stat, int level) {
    const float product = static_cast<float>(static_cast<long long>(stat) * level);
    const float bonus = std::ceil(product * 0.15f);
    if (bonus >= 2147483648.f) return INT32_MAX;
    if (bonus <= -2147483648.f) return INT32_MIN;
    return static_cast<std::int32_t>(bonus);
}
