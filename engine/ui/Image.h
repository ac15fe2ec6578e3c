#pragma once
// A picture or a plain colour. Filled images show only a part of themselves (a horizontal,
// vertical or radial sweep), the way cool-down covers and round timers are drawn.

#include <string>

#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    std::string SpriteName;  // empty: a plain panel
    ImageType Type = ImageType::Simple;
    FillMethod Fill = FillMethod::Horizontal;
    // Horizontal: 0 from the left, 1 from the right; vertical: 0 from the bottom, 1 from the top;
    // radial: 0 bottom, 1 right, 2 top, 3 left.
    int FillOrigin = 0;
    bool FillClockwise = true;
    bool PreserveAspect = false;
    // Rounded corners of a plain panel, in canvas units.
    float CornerRadius = 0.f;

    float FillAmount() const { return fill_; }
    void SetFillAmount(float amount);

    void DrawUi(Painter& painter, const Rect& screenRect, float alpha) override;

private:
    float fill_ = 1.f;
};

}  // namespace engine::ui
