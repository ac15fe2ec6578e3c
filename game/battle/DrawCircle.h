#pragma once
// A fighter's range circle on the ground (and the selection ring): an ellipse of one colour
// drawn by a line in the object's local space, redrawn only when its shape changed. It hides
// itself while its hero is dead or while its radius is 100 or more (no range to show), until it
// is shown again.

#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::gfx {
class LineRenderer;
}
class Player;

class DrawCircle : public engine::Component {
public:
    // The axis the ellipse is drawn around.
    enum class Axis : std::int32_t { X = 0, Y = 1, Z = 2 };

    // --- fields, in declaration order ---
    int _segments = 60;
    float _horizRadius = 10.f;
    float _vertRadius = 10.f;
    float _offset = 0.f;
    Axis _axis = Axis::Z;
    bool _checkValuesChanged = true;
    engine::Ptr<engine::gfx::LineRenderer> LineRendererComponent;
    engine::Ptr<::Player> Player;
    int _previousSegmentsValue = 0;
    float _previousHorizRadiusValue = 0.f;
    float _previousVertRadiusValue = 0.f;
    float _previousOffsetValue = 0.f;
    Axis _previousAxisValue = Axis::Z;

    // Width of the line, in metres.
    float Width = 0.06f;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Shows or hides the circle's object.
    void ActiveLineRender(bool active);
    // Both radii.
    void SetRadius(float radius);
    // The start and end colour of its line.
    void SetColor(const engine::Color& color);
    // Takes the current values as the last drawn ones, without drawing.
    void UpdateValuesChanged();

    // The points of the ellipse; an axis outside X, Y, Z logs an error and draws nothing.
    void Draw();

    float Radius() const { return _horizRadius; }
    bool Shown() const;
    const engine::gfx::LineRenderer* Line() const { return LineRendererComponent.get(); }
    // How many times the points were worked out.
    int Drawings() const { return drawings_; }

private:
    bool Changed() const;
    int drawings_ = 0;
};
