#include "game/battle/DrawCircle.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/gfx/LineRenderer.h"

void DrawCircle::Awake() {
    line_ = gameObject().GetComponent<engine::gfx::LineRenderer>();
    if (!line_) line_ = &gameObject().AddComponent<engine::gfx::LineRenderer>();
    line_->UseWorldSpace = false;
    line_->Loop = true;
    line_->StartWidth = line_->EndWidth = Width;
    SetRadius(radius_);
    line_->SetEnabled(false);
}

void DrawCircle::ActiveLineRender(bool active) {
    if (line_) line_->SetEnabled(active);
}

void DrawCircle::SetRadius(float radius) {
    radius_ = radius;
    if (!line_) return;
    std::vector<engine::Vector3> points;
    points.reserve(static_cast<std::size_t>(Segments));
    for (int i = 0; i < Segments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(Segments);
        points.emplace_back(std::cos(a) * radius, 0.f, std::sin(a) * radius);
    }
    line_->SetPositions(std::move(points));
}

void DrawCircle::SetColor(const engine::Color& color) {
    if (!line_) return;
    line_->StartColor = color;
    line_->EndColor = color;
}

bool DrawCircle::Shown() const { return line_ && line_->Enabled(); }
