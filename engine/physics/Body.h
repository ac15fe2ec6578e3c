#pragma once
// Internal: the collision object of one registered collider.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/InterestGroup.h"

namespace engine {
class Collider;
}

namespace engine::physics_detail {

class Space;

// User index of a collision object that mirrors a shared body into a group's world.
inline constexpr int kOwnObject = 0;
inline constexpr int kMirrorObject = 1;

struct Body {
    std::uint64_t id = 0;
    Collider* collider = nullptr;
    InterestGroup group;
    bool trigger = false;
    std::shared_ptr<btCollisionShape> shape;
    btCollisionObject object;
    Space* space = nullptr;
    std::size_t index = 0;       // in the world's body list
    std::uint64_t stamp = 0;     // of the transform chain at the last sync
    Vector3 scale{1.f, 1.f, 1.f};  // world scale the shape was built for
};

inline Body* BodyOf(const btCollisionObject* o) { return static_cast<Body*>(o->getUserPointer()); }
inline bool IsMirror(const btCollisionObject* o) { return o->getUserIndex() == kMirrorObject; }

btVector3 ToBt(const Vector3& v);
Vector3 FromBt(const btVector3& v);

}  // namespace engine::physics_detail

namespace engine::physics_detail {
// Where the collider's volume sits in the world, and the object's world scale.
btTransform ColliderTransform(const Collider& c, Vector3& scale);
}  // namespace engine::physics_detail
