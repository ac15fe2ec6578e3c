/*
 * Builds rotations from directions and from Euler angles, reads the angles back, and holds small
 * interpolation helpers that clamp their factor to 0..1. EulerDegrees and ToEulerDegrees share one
 * product order, so neither can change it alone.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return IdentityRotation();
    Vector3 f = forward / len;
    Vector3 u = up;
    // With up almost parallel to f the cross product below would vanish. Looking straight up with
    // the default up, f.y is 1, so kForward stands in.
    if (std::fabs(glm::dot(f, glm::normalize(u))) > 0.9999f) u = std::fabs(f.y) < 0.9f ? kUp : kForward;
    Vector3 r = glm::normalize(glm::cross(u, f));
    u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quaternion EulerDegrees(const Vector3& degrees) {
    Quaternion qx = glm::angleAxis(glm::radians(degrees.x), kRight);
    Quaternion qy = glm::angleAxis(glm::radians(degrees.y), kUp);
    Quaternion qz = glm::angleAxis(glm::radians(degrees.z), kForward);
    return qy * qx * qz;
}

Vector3 ToEulerDegrees(const Quaternion& q) {
    glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; m[col][row]
    float sx = -m[2][1];
    // Rounding can leave the value just past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // At a pitch of ±90 degrees yaw and roll turn about the same axis, so yaw takes the whole
        // turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    // Negative angles come out positive: a pitch of -30 reads as 330.
    auto wrap = [](float d) { d = std::fmod(d, 360.f); return d < 0 ? d + 360.f : d; };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { t = Clamp01(t); return a + (b - a) * t; }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { t = Clamp01(t); return a + (b - a) * t; }

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.f * t * t * t + 3.f * t * t;
    return to * t + from * (1.f - t);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len < 1e-9f) return target;
    return current + d / len * maxDelta;
}

}  // namespace engine
