/*
 * Draws a stored fraction as a ring or a straight bar, background first and fill on top. Both
 * SetValue forms end in the same clamp, so drawing can rely on a value from 0 to 1.
 */
#include "engine/ui/ProgressBar.h"

#include <algorithm>

#include "engine/ui/Painter.h"

namespace engine::ui {

void ProgressBar::SetValue(float fraction) { value_ = std::clamp(fraction, 0.f, 1.f); }

void ProgressBar::SetValue(float current, float max) { SetValue(max > 0.f ? current / max : 0.f); }

void ProgressBar::DrawUi(Painter& p, const Rect& r, float alpha) {
    Color fill = DrawColor();
    fill.a *= alpha;
    Color back = BackgroundColor;
    back.a *= alpha;
    if (Style == ProgressStyle::Ring) {
        float radius = std::min(r.width, r.height) * 0.5f;
        // A thickness of 0.2 on a radius of 50 gives an inner radius of 40; a thickness of 1 gives
        // 0, which FillArc draws as a pie.
        float inner = radius * (1.f - std::clamp(RingThickness, 0.02f, 1.f));
        p.FillArc(r.Center(), radius, inner, 0.f, 360.f, back);
        // Positive sweeps run counter-clockwise, so clockwise needs a negative one: from 90
        // degrees, a value of 0.25 ends at 0, on the right.
        if (value_ > 0.f) p.FillArc(r.Center(), radius, inner, RingStartDegrees, (Clockwise ? -360.f : 360.f) * value_, fill);
        return;
    }
    bool horizontal = Direction == ProgressDirection::LeftToRight || Direction == ProgressDirection::RightToLeft;
    float radius = Rounded ? std::min(r.width, r.height) * 0.5f : 0.f;
    p.FillRoundedRect(r, radius, back);
    if (value_ <= 0.f) return;
    Rect part = r;
    if (horizontal) {
        part.width = r.width * value_;
        // Moves the part to the far end, so a bar 200 wide at 0.25 fills its last 50 pixels.
        if (Direction == ProgressDirection::RightToLeft) part.x = r.XMax() - part.width;
    } else {
        part.height = r.height * value_;
        if (Direction == ProgressDirection::TopToBottom) part.y = r.YMax() - part.height;
    }
    // The fill keeps the bar's rounded ends by clipping the whole shape instead of shrinking it.
    p.PushClip(part);
    p.FillRoundedRect(r, radius, fill);
    // A light band on the upper half gives the bar some depth.
    Rect shine = r;
    shine.height = r.height * 0.45f;
    shine.y = r.YMax() - shine.height;
    // fill.a already includes alpha, so the band fades with the bar; the clip still in force ends
    // it where the fill ends.
    p.FillRoundedRect(shine, radius * 0.6f, Color{1.f, 1.f, 1.f, 0.18f * fill.a});
    p.PopClip();
}

}  // namespace engine::ui
