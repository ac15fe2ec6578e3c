#pragma once
// Vectors and rotations of the game world: y is up, distances in metres, angles in degrees
// where the game speaks of angles.

// GLM_FORCE_CTOR_INIT and GLM_ENABLE_EXPERIMENTAL come from the build flags, so every file sees
// the same vector types whatever it includes first.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

inline constexpr Vector3 kUp{0.f, 1.f, 0.f};
inline constexpr Vector3 kForward{0.f, 0.f, 1.f};
inline constexpr Vector3 kRight{1.f, 0.f, 0.f};

inline Quaternion IdentityRotation() { return Quaternion(1.f, 0.f, 0.f, 0.f); }

inline float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

// Rotation about the world up axis by the given degrees.
inline Quaternion RotationAboutUp(float degrees) { return glm::angleAxis(glm::radians(degrees), kUp); }

// Rotation that looks along `forward` with `up` as the vertical; identity for a zero direction.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUp);

// Euler angles in degrees (x pitch, y yaw, z roll), applied z, x, y.
Quaternion EulerDegrees(const Vector3& degrees);
Vector3 ToEulerDegrees(const Quaternion& q);

float Clamp01(float v);
float Lerp(float a, float b, float t);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
float SmoothStep(float from, float to, float t);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);

}  // namespace engine
