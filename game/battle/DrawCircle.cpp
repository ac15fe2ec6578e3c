/*
 * Builds the outline as a strip of points on a line renderer that Awake finds or adds and Start
 * sizes. Update first decides whether to hide the object, then compares the shape fields with the
 * copies saved on the previous pass, redraws on a difference and saves them again. SetRadius
 * therefore only writes fields, and the new shape appears at a later Update.
 */
#include "game/battle/DrawCircle.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gfx/LineRenderer.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"

namespace {
constexpr float kDegToRad = 0.0174532924f;
constexpr float kNoRange = 100.f;
}  // namespace

void DrawCircle::Awake() {
    if (!LineRendererComponent) LineRendererComponent = gameObject().GetComponent<engine::gfx::LineRenderer>();
    if (!LineRendererComponent) LineRendererComponent = &gameObject().AddComponent<engine::gfx::LineRenderer>();
    LineRendererComponent->StartWidth = LineRendererComponent->EndWidth = Width;
}

void DrawCircle::Start() {
    engine::gfx::LineRenderer* line = LineRendererComponent.get();
    if (!line) return;
    line->SetPositionCount(_segments + 1);
    line->UseWorldSpace = false;
    UpdateValuesChanged();
    Draw();
}

void DrawCircle::Update() {
    const Stats* stats = Player ? Player->Stats.get() : nullptr;
    if ((stats && stats->IsDead) || _horizRadius >= kNoRange) {
        gameObject().SetActive(false);
        return;
    }
    if (_checkValuesChanged && Changed()) Draw();
    // Saved even when the check is off or Draw refused the axis. A bad axis thus logs once per
    // change instead of every frame, and a change made while the check is off is not drawn when it
    // comes back on.
    UpdateValuesChanged();
}

bool DrawCircle::Changed() const {
    return _segments != _previousSegmentsValue || _horizRadius != _previousHorizRadiusValue ||
           _vertRadius != _previousVertRadiusValue || _offset != _previousOffsetValue || _axis != _previousAxisValue;
}

void DrawCircle::UpdateValuesChanged() {
    _previousSegmentsValue = _segments;
    _previousHorizRadiusValue = _horizRadius;
    _previousVertRadiusValue = _vertRadius;
    _previousOffsetValue = _offset;
    _previousAxisValue = _axis;
}

void DrawCircle::Draw() {
    engine::gfx::LineRenderer* line = LineRendererComponent.get();
    if (!line) return;
    const int axis = static_cast<int>(_axis);
    if (axis < 0 || axis > 2) {
        engine::Log::Error("DrawCircle: axis " + std::to_string(axis) + " is outside X, Y, Z");
        return;
    }
    if (_segments + 1 != line->PositionCount()) line->SetPositionCount(_segments + 1);
    ++drawings_;
    float angle = 0.f;
    // With 60 segments the step is 6 degrees and the loop writes 61 points: point 0 at 0 degrees
    // and point 60 at 360, which lands back on the first and closes the outline.
    const float step = 360.f / static_cast<float>(_segments);
    for (int i = 0; i <= _segments; ++i) {
        const float s = std::sin(angle * kDegToRad);
        const float c = std::cos(angle * kDegToRad);
        switch (_axis) {
            // At angle 0 the sine is 0 and the cosine 1, so this outline starts at (0,
            // _vertRadius, _offset).
            case Axis::Z: line->SetPosition(i, {s * _horizRadius, c * _vertRadius, _offset}); break;
            case Axis::Y: line->SetPosition(i, {c * _vertRadius, _offset, s * _horizRadius}); break;
            case Axis::X: line->SetPosition(i, {_offset, c * _vertRadius, s * _horizRadius}); break;
        }
        angle += step;
    }
}

void DrawCircle::ActiveLineRender(bool active) { gameObject().SetActive(active); }

void DrawCircle::SetRadius(float radius) { _horizRadius = _vertRadius = radius; }

void DrawCircle::SetColor(const engine::Color& color) {
    if (engine::gfx::LineRenderer* line = LineRendererComponent.get()) {
        line->StartColor = color;
        line->EndColor = color;
    }
}

bool DrawCircle::Shown() const { return gameObject().ActiveSelf(); }
