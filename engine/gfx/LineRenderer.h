#pragma once
// A strip through a list of points, facing the camera: range circles, target lines, trails.
// Points are in world space, or in the object's local space when `UseWorldSpace` is false; the
// colour and the width run from the start of the line to its end.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/Registry.h"

namespace engine::gfx {

class LineRenderer : public Registered<LineRenderer, Component> {
public:
    bool UseWorldSpace = true;
    bool Loop = false;  // joins the last point to the first
    Color StartColor = palette::White;
    Color EndColor = palette::White;
    float StartWidth = 0.08f;
    float EndWidth = 0.08f;
    // Lines drawn over the ground rather than in the air keep off it by this much.
    float DepthBias = 0.02f;

    int PositionCount() const { return static_cast<int>(points_.size()); }
    // New points are placed at the origin; dropped points are forgotten.
    void SetPositionCount(int count);
    // An index outside the line changes nothing and logs an error.
    void SetPosition(int index, const Vector3& point);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { points_ = std::move(points); }
    const std::vector<Vector3>& Positions() const { return points_; }

    // The points in world space, as they are drawn.
    std::vector<Vector3> WorldPositions() const;
    // Colour at a share of the line's length in points (0 first point, 1 last).
    Color ColorAt(float t) const { return Lerp(StartColor, EndColor, t); }

private:
    std::vector<Vector3> points_;
};

}  // namespace engine::gfx
