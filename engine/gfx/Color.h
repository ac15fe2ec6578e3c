#pragma once
// Colours as the game writes them: red, green, blue and opacity from 0 to 1, in the display's
// (sRGB) space. The palette keeps every procedural body, arena and effect in one family of hues.

#include <cstdint>

#include "engine/core/Color.h"

namespace engine {

// Same hue, lighter (amount > 0) or darker (amount < 0), amount in -1..1.
Color Shade(const Color& c, float amount);

namespace palette {
inline constexpr Color Black{0.f, 0.f, 0.f, 1.f};
inline constexpr Color White{1.f, 1.f, 1.f, 1.f};
inline constexpr Color Clear{0.f, 0.f, 0.f, 0.f};

// Characters.
inline constexpr Color Skin = Color::Hex(0xE8B894);
inline constexpr Color SkinDark = Color::Hex(0xA8754F);
inline constexpr Color Steel = Color::Hex(0xB9C3CC);
inline constexpr Color Gold = Color::Hex(0xF2C14E);
inline constexpr Color Wood = Color::Hex(0x8A5A35);
inline constexpr Color Leather = Color::Hex(0x5B3A29);
inline constexpr Color Outline = Color::Hex(0x1B1420);

// Class and team hues.
inline constexpr Color Crimson = Color::Hex(0xD64541);
inline constexpr Color Azure = Color::Hex(0x3D8BD9);
inline constexpr Color Emerald = Color::Hex(0x3FAE5A);
inline constexpr Color Violet = Color::Hex(0x8E5BD6);
inline constexpr Color Amber = Color::Hex(0xF08A24);
inline constexpr Color Teal = Color::Hex(0x2BB3A8);

// Arena.
inline constexpr Color Stone = Color::Hex(0x9A8F84);
inline constexpr Color StoneDark = Color::Hex(0x6E645C);
inline constexpr Color Sand = Color::Hex(0xD9C39A);
inline constexpr Color Grass = Color::Hex(0x6FA84C);
inline constexpr Color Sky = Color::Hex(0x8EC5E8);

// Feedback: damage, heal, critical, life bars.
inline constexpr Color Damage = Color::Hex(0xFF5A4A);
inline constexpr Color Heal = Color::Hex(0x6BE37A);
inline constexpr Color Critical = Color::Hex(0xFFD23F);
inline constexpr Color LifeAlly = Color::Hex(0x4CD964);
inline constexpr Color LifeEnemy = Color::Hex(0xE8453C);
inline constexpr Color BarBack = Color::Hex(0x241C24, 0.85f);
}  // namespace palette

}  // namespace engine
