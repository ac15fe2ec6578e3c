/*
 * Reads a colour from text by stripping quotes, then trying hex digits after a '#', then looking
 * the word up in a table of names.
 */
#include "engine/ui/Color.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Hex.h"

namespace engine::ui {
namespace {

struct Named {
    const char* name;
    Color color;
};

constexpr Named kNamed[] = {
    {"black", Color::Hex(0x000000)},   {"blue", Color::Hex(0x0000ff)},    {"brown", Color::Hex(0xa52a2a)},
    {"cyan", Color::Hex(0x00ffff)},    {"darkblue", Color::Hex(0x0000a0)}, {"gray", Color::Hex(0x808080)},
    {"grey", Color::Hex(0x808080)},    {"green", Color::Hex(0x00ff00)},   {"lightblue", Color::Hex(0xadd8e6)},
    {"lime", Color::Hex(0x00ff00)},    {"magenta", Color::Hex(0xff00ff)}, {"maroon", Color::Hex(0x800000)},
    {"navy", Color::Hex(0x000080)},    {"olive", Color::Hex(0x808000)},   {"orange", Color::Hex(0xffa500)},
    {"purple", Color::Hex(0x800080)},  {"red", Color::Hex(0xff0000)},     {"silver", Color::Hex(0xc0c0c0)},
    {"teal", Color::Hex(0x008080)},    {"white", Color::Hex(0xffffff)},   {"yellow", Color::Hex(0xffff00)},
};

}  // namespace

std::optional<Color> ParseColor(std::string_view text) {
    // The size test keeps a lone quote character from counting as both ends of a pair.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    if (!text.empty() && text.front() == '#') {
        std::string_view hex = text.substr(1);
        // Only lengths 6 and 8 pass, so hex[i + 1] below stays within the text.
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Opacity keeps this 1 when only six digits are given.
        float ch[4] = {1.f, 1.f, 1.f, 1.f};
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // In "#ff8000" the second pair is 8 and 0, so green is 128 / 255, about 0.502.
            ch[i / 2] = (hi * 16 + lo) / 255.f;
        }
        return Color{ch[0], ch[1], ch[2], ch[3]};
    }
    std::string lower(text);
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& n : kNamed)
        if (lower == n.name) return n.color;
    return std::nullopt;
}

}  // namespace engine::ui
