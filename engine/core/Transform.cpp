/*
 * Works out world-space values from the stored local ones by recursing through the parents on each
 * call, with nothing cached. World setters go the other way: they convert the value into the
 * parent's space, store only the local result and raise the version. A moved parent therefore
 * carries its children along without touching them.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform* Transform::Parent() const {
    GameObject* p = owner_->Parent();
    return p ? &p->transform() : nullptr;
}

Matrix4 Transform::LocalToWorld() const {
    // Read right to left: scale first, then rotation, then translation, the same order
    // TransformPoint applies.
    Matrix4 local = glm::translate(Matrix4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.f), localScale_);
    if (const Transform* p = Parent()) return p->LocalToWorld() * local;
    return local;
}

Matrix4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vector3 Transform::Position() const {
    if (const Transform* p = Parent()) return p->TransformPoint(localPosition_);
    return localPosition_;
}

void Transform::SetPosition(const Vector3& world) {
    if (const Transform* p = Parent()) localPosition_ = p->InverseTransformPoint(world);
    else localPosition_ = world;
    Touch();
}

Quaternion Transform::Rotation() const {
    // Normalized because rounding in a long chain of products drifts away from unit length.
    if (const Transform* p = Parent()) return glm::normalize(p->Rotation() * localRotation_);
    return localRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
    // World is parent times local, so the parent's inverse goes on the left to leave the local
    // part.
    if (const Transform* p = Parent()) localRotation_ = glm::normalize(glm::inverse(p->Rotation()) * world);
    else localRotation_ = glm::normalize(world);
    Touch();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::LossyScale() const {
    // Multiplies per axis and ignores rotation. Under a parent scaled (2, 1, 1), a child turned 90
    // degrees about z still reports 2 on x, although its x axis now lies along the parent's
    // unscaled y.
    if (const Transform* p = Parent()) return p->LossyScale() * localScale_;
    return localScale_;
}

Vector3 Transform::EulerAngles() const { return ToEulerDegrees(Rotation()); }
void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(EulerDegrees(degrees)); }

Vector3 Transform::Forward() const { return Rotation() * kForward; }
Vector3 Transform::Right() const { return Rotation() * kRight; }
Vector3 Transform::Up() const { return Rotation() * kUp; }

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    Vector3 dir = worldPoint - Position();
    // A point at the object's own position gives no direction, so the rotation stays as it was.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, up));
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    Quaternion q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    // The axis needs a length above zero, since it is normalized.
    if (space == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * Rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Swings the offset from the point: about the origin, (1, 0, 0) turned 90 degrees around y
    // lands at (0, 0, -1).
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::Translate(const Vector3& delta, Space space) {
    if (space == Space::Self) SetPosition(Position() + Rotation() * delta);
    else SetPosition(Position() + delta);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 p = localRotation_ * (local * localScale_) + localPosition_;
    if (const Transform* parent = Parent()) return parent->TransformPoint(p);
    return p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Vector3 p = world;
    // Undoes the outermost parent first, then this transform's translation, rotation and scale,
    // the reverse of TransformPoint.
    if (const Transform* parent = Parent()) p = parent->InverseTransformPoint(world);
    p = glm::inverse(localRotation_) * (p - localPosition_);
    // A zero scale has no inverse, so that axis yields 0 instead of a division by zero.
    return Vector3(localScale_.x != 0 ? p.x / localScale_.x : 0.f, localScale_.y != 0 ? p.y / localScale_.y : 0.f,
                   localScale_.z != 0 ? p.z / localScale_.z : 0.f);
}

Vector3 Transform::TransformDirection(const Vector3& local) const { return Rotation() * local; }
Vector3 Transform::InverseTransformDirection(const Vector3& world) const { return glm::inverse(Rotation()) * world; }

}  // namespace engine
