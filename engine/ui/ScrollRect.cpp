/*
 * Moves a content rectangle behind a viewport by changing its AnchoredPosition. Dragging and the
 * wheel both end in ScrollBy, which drops the locked axes, moves the content and calls
 * ClampContent to pull it back in bounds. The normalized position is not stored but worked out
 * from the two rectangles, so it follows changes in content size. Y grows upwards here: the top
 * edge is YMax.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* ScrollRect::ViewportRect() const {
    if (RectTransform* v = Viewport.get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

// The content's rectangle in the viewport's layout frame.
static Rect ContentInViewport(const RectTransform& content, const RectTransform& viewport) {
    // A direct child already has its rectangle in the viewport's frame. Deeper content goes
    // through the screen: with offset 100 and scale 2, screen x 300 becomes (300 - 100) / 2 = 100.
    if (content.gameObject().Parent() == &viewport.gameObject()) return content.LocalRect();
    LayoutFrame vf = viewport.Frame();
    Rect screen = content.ScreenRect();
    Vector2 inv(vf.Scale.x != 0.f ? 1.f / vf.Scale.x : 0.f, vf.Scale.y != 0.f ? 1.f / vf.Scale.y : 0.f);
    return Rect::MinMax((screen.Min() - vf.Offset) * inv, (screen.Max() - vf.Offset) * inv);
}

void ScrollRect::ClampContent() {
    RectTransform* content = Content.get();
    RectTransform* viewport = ViewportRect();
    if (!content || !viewport) return;
    Rect v = viewport->LocalRect();
    Rect c = ContentInViewport(*content, *viewport);
    Vector2 shift{0.f, 0.f};
    // Content that does not fill the viewport is pinned to the left, and below to the top. Larger
    // content moves only when a gap shows at one edge: with the viewport top at 100 and the
    // content top at 80, it shifts up by 20.
    if (c.width <= v.width) shift.x = v.x - c.x;
    else if (c.x > v.x) shift.x = v.x - c.x;
    else if (c.XMax() < v.XMax()) shift.x = v.XMax() - c.XMax();
    if (c.height <= v.height) shift.y = v.YMax() - c.YMax();
    else if (c.YMax() < v.YMax()) shift.y = v.YMax() - c.YMax();
    else if (c.y > v.y) shift.y = v.y - c.y;
    content->AnchoredPosition += shift;
}

void ScrollRect::ScrollBy(Vector2 delta) {
    RectTransform* content = Content.get();
    if (!content) return;
    if (!Horizontal) delta.x = 0.f;
    if (!Vertical) delta.y = 0.f;
    content->AnchoredPosition += delta;
    ClampContent();
}

Vector2 ScrollRect::NormalizedPosition() const {
    RectTransform* content = Content.get();
    RectTransform* viewport = ViewportRect();
    if (!content || !viewport) return {0.f, 1.f};
    Rect v = viewport->LocalRect();
    Rect c = ContentInViewport(*content, *viewport);
    float rangeX = c.width - v.width, rangeY = c.height - v.height;
    float x = rangeX > 0.f ? std::clamp((v.x - c.x) / rangeX, 0.f, 1.f) : 0.f;
    // With content 300 high, a viewport of 100 and the content top 50 above the viewport's, this
    // is 1 - 50 / 200 = 0.75. Content that fits reads as 1, the top.
    float y = rangeY > 0.f ? std::clamp(1.f - (c.YMax() - v.YMax()) / rangeY, 0.f, 1.f) : 1.f;
    return {x, y};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    RectTransform* content = Content.get();
    RectTransform* viewport = ViewportRect();
    if (!content || !viewport) return;
    Rect v = viewport->LocalRect();
    Rect c = ContentInViewport(*content, *viewport);
    float rangeX = std::max(0.f, c.width - v.width), rangeY = std::max(0.f, c.height - v.height);
    float wantX = v.x - std::clamp(p.x, 0.f, 1.f) * rangeX;
    // The inverse of NormalizedPosition: 0.75 with a range of 200 puts the content top 50 above
    // the viewport top.
    float wantTop = v.YMax() + (1.f - std::clamp(p.y, 0.f, 1.f)) * rangeY;
    content->AnchoredPosition += Vector2(wantX - c.x, wantTop - c.YMax());
    ClampContent();
}

void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({NormalizedPosition().x, v}); }

void ScrollRect::OnBeginDrag(PointerEventData&) { dragging_ = true; }

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* viewport = ViewportRect();
    if (!viewport) return;
    LayoutFrame f = viewport->Frame();
    // The pointer's delta is divided by the viewport's scale so that the content keeps pace with
    // the pointer; a zero scale gives no movement.
    Vector2 d{f.Scale.x != 0.f ? e.Delta.x / f.Scale.x : 0.f, f.Scale.y != 0.f ? e.Delta.y / f.Scale.y : 0.f};
    ScrollBy(d);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    // Wheel up shows what lies above: the content moves down.
    ScrollBy(Vector2(e.ScrollDelta.x, -e.ScrollDelta.y) * ScrollSensitivity);
}

}  // namespace engine::ui
