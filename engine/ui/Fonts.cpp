#include "engine/ui/Fonts.h"

#include <imgui.h>

#include "engine/gfx/Fonts.h"

namespace engine::ui {

// The interface draws with the renderer's faces, so one atlas serves both.
bool Fonts::Load() { return gfx::Fonts::Ensure(); }
bool Fonts::Loaded() { return gfx::Fonts::Loaded(); }
void Fonts::Unload() { gfx::Fonts::Reset(); }

void* Fonts::Pick(bool bold, float pixels) {
    if (!gfx::Fonts::Loaded()) return nullptr;
    return gfx::Fonts::Get(bold ? gfx::FontStyle::Bold : gfx::FontStyle::Regular, pixels);
}

}  // namespace engine::ui
