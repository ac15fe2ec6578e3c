#pragma once
// Sphere, capsule (upright, along the object's y axis) and box colliders. Sizes are in the
// object's own units and follow its world scale.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    std::shared_ptr<btCollisionShape> MakeShape(const Vector3& lossyScale) const override;

private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    // Full height, caps included.
    float Height() const { return height_; }
    void SetHeight(float height);

protected:
    std::shared_ptr<btCollisionShape> MakeShape(const Vector3& lossyScale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
};

class BoxCollider : public Collider {
public:
    // Full edge lengths.
    Vector3 Size() const { return size_; }
    void SetSize(const Vector3& size);

protected:
    std::shared_ptr<btCollisionShape> MakeShape(const Vector3& lossyScale) const override;

private:
    Vector3 size_{1.f, 1.f, 1.f};
};

}  // namespace engine
