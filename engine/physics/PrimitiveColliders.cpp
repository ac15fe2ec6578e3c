#include "engine/physics/PrimitiveColliders.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace engine {
namespace {

constexpr float kMinExtent = 0.001f;

float Sane(float v, float fallback) { return std::isfinite(v) && v >= 0.f ? v : fallback; }

// Colliders of the same size share one shape: many heroes, one capsule, so a query touching
// several of them finds the shape in the cache.
template <class Shape>
std::shared_ptr<btCollisionShape> SharedShape(const std::array<float, 3>& size) {
    static std::map<std::array<float, 3>, std::weak_ptr<btCollisionShape>> shapes;
    auto& slot = shapes[size];
    if (auto shape = slot.lock()) return shape;
    std::shared_ptr<btCollisionShape> shape;
    if constexpr (std::is_same_v<Shape, btSphereShape>) shape = std::make_shared<btSphereShape>(size[0]);
    else if constexpr (std::is_same_v<Shape, btCapsuleShape>) shape = std::make_shared<btCapsuleShape>(size[0], size[1]);
    else shape = std::make_shared<btBoxShape>(btVector3(size[0], size[1], size[2]));
    slot = shape;
    // Forget the sizes nobody uses any more once they pile up.
    if (shapes.size() > 256) std::erase_if(shapes, [](const auto& e) { return e.second.expired(); });
    return shape;
}

}  // namespace

void SphereCollider::SetRadius(float radius) {
    radius_ = Sane(radius, radius_);
    ShapeChanged();
}

std::shared_ptr<btCollisionShape> SphereCollider::MakeShape(const Vector3& s) const {
    const float k = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return SharedShape<btSphereShape>({std::max(radius_ * k, kMinExtent), 0.f, 0.f});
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
    return SharedShape<btCapsuleShape>({r, std::max(h - 2.f * r, 0.f), 0.f});
}

void BoxCollider::SetSize(const Vector3& size) {
    size_ = Vector3(Sane(size.x, size_.x), Sane(size.y, size_.y), Sane(size.z, size_.z));
    ShapeChanged();
}

std::shared_ptr<btCollisionShape> BoxCollider::MakeShape(const Vector3& s) const {
    // The box keeps its outer size; Bullet shrinks the rounding margin for thin boxes itself.
    return SharedShape<btBoxShape>({std::max(size_.x * std::fabs(s.x) * 0.5f, kMinExtent),
                                    std::max(size_.y * std::fabs(s.y) * 0.5f, kMinExtent),
                                    std::max(size_.z * std::fabs(s.z) * 0.5f, kMinExtent)});
}

}  // namespace engine
