/*
 * Stores the local values and a pointer to the owning object, through which the parent is looked
 * up, so the hierarchy is held in one place. World-space accessors convert on demand, and each
 * setter that stores a value ends in Touch, which lets a reader notice changes by comparing
 * versions.
 */
#pragma once
// Position, rotation and scale of a scene object, local to its parent.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// The axes in which Rotate reads its axis and Translate its delta.
enum class Space { World, Self };

class Transform {
public:
    // The owner is held by plain pointer and must outlive the transform.
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }
    Transform* Parent() const;

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) { localPosition_ = p; Touch(); }
    Quaternion LocalRotation() const { return localRotation_; }
    // Normalized so that repeated small turns do not drift from unit length.
    void SetLocalRotation(const Quaternion& q) { localRotation_ = glm::normalize(q); Touch(); }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) { localScale_ = s; Touch(); }

    Vector3 Position() const;
    void SetPosition(const Vector3& world);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& world);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 LossyScale() const;
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);

    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;

    void LookAt(const Vector3& worldPoint, const Vector3& up = kUp);
    void LookAt(const Transform& target, const Vector3& up = kUp) { LookAt(target.Position(), up); }
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    // Turns about the world vertical through the object's own position.
    void RotateAboutUp(float degrees) { Rotate(kUp, degrees, Space::World); }
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void Translate(const Vector3& delta, Space space = Space::Self);

    Matrix4 LocalToWorld() const;
    Matrix4 WorldToLocal() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;
    Vector3 InverseTransformDirection(const Vector3& world) const;

    // Rises on every change of this transform (not of its parents).
    std::uint64_t Version() const { return version_; }

private:
    // Counts writes, not differences: storing an equal value still raises the version, and
    // SetPositionAndRotation raises it twice.
    void Touch() { ++version_; }

    GameObject* owner_;
    Vector3 localPosition_{0.f, 0.f, 0.f};
    // The constructor takes w first, so this is the identity rotation.
    Quaternion localRotation_{1.f, 0.f, 0.f, 0.f};
    Vector3 localScale_{1.f, 1.f, 1.f};
    std::uint64_t version_ = 0;
};

}  // namespace engine
