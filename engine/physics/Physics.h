#pragma once
// Spatial queries of the collision worlds, and the physics step.
//
// Every interest group (match) has a collision world of its own, and shared geometry (no group:
// the arena) lives in one shared world. A query for a group searches that match's world and the
// shared one, so its cost does not grow with the number of matches; contacts are found within a
// match's world and between it and the shared one. A query for all groups (clients, tools)
// visits every world.
//
// Queries see the positions and layers of the last physics step (or of SyncTransforms); a
// collider enabled since then is seen where it was enabled. They return triggers unless asked
// not to.

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/InterestGroup.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Ray.h"

namespace engine {

// Which groups a query sees: one group (plus shared geometry), or every group.
class GroupFilter {
public:
    GroupFilter(const InterestGroup& group) : group_(group) {}  // NOLINT: a group is a filter
    static GroupFilter All() {
        GroupFilter f{InterestGroup::None()};
        f.all_ = true;
        return f;
    }
    bool IsAll() const { return all_; }
    const InterestGroup& Group() const { return group_; }

private:
    InterestGroup group_;
    bool all_ = false;
};

enum class TriggerQuery { Collide, Ignore };

struct RaycastHit {
    engine::Collider* Collider = nullptr;
    Vector3 Point{0.f, 0.f, 0.f};
    Vector3 Normal{0.f, 0.f, 0.f};
    float Distance = 0.f;

    GameObject* gameObject() const { return Collider ? &Collider->gameObject() : nullptr; }
    Transform* transform() const { return Collider ? &Collider->transform() : nullptr; }
    const std::string& Tag() const;
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Rays longer than this are cut to it.
    static constexpr float kMaxRayLength = 100000.f;

    // The closest hit along the ray within `maxDistance`; false when nothing is hit.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, LayerMask mask = kAllLayers,
                        GroupFilter group = GroupFilter::All(), TriggerQuery triggers = TriggerQuery::Collide);

    // Colliders touching the sphere, in the order the broadphase reports them. The buffer form
    // keeps the first results.size() and returns how many it wrote; it allocates nothing.
    static int OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                             LayerMask mask = kAllLayers, GroupFilter group = GroupFilter::All(),
                             TriggerQuery triggers = TriggerQuery::Collide);
    static std::vector<Collider*> OverlapSphereList(const Vector3& center, float radius, LayerMask mask = kAllLayers,
                                                    GroupFilter group = GroupFilter::All(),
                                                    TriggerQuery triggers = TriggerQuery::Collide);

    // Gives every collider of the hierarchy (inactive ones included) the group.
    static void AssignGroup(GameObject& root, const InterestGroup& group);

    static Vector3 Gravity();
    static void SetGravity(const Vector3& gravity);

    // Brings the collision worlds up to the objects' current positions.
    static void SyncTransforms();
    // One physics step of `dt` seconds; the runtime runs it after every fixed step.
    static void Step(float dt);

    // Number of group worlds alive (a world lives while its group has colliders).
    static int GroupWorldCount();
    // Contacts and query results (of a one-group query) that joined two different groups since
    // the process started: the partition keeps it at 0, and the server's soak checks that it does.
    static std::uint64_t CrossGroupResults();

    // Queries asked so far, for load figures.
    struct QueryCounts {
        std::uint64_t Overlaps = 0;
        std::uint64_t Raycasts = 0;
    };
    static QueryCounts& Counts();
};

}  // namespace engine
