#pragma once
// Text that floats in the arena at its object's position and always faces the viewer: damage
// and heal numbers, names over heads. It is drawn over the scene, its size shrinking with
// distance like the world around it, with a dark outline so it reads on any ground.

#include <string>

#include "engine/core/Component.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/Registry.h"

namespace engine::gfx {

class WorldText : public Registered<WorldText, Component> {
public:
    std::string Text;
    Color TextColor = palette::White;
    Color OutlineColor = palette::Outline;
    // Height of the letters in metres at the object's position.
    float Size = 0.5f;
    bool Bold = true;
    // Never smaller or larger than this on screen (pixels of a 720-line screen).
    float MinPixels = 12.f;
    float MaxPixels = 96.f;
};

}  // namespace engine::gfx
