#pragma once
// Colours as the game writes them: red, green, blue and opacity from 0 to 1, in the display's
// (sRGB) space. Shared by the renderer, the interface and the game's presentation.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    // 0xRRGGBB written in code: Color::Hex(0x2b3a55).
    static constexpr Color Hex(std::uint32_t rgb, float alpha = 1.f) {
        return Color(static_cast<float>((rgb >> 16) & 0xFF) / 255.f, static_cast<float>((rgb >> 8) & 0xFF) / 255.f,
                     static_cast<float>(rgb & 0xFF) / 255.f, alpha);
    }
    constexpr Color WithAlpha(float alpha) const { return Color(r, g, b, alpha); }
    Vector4 ToVector() const { return Vector4(r, g, b, a); }
    // Packed as the draw lists and vertex buffers want it: 0xAABBGGRR (red in the lowest byte).
    std::uint32_t ToAbgr8() const;

    static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color Black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }
    static constexpr Color Red() { return {1.f, 0.f, 0.f, 1.f}; }
    static constexpr Color Green() { return {0.f, 1.f, 0.f, 1.f}; }
    static constexpr Color Blue() { return {0.f, 0.f, 1.f, 1.f}; }
    static constexpr Color Yellow() { return {1.f, 0.92f, 0.016f, 1.f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.f}; }

    friend constexpr bool operator==(const Color&, const Color&) = default;
};

// Component-wise blend from a (t = 0) to b (t = 1); t is clamped to 0..1.
Color Lerp(const Color& a, const Color& b, float t);
// Multiplies every channel, opacity included.
Color operator*(const Color& a, const Color& b);

}  // namespace engine
