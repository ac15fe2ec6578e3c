/*
 * Channel arithmetic on colours: packing to bytes, blending and multiplying.
 */
#include "engine/core/Color.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Clamping comes first, so a value outside 0..1 can't spill into the neighbouring channel when
// packed. Rounds to nearest: 0.5 gives 127.5, then 128.
std::uint32_t Byte(float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

}  // namespace

std::uint32_t Color::ToAbgr8() const { return (Byte(a) << 24) | (Byte(b) << 16) | (Byte(g) << 8) | Byte(r); }

Color Lerp(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

Color operator*(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

}  // namespace engine
