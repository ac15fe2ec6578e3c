#pragma once
// A ray from a point along a unit direction: what a camera makes of a screen point and what the
// physics world casts.

#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vector3 Origin{0.f, 0.f, 0.f};
    Vector3 Direction{0.f, 0.f, 1.f};

    Vector3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

}  // namespace engine

namespace engine {

// The ray that starts on the camera's near plane under `screenPoint` (pixels, origin at the
// bottom-left corner, y up) and runs away from the camera; its direction has unit length.
Ray ScreenPointToRay(const Matrix4& view, const Matrix4& projection, const Vector2& screenPoint,
                     const Vector2& screenSize);

}  // namespace engine
