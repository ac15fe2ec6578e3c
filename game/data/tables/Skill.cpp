#include "game/data/tables/Skill.h"

#include <cmath>
#include <cstdint>
#include <limits>

float Skill::GetSkillDamage(float playerDamage, float playerMagicDamage) const {
    const float percent = 0.01f;
    float magic = static_cast<float>(MagicDamage) * playerMagicDamage;
    magic = magic * percent;
    float physic = static_cast<float>(Damage) * playerDamage;
    physic = physic * percent;
    const float sum = magic + physic;
    const float whole = std::ceil(sum);
    // The whole number is a 32-bit one; keep the conversion defined for any input.
    if (std::isnan(whole)) return 0.f;
    constexpr float kMax = 2147483520.f;  // largest float below 2^31
    if (whole >= kMax) return static_cast<float>(static_cast<std::int32_t>(kMax));
    if (whole <= -kMax) return static_cast<float>(static_cast<std::int32_t>(-kMax));
    return static_cast<float>(static_cast<std::int32_t>(whole));
}
