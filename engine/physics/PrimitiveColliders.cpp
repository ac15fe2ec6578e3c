#include "engine/physics/PrimitiveColliders.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kMinExtent = 0.001f;

float Sane(float v, float fallback) { return std::isfinite(v) && v >= 0.f ? v : fallback; }

}  // namespace

void SphereCollider::SetRadius(float radius) {
    radius_ = Sane(radius, radius_);
    ShapeChanged();
}

std::shared_ptr<btCollisionShape> SphereCollider::MakeShape(const Vector3& s) const {
    const float k = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return std::make_shared<btSphereShape>(std::max(radius_ * k, kMinExtent));
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = Sane(radius, radius_);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = Sane(height, height_);
    ShapeChanged();
}

std::shared_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vector3& s) const {
    const float r = std::max(radius_ * std::max(std::fabs(s.x), std::fabs(s.z)), kMinExtent);
    const float h = height_ * std::fabs(s.y);
    // Bullet's capsule height is the distance between the centres of its caps.
    return std::make_shared<btCapsuleShape>(r, std::max(h - 2.f * r, 0.f));
}

void BoxCollider::SetSize(const Vector3& size) {
    size_ = Vector3(Sane(size.x, size_.x), Sane(size.y, size_.y), Sane(size.z, size_.z));
    ShapeChanged();
}

std::shared_ptr<btCollisionShape> BoxCollider::MakeShape(const Vector3& s) const {
    const btVector3 half(std::max(size_.x * std::fabs(s.x) * 0.5f, kMinExtent),
                         std::max(size_.y * std::fabs(s.y) * 0.5f, kMinExtent),
                         std::max(size_.z * std::fabs(s.z) * 0.5f, kMinExtent));
    // The box keeps its outer size; Bullet shrinks the rounding margin for thin boxes itself.
    return std::make_shared<btBoxShape>(half);
}

}  // namespace engine
