#pragma once
// A look applied to everything a camera draws (not to the interface over it): saturation, tint,
// contrast, brightness and a darkened rim. Switched on and off per camera with the component;
// the defeat look greys the arena out when a match is lost.

#include "engine/core/Component.h"
#include "engine/gfx/Color.h"

namespace engine::gfx {

struct ColorGrade {
    float Saturation = 1.f;  // 0 grey .. 1 as drawn .. above 1 more vivid
    Color Tint = palette::White;
    float Contrast = 1.f;
    float Brightness = 0.f;  // added after the tint, -1..1
    float Vignette = 0.f;    // 0 none .. 1 black corners

    static ColorGrade Neutral() { return {}; }
    // Washed out, cold and dim: the look of a lost match.
    static ColorGrade Defeat() { return {0.12f, Color::Hex(0xB4BCD0), 1.1f, -0.06f, 0.55f}; }
};

class ColorGrading : public Component {
public:
    ColorGrade Grade;
    void SetLookup(const ColorGrade& grade) { Grade = grade; }
};

}  // namespace engine::gfx
