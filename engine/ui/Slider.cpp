/*
 * Holds a number within limits and draws it as a bar with an optional handle. Pointer presses and
 * drags become a value in SetFromPointer, and both they and code end in Set, which limits the
 * value and raises the event. Drawing reads the value back through NormalizedValue.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Painter.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    // Ordering the limits lets MinValue exceed MaxValue for a reversed bar: with 10 to 0, the
    // value 2 is drawn at (2 - 10) / (0 - 10) = 0.8.
    float lo = std::min(MinValue, MaxValue), hi = std::max(MinValue, MaxValue);
    v = std::clamp(v, lo, hi);
    if (WholeNumbers) v = std::round(v);
    // Compared after rounding, so a drag within one whole step raises no event.
    if (v == value_) return;
    value_ = v;
    if (notify) onValueChanged.Invoke(v);
}

float Slider::NormalizedValue() const {
    if (MaxValue == MinValue) return 0.f;
    return std::clamp((value_ - MinValue) / (MaxValue - MinValue), 0.f, 1.f);
}

void Slider::SetFromPointer(Vector2 screen) {
    if (!IsInteractable()) return;
    Rect r = RectOf(gameObject()).ScreenRect();
    if (r.width <= 0.f) return;
    // A pointer at 150 on a bar from 100 to 300 gives 0.25, or 2.5 on a 0 to 10 range, which
    // WholeNumbers rounds to 3.
    float t = std::clamp((screen.x - r.x) / r.width, 0.f, 1.f);
    SetValue(MinValue + (MaxValue - MinValue) * t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    SetFromPointer(e.Position);
}
void Slider::OnBeginDrag(PointerEventData& e) { SetFromPointer(e.Position); }
void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e.Position); }

void Slider::DrawUi(Painter& p, const Rect& r, float alpha) {
    Color tint = CurrentTint();
    auto a = [&](Color c) {
        c = c * tint;
        c.a *= alpha;
        return c;
    };
    Rect track{r.x, r.Center().y - r.height * 0.2f, r.width, r.height * 0.4f};
    float radius = track.height * 0.5f;
    p.FillRoundedRect(track, radius, a(TrackColor));
    Rect fill = track;
    fill.width = track.width * NormalizedValue();
    if (fill.width > 0.f) p.FillRoundedRect(fill, radius, a(FillColor));
    if (ShowHandle) {
        // The centre sits on the end of the fill, so at either limit half the handle lies beyond
        // the track.
        Vector2 c{track.x + fill.width, r.Center().y};
        p.FillCircle(c, r.height * 0.45f, a(HandleColor));
        p.StrokeCircle(c, r.height * 0.45f, std::max(1.f, r.height * 0.06f), a(Color{0.f, 0.f, 0.f, 0.35f}));
    }
}

}  // namespace engine::ui
