/*
 * Blends colour channels towards white or scales them towards black, keeping opacity: 0.2 becomes
 * 0.6 at amount 0.5 and 0.1 at -0.5.
 */
#include "engine/gfx/Color.h"

#include <algorithm>
#include <cmath>

namespace engine {
Color Shade(const Color& c, float amount) {
    amount = std::clamp(amount, -1.f, 1.f);
    if (amount >= 0.f) return Color(c.r + (1.f - c.r) * amount, c.g + (1.f - c.g) * amount, c.b + (1.f - c.b) * amount, c.a);
    float k = 1.f + amount;
    return Color(c.r * k, c.g * k, c.b * k, c.a);
}

}  // namespace engine
