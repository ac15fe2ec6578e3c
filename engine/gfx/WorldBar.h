#pragma once
// A bar that floats in the arena at its object's position, facing the viewer: life bars over
// heroes, cast bars. Drawn over the scene, sized in metres like the world around it.

#include "engine/core/Component.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/Registry.h"

namespace engine::gfx {

class WorldBar : public Registered<WorldBar, Component> {
public:
    // 0 empty .. 1 full; values outside are drawn clamped.
    float Fill = 1.f;
    Color FillColor = palette::LifeAlly;
    Color BackColor = palette::BarBack;
    Color BorderColor = palette::Outline;
    float Width = 1.2f;   // metres
    float Height = 0.14f;
    // Divides the bar into this many equal chunks with thin marks (0 or 1: none).
    int Segments = 0;
};

}  // namespace engine::gfx
