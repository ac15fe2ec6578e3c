#pragma once
// Components that draw on a canvas. A graphic also is what the pointer hits: a graphic that is a
// raycast target catches the pointer within its rectangle.

#include "engine/core/Component.h"
#include "engine/ui/Color.h"
#include "engine/ui/Geometry.h"

namespace engine::ui {

class Painter;

// Anything drawn in the interface pass, called in hierarchy order (later draws on top).
class Drawable {
public:
    virtual ~Drawable() = default;
    // `alpha` is the opacity of the canvas groups above.
    virtual void DrawUi(Painter& painter, const Rect& screenRect, float alpha) = 0;
};

class Graphic : public Component, public Drawable {
public:
    Color color = Color::White();
    bool RaycastTarget = true;

    // The colour after the tint of a control that uses this graphic (pressed, disabled, ...).
    Color DrawColor() const;
};

// Clips the drawing of everything under its object to its rectangle, and the pointer too: what
// lies outside is neither seen nor hit (a scroll view's viewport).
class RectMask : public Component {};

}  // namespace engine::ui
