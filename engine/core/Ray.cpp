/*
 * Unprojects the screen point at window depths 0 and 1 and takes the line between the two results
 * as the ray.
 */
#include "engine/core/Ray.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Ray ScreenPointToRay(const Matrix4& view, const Matrix4& projection, const Vector2& screenPoint,
                     const Vector2& screenSize) {
    const Vector4 viewport(0.f, 0.f, screenSize.x, screenSize.y);
    const Vector3 nearPoint = glm::unProject(Vector3(screenPoint, 0.f), view, projection, viewport);
    const Vector3 farPoint = glm::unProject(Vector3(screenPoint, 1.f), view, projection, viewport);
    Vector3 dir = farPoint - nearPoint;
    const float len = glm::length(dir);
    // Coinciding points give no direction, and dividing by their zero length would yield NaN.
    dir = len > 0.f ? dir / len : kForward;
    return Ray{nearPoint, dir};
}

}  // namespace engine
