#pragma once
// The game's look, read from assets/ui/style.json at start: the palette and corner radius of the
// theme, the font of each text role, the frames of panels, buttons, fields, toggles and pop-ups,
// and every picture the tables and screens name, painted from recipes of simple shapes. Frames
// and pictures are registered with engine::ui::Sprites, so an image names them like any sprite.

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Color.h"
#include "engine/ui/Painter.h"

namespace StylePack {

// Loads the pack at `path` (the assets' ui/style.json when empty) and installs it; false with
// `error` naming the fault when the file is missing or a recipe is malformed.
bool Load(std::string& error, const std::string& path = {});
// Loads once; later calls only answer whether the pack is installed.
bool EnsureLoaded();
bool Loaded();
std::string DefaultPath();

// The font of a text role ("Title", "Heading", "Button", "Body", "Caption", "Number"); the
// body font for an unknown role.
engine::ui::FontStyle Font(std::string_view role);
// A palette colour by name; white for an unknown name.
engine::ui::Color Color(std::string_view name);
// The pictures the screens name beyond the tables (currencies, cups, medals, stars, floors,
// regions, status icons, aiming markers, frames).
const std::vector<std::string>& ScreenPictures();

}  // namespace StylePack
