#pragma once
// A bar that shows a fraction: straight (a life bar) or a ring (a fill warning, a cool-down).

#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class ProgressStyle { Straight, Ring };
enum class ProgressDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class ProgressBar : public Graphic {
public:
    ProgressStyle Style = ProgressStyle::Straight;
    ProgressDirection Direction = ProgressDirection::LeftToRight;
    Color BackgroundColor{0.08f, 0.09f, 0.12f, 0.85f};
    // Straight bars: rounded ends; rings: thickness as a fraction of the radius.
    bool Rounded = true;
    float RingThickness = 0.2f;
    float RingStartDegrees = 90.f;  // counter-clockwise from +x: 90 starts at the top
    bool Clockwise = true;

    float Value() const { return value_; }
    // Kept within 0..1.
    void SetValue(float fraction);
    // current of max; a max of 0 or less shows an empty bar.
    void SetValue(float current, float max);

    void DrawUi(Painter& painter, const Rect& screenRect, float alpha) override;

private:
    float value_ = 1.f;
};

}  // namespace engine::ui
