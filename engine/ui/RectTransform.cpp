/*
 * Resolves anchors, pivot, offsets and size into a rectangle in canvas units plus a frame that
 * maps it to screen pixels. Compute does the work and the public getters return parts of its
 * result. It climbs through the parents on each call and caches nothing, so a changed field takes
 * effect at the next query, at a cost that grows with depth.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    AnchorMin = {0.f, 0.f};
    AnchorMax = {1.f, 1.f};
    // The far margins are negated because the second offset is measured from the upper anchor,
    // where inward is negative.
    SetOffsets({left, bottom}, {-right, -top});
}

void RectTransform::Place(Vector2 anchor, Vector2 size, Vector2 offset) {
    // Sharing one value for anchor and pivot makes matching corners meet: with (1, 1), an offset
    // of (-10, -10) sits 10 units inside the parent's top right.
    AnchorMin = AnchorMax = Pivot = anchor;
    SizeDelta = size;
    AnchoredPosition = offset;
}

Vector2 RectTransform::OffsetMin() const { return AnchoredPosition - SizeDelta * Pivot; }
Vector2 RectTransform::OffsetMax() const { return AnchoredPosition + SizeDelta * (Vector2(1.f) - Pivot); }

void RectTransform::SetOffsets(Vector2 offsetMin, Vector2 offsetMax) {
    // SizeDelta must be set first, as the position is derived from it. Offsets (10, 10) and (-10,
    // -10) with a centred pivot give a SizeDelta of -20 and a position of 0 on each axis.
    SizeDelta = offsetMax - offsetMin;
    AnchoredPosition = offsetMin + SizeDelta * Pivot;
}

void RectTransform::Compute(Rect& layout, LayoutFrame& frame) const {
    const GameObject& g = gameObject();
    Vector2 scale(g.transform().LocalScale().x, g.transform().LocalScale().y);
    const Canvas* canvas = g.GetComponent<Canvas>();
    const RectTransform* parent = g.Parent() ? g.Parent()->GetComponent<RectTransform>() : nullptr;

    // A nested canvas with a RectTransform parent skips this branch and is placed like any other
    // object.
    if (canvas && (canvas->IsRoot() || !parent)) {
        Vector2 screen = Input::ScreenSize();
        float s = canvas->ScaleFactor();
        if (canvas->Mode == RenderMode::WorldSpace) {
            // The layout puts the pivot at the origin, so the projected point used as the frame's
            // offset is where the pivot lands.
            layout = {-SizeDelta.x * Pivot.x, -SizeDelta.y * Pivot.y, SizeDelta.x, SizeDelta.y};
            frame = {};
            const auto& projector = Canvas::GetWorldProjector();
            auto projected = projector ? projector(g.transform().Position(), canvas->WorldCamera.get()) : std::nullopt;
            if (!projected) {
                // Without a projection the rectangle collapses to a point far off the screen.
                frame.Scale = {0.f, 0.f};
                frame.Offset = {-1e6f, -1e6f};
                return;
            }
            float k = projected->PixelsPerMetre * canvas->WorldUnitsPerCanvasUnit;
            frame.Scale = Vector2(k) * scale;
            frame.Offset = projected->Screen;
            return;
        }
        // Dividing by the scale factor gives canvas units: 1920 by 1080 at 1.5 is laid out as 1280
        // by 720.
        layout = {0.f, 0.f, screen.x / s, screen.y / s};
        frame.Scale = {s, s};
        frame.Offset = {0.f, 0.f};
        return;
    }

    Rect parentRect;
    LayoutFrame parentFrame;
    if (parent) {
        parent->Compute(parentRect, parentFrame);
    } else {
        Vector2 screen = Input::ScreenSize();
        parentRect = {0.f, 0.f, screen.x, screen.y};
    }
    Vector2 pmin = parentRect.Min(), psize = parentRect.Size();
    Vector2 amin = pmin + psize * AnchorMin;
    Vector2 amax = pmin + psize * AnchorMax;
    // For a parent 400 wide, anchors at 0.25 and 0.75 span 200, and a SizeDelta of -20 makes the
    // width 180.
    Vector2 size = (amax - amin) + SizeDelta;
    Vector2 pivotPoint = amin + (amax - amin) * Pivot + AnchoredPosition;
    Vector2 min = pivotPoint - size * Pivot;
    layout = {min.x, min.y, size.x, size.y};
    // The object's own scale acts about its pivot, then the parent's frame maps to the screen.
    frame.Scale = parentFrame.Scale * scale;
    // This offset keeps the pivot fixed under scaling: with an identity parent, pivot 100 and
    // scale 2, it is -100, so 100 maps to 100 and 110 to 120.
    frame.Offset = parentFrame.Offset + parentFrame.Scale * (pivotPoint - scale * pivotPoint);
}

Rect RectTransform::LocalRect() const {
    Rect r;
    LayoutFrame f;
    Compute(r, f);
    return r;
}

LayoutFrame RectTransform::Frame() const {
    Rect r;
    LayoutFrame f;
    Compute(r, f);
    return f;
}

Rect RectTransform::ScreenRect() const {
    Rect r;
    LayoutFrame f;
    Compute(r, f);
    return f.Apply(r);
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    for (const GameObject* g = &gameObject(); g; g = g->Parent()) {
        // Later finds replace earlier ones, so the outermost canvas in the unbroken chain of
        // RectTransforms wins.
        if (Canvas* c = g->GetComponent<Canvas>()) found = c;
        if (!g->Parent() || !g->Parent()->GetComponent<RectTransform>()) break;
    }
    return found;
}

RectTransform& RectOf(GameObject& g) {
    // Asking for the rectangle can therefore change the object by adding a component with default
    // placement.
    if (auto* rt = g.GetComponent<RectTransform>()) return *rt;
    return g.AddComponent<RectTransform>();
}

}  // namespace engine::ui
