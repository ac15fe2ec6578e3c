#pragma once
// What a forge upgrade adds to one flat stat of a weapon or accessory: the whole-number product
// stat x level first, then x 0.15 and the ceiling, in single precision. The battle's equipment
// bonus and the hero screens' preview both use this one rule.

#include <cmath>
#include <cstdint>

inline std::int32_t UpgradeBonus(std::int32_t stat, int level) {
    const float product = static_cast<float>(static_cast<long long>(stat) * level);
    return static_cast<std::int32_t>(std::ceil(product * 0.15f));
}
