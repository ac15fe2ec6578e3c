#pragma once
// Placement of an interface object inside its parent's rectangle: anchors (fractions of the
// parent), a pivot, an offset from the anchors and a size added to the anchored span, all in
// canvas units. The object's own Transform keeps its scale, so scale tweens of the 3D layer
// also grow and shrink interface objects (about their pivot).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Geometry.h"

namespace engine::ui {

class Canvas;

// Maps a point of an object's layout frame (canvas units) to screen pixels, per axis.
struct LayoutFrame {
    Vector2 Scale{1.f, 1.f};
    Vector2 Offset{0.f, 0.f};
    Vector2 Apply(Vector2 p) const { return Offset + Scale * p; }
    Rect Apply(const Rect& r) const {
        return Rect::MinMax(Apply(r.Min()), Apply(r.Max()));
    }
};

class RectTransform : public Component {
public:
    Vector2 AnchorMin{0.5f, 0.5f};
    Vector2 AnchorMax{0.5f, 0.5f};
    Vector2 Pivot{0.5f, 0.5f};
    Vector2 AnchoredPosition{0.f, 0.f};
    Vector2 SizeDelta{100.f, 100.f};

    // Fills the parent, inset by the given margins (canvas units).
    void Stretch(float left = 0.f, float bottom = 0.f, float right = 0.f, float top = 0.f);
    // Fixed size at an anchor point of the parent; the pivot sits on that point.
    void Place(Vector2 anchor, Vector2 size, Vector2 offset = {0.f, 0.f});
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsets(Vector2 offsetMin, Vector2 offsetMax);

    // The rectangle in the parent's layout frame (canvas units) and in screen pixels.
    Rect LocalRect() const;
    Rect ScreenRect() const;
    // Size in canvas units (before scales).
    Vector2 Size() const { return LocalRect().Size(); }
    LayoutFrame Frame() const;

    // The root canvas that places this object; null when it sits under none.
    Canvas* RootCanvas() const;

private:
    void Compute(Rect& layout, LayoutFrame& frame) const;
};

// The rect component of an object, added when it has none.
RectTransform& RectOf(GameObject& g);

}  // namespace engine::ui
