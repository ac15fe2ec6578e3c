#pragma once
// Colours of the interface: linear 0..1 channels with opacity, as the screens set them.

#include <cstdint>

#include "engine/core/Color.h"
#include <optional>
#include <string_view>

namespace engine::ui {

using engine::Color;
using engine::Lerp;

// A colour written in rich text: a name ("red", "green", "white", "yellow", "orange", ...) or
// "#RRGGBB" / "#RRGGBBAA". None for anything else.
std::optional<Color> ParseColor(std::string_view text);

}  // namespace engine::ui
