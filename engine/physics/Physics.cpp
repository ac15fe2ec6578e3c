/*
 * Forwards the physics settings, sync, step and counters to the single World instance, and assigns
 * interest groups across a hierarchy.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/World.h"

namespace engine {

using physics_detail::World;

void Physics::AssignGroup(GameObject& root, const InterestGroup& group) {
    // Colliders already in the group return early from SetInterestGroup, so repeating the call
    // does not register them again.
    root.ForEachComponentInChildren<Collider>(true, [&](Collider& c) { c.SetInterestGroup(group); });
}

Vector3 Physics::Gravity() { return World::Get().gravity; }
void Physics::SetGravity(const Vector3& gravity) { World::Get().gravity = gravity; }
void Physics::SyncTransforms() { World::Get().Sync(); }
void Physics::Step(float dt) { World::Get().Step(dt); }
int Physics::GroupWorldCount() { return World::Get().GroupSpaceCount(); }

std::uint64_t Physics::CrossGroupResults() { return World::Get().Crossings(); }

}  // namespace engine
