/*
 * Offers the navigation registry to the rest of the engine as static calls. Sampling, stepping and
 * the counters go straight to the one registry, while assigning a group goes through the
 * hierarchy's agents and then its colliders.
 */
#include "engine/nav/Navigation.h"

#include <limits>

#include "engine/nav/Crowd.h"
#include "engine/physics/Physics.h"

namespace engine {

bool Navigation::SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance) {
    Vector3 nearest;
    if (!nav_detail::Registry::Get().Nearest(point, maxDistance, nearest)) {
        // A miss overwrites the whole result with infinities, so nothing from an earlier sample
        // stays in `hit`.
        const float inf = std::numeric_limits<float>::infinity();
        hit = NavMeshHit{false, Vector3(inf, inf, inf), inf};
        return false;
    }
    hit = NavMeshHit{true, nearest, glm::length(nearest - point)};
    return true;
}

void Navigation::AssignGroup(GameObject& root, const InterestGroup& group) {
    for (NavMeshAgent* a : root.GetComponentsInChildren<NavMeshAgent>(true)) a->SetInterestGroup(group);
    Physics::AssignGroup(root, group);
}

void Navigation::Step(float dt) { nav_detail::Registry::Get().Step(dt); }
int Navigation::CrowdCount() { return nav_detail::Registry::Get().CrowdCount(); }
std::uint64_t Navigation::CrossGroupMeetings() { return nav_detail::Registry::Get().Crossings(); }
int Navigation::MeshCount() { return nav_detail::Registry::Get().MeshCount(); }

Navigation::QueryCounts& Navigation::Counts() {
    // Shared by all callers, which raise the counters through the returned reference.
    static QueryCounts counts;
    return counts;
}

}  // namespace engine
