#pragma once
// Fighting arithmetic that cannot wrap: every float cut or ceiling goes to an integer through
// one NaN-safe, saturating conversion, and 16-bit sums are computed wide and clamped, so a
// huge hit or buff can never wrap a value round (a dead fighter back to full life).

#include <cmath>
#include <cstdint>
#include <limits>

namespace battle {

// The largest life a fighter may have.
inline constexpr std::int32_t kLifeCap = 32720;

// A wide integer clamped into I's range.
template <class I>
constexpr I Clamp(long long v) {
    constexpr long long lo = std::numeric_limits<I>::min();
    constexpr long long hi = std::numeric_limits<I>::max();
    return static_cast<I>(v < lo ? lo : (v > hi ? hi : v));
}

// v cut toward zero into I's range; NaN gives 0, infinities the range's ends.
template <class I>
I Cut(float v) {
    if (std::isnan(v)) return 0;
    constexpr float lo = static_cast<float>(std::numeric_limits<I>::min());
    constexpr float hi = static_cast<float>(std::numeric_limits<I>::max());
    if (v <= lo) return std::numeric_limits<I>::min();
    if (v >= hi) return std::numeric_limits<I>::max();
    return static_cast<I>(std::trunc(v));
}

// The ceiling of v into I's range, NaN-safe as Cut.
template <class I>
I Ceil(float v) {
    return Cut<I>(std::ceil(v));
}

// v as a float when it is a number, 0 when it is NaN.
inline float Finite(float v) { return std::isnan(v) ? 0.f : v; }

}  // namespace battle
