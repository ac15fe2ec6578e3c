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

// Queries filter on the broadphase proxy alone, which the tree walk has at hand: its filter group
// holds the layer bit, its filter mask these flags.
inline constexpr int kTriggerFlag = 1;

// In the shared world's tree a body's box is the shape's box widened by this much, and is moved
// only when the shape leaves it, so the tree changes seldom. A match's flat array takes the
// shape's own box, which costs nothing to set and keeps queries from testing near misses.
inline constexpr float kTreeBoxSlack = 0.25f;

struct Body {
    // What the step's sync reads of every body, moved or not, together in the first cache line:
    // its walk fetches that line ahead and then reads the collider from it.
    Collider* collider = nullptr;
    Space* space = nullptr;
    std::uint64_t stamp = 0;     // of the transform chain at the last sync
    int layerBit = 0;
    std::uint32_t slot = 0;      // in its space's query arrays
    bool trigger = false;
    // A shared body (the arena's geometry) that has touched a match's body: only such a body
    // can hold contacts in a match's space, which its removal must end.
    bool crossed = false;
    std::uint64_t id = 0;
    InterestGroup group;
    btVector3 boxMin{0.f, 0.f, 0.f}, boxMax{0.f, 0.f, 0.f};  // the loose broadphase box
    std::shared_ptr<btCollisionShape> shape;
    btCollisionObject object;
    std::size_t index = 0;       // in the world's body list
    Vector3 scale{1.f, 1.f, 1.f};  // world scale the shape was built for
};

inline Body* BodyOf(const btCollisionObject* o) { return static_cast<Body*>(o->getUserPointer()); }
inline bool IsTrigger(const btBroadphaseProxy* p) { return (p->m_collisionFilterMask & kTriggerFlag) != 0; }

// Widens the body's broadphase box around its shape; false when the shape still fits.
bool RefitBox(Body& b);

btVector3 ToBt(const Vector3& v);
Vector3 FromBt(const btVector3& v);

}  // namespace engine::physics_detail

namespace engine::physics_detail {
// Where the collider's volume sits in the world, and the object's world scale.
btTransform ColliderTransform(const Collider& c, Vector3& scale);
}  // namespace engine::physics_detail
