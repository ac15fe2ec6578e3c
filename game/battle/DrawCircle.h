#pragma once
// A fighter's attack-range circle on the ground: a closed line of one colour whose radius is
// set by the aiming and the selection of a hero.

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::gfx {
class LineRenderer;
}

class DrawCircle : public engine::Component {
public:
    int Segments = 48;
    float Width = 0.06f;

    void Awake() override;

    void ActiveLineRender(bool active);
    // Both radii of the circle.
    void SetRadius(float radius);
    // The start and end colour of its line.
    void SetColor(const engine::Color& color);

    float Radius() const { return radius_; }
    bool Shown() const;
    const engine::gfx::LineRenderer* Line() const { return line_.get(); }

private:
    engine::Ptr<engine::gfx::LineRenderer> line_;
    float radius_ = 1.f;
};
