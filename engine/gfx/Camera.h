#pragma once
// The eye of a scene: a perspective (or orthographic) camera looking along its object's forward
// axis. Everything here is plain maths, so taps can be turned into world rays in a test or a
// server as well as in the client. Screen points are in pixels, origin at the bottom left.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/Registry.h"

namespace engine::gfx {

using engine::Ray;

enum class CameraClear {
    Sky,        // a vertical gradient from SkyColor at the top to ClearColor at the horizon
    Color,      // ClearColor
    DepthOnly,  // draws over the cameras before it
};

class Camera : public Registered<Camera, Component> {
public:
    float FieldOfView = 50.f;  // vertical, degrees
    float NearClip = 0.3f;
    float FarClip = 500.f;
    bool Orthographic = false;
    float OrthographicSize = 5.f;  // half the visible height in world units
    // Cameras draw in rising order of depth.
    float Depth = 0.f;
    CameraClear Clear = CameraClear::Sky;
    Color ClearColor = Color::Hex(0xCFE3EA);
    Color SkyColor = Color::Hex(0x6FA8D6);

    // The camera of the object tagged "MainCamera", else the first live camera; null when none.
    static Camera* Main();

    // The screen this camera draws on (the window, or the size a test set on the input).
    Vector2 ScreenSize() const;
    float Aspect() const;
    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix() const;
    Matrix4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    // From the near plane through the screen point, into the scene.
    Ray ScreenPointToRay(const Vector2& screen) const;
    // x, y in pixels; z is the distance in front of the camera (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
};

}  // namespace engine::gfx
