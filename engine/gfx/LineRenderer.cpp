/*
 * Keeps the points of a line, guards access to them by index, and turns them into world space when
 * they are stored in the object's local space.
 */
#include "engine/gfx/LineRenderer.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine::gfx {

// A negative count becomes zero before the cast, which would otherwise turn it into a huge
// unsigned size.
void LineRenderer::SetPositionCount(int count) { points_.resize(static_cast<std::size_t>(std::max(count, 0))); }

void LineRenderer::SetPosition(int index, const Vector3& point) {
    if (index < 0 || index >= PositionCount()) {
        Log::Error("LineRenderer on '" + gameObject().Name() + "': position index " + std::to_string(index) +
                   " outside 0.." + std::to_string(PositionCount() - 1));
        return;
    }
    points_[static_cast<std::size_t>(index)] = point;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return Vector3(0.f);
    return points_[static_cast<std::size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (UseWorldSpace) return points_;
    std::vector<Vector3> out;
    out.reserve(points_.size());
    const Matrix4 m = transform().LocalToWorld();
    // The fourth component of 1 lets the matrix's translation move the point as well as its
    // rotation and scale.
    for (const Vector3& p : points_) out.emplace_back(m * Vector4(p, 1.f));
    return out;
}

}  // namespace engine::gfx
