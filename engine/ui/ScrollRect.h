#pragma once
// A scroll view: its content moves inside the viewport when dragged or scrolled with the wheel,
// and stays within it (no content edge comes inside the viewport while there is more to show).

#include "engine/ui/PointerEvents.h"

namespace engine::ui {

class RectTransform;

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IScrollHandler {
public:
    Ptr<RectTransform> Content;
    Ptr<RectTransform> Viewport;  // none: this object
    bool Horizontal = false;
    bool Vertical = true;
    // Canvas units a notch of the wheel moves.
    float ScrollSensitivity = 60.f;

    // 0 the bottom (or left) end, 1 the top (or right) end.
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    void SetVerticalNormalizedPosition(float v);
    // Moves the content by a distance in canvas units, then keeps it in bounds.
    void ScrollBy(Vector2 delta);
    void ClampContent();
    bool IsDragging() const { return dragging_; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    RectTransform* ViewportRect() const;
    bool dragging_ = false;
};

}  // namespace engine::ui
