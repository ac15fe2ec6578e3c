#pragma once
// Colours of the interface: linear 0..1 channels with opacity, as the screens set them.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine::ui {

struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.f) : r(red), g(green), b(blue), a(alpha) {}

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;

    static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color Black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }
    static constexpr Color Red() { return {1.f, 0.f, 0.f, 1.f}; }
    static constexpr Color Green() { return {0.f, 1.f, 0.f, 1.f}; }
    static constexpr Color Blue() { return {0.f, 0.f, 1.f, 1.f}; }
    static constexpr Color Yellow() { return {1.f, 0.92f, 0.016f, 1.f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.f}; }

    // 0xRRGGBB or 0xRRGGBBAA forms written in code: Color::Hex(0x2b3a55).
    static constexpr Color Hex(std::uint32_t rgb, float alpha = 1.f) {
        return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, alpha};
    }

    // Packed for drawing: 8 bits a channel, red in the lowest byte.
    std::uint32_t ToAbgr8() const;
};

Color Lerp(const Color& a, const Color& b, float t);

// A colour written in rich text: a name ("red", "green", "white", "yellow", "orange", ...) or
// "#RRGGBB" / "#RRGGBBAA". None for anything else.
std::optional<Color> ParseColor(std::string_view text);

}  // namespace engine::ui
