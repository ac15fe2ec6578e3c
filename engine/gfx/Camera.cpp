/*
 * Turns a camera's transform and lens fields into view and projection matrices, and maps points
 * between the world and the screen with them. Both mapping methods rebuild the matrices on each
 * call, so they follow the current transform and screen size with no cache to refresh.
 */
#include "engine/gfx/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"

namespace engine::gfx {
namespace {

// World axes are x right, y up, z forward; the projection expects the eye to look down -z.
const Matrix4 kFlipZ = glm::scale(Matrix4(1.f), Vector3(1.f, 1.f, -1.f));

}  // namespace

Camera* Camera::Main() {
    Camera* first = nullptr;
    for (Camera* c : Registry<Camera>::Items()) {
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

Vector2 Camera::ScreenSize() const {
    Vector2 s = Input::ScreenSize();
    // At least one pixel each way, so that Aspect and the screen mapping never divide by zero.
    return Vector2(std::max(s.x, 1.f), std::max(s.y, 1.f));
}

float Camera::Aspect() const {
    Vector2 s = ScreenSize();
    return s.x / s.y;
}

Matrix4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    Matrix4 world = glm::translate(Matrix4(1.f), t.Position()) * glm::mat4_cast(t.Rotation());
    // The object's scale is left out. After the flip a point 5 units ahead has view z -5, which is
    // why WorldToScreenPoint negates it for the depth.
    return kFlipZ * glm::inverse(world);
}

Matrix4 Camera::ProjectionMatrix() const {
    if (Orthographic) {
        float h = OrthographicSize, w = h * Aspect();
        return glm::ortho(-w, w, -h, h, NearClip, FarClip);
    }
    return glm::perspective(glm::radians(FieldOfView), Aspect(), NearClip, FarClip);
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    return engine::ScreenPointToRay(ViewMatrix(), ProjectionMatrix(), screen, ScreenSize());
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector2 size = ScreenSize();
    Vector4 view = ViewMatrix() * Vector4(world, 1.f);
    Vector4 clip = ProjectionMatrix() * view;
    float depth = -view.z;
    // In perspective w is the depth, so a point in the camera's own plane can't be divided and
    // gets the screen centre instead.
    if (std::abs(clip.w) < 1e-7f) return Vector3(size * 0.5f, depth);
    Vector3 ndc = Vector3(clip) / clip.w;
    // From -1..1 to pixels: ndc.x 0.5 on a width of 1280 gives 960. Behind a perspective camera
    // the negative w mirrors x and y, so check z first.
    return Vector3((ndc.x + 1.f) * 0.5f * size.x, (ndc.y + 1.f) * 0.5f * size.y, depth);
}

}  // namespace engine::gfx
