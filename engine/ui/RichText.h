#pragma once
// Rich-text tags kept inside label texts: <color=red>..</color> (a name or #RRGGBB[AA]),
// <b>..</b>, <i>..</i> and <size=N>..</size>. A tag that is not one of these, or a closing tag
// without its opening, stays in the text as written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Color.h"

namespace engine::ui {

struct TextRun {
    std::string Text;
    std::optional<Color> TextColor;  // none: the label's colour
    bool Bold = false;
    bool Italic = false;
    float Size = 0.f;  // 0: the label's size
};

std::vector<TextRun> ParseRichText(std::string_view text);
// The text as the player reads it, tags removed.
std::string StripRichText(std::string_view text);

}  // namespace engine::ui
