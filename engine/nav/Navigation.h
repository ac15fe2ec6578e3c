#pragma once
// The navigation meshes present in the scenes, and the agents' step. Every interest group
// (match) has a crowd of its own: agents avoid only the agents of their own match.

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/InterestGroup.h"

namespace engine {

struct NavMeshHit {
    bool Hit = false;
    Vector3 Position{0.f};  // infinite when nothing was found
    float Distance = 0.f;
};

class Navigation {
public:
    // The nearest walkable point of any present mesh within `maxDistance` of `point`.
    static bool SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance);

    // Gives every agent and collider of the hierarchy (inactive ones included) the group.
    static void AssignGroup(GameObject& root, const InterestGroup& group);

    // One step of every agent; the runtime runs it after every fixed step, before physics.
    static void Step(float dt);

    static int CrowdCount();
    // Agents that avoided or were pushed apart from an agent of another group since the process
    // started: one crowd a group keeps it at 0, and the server's soak checks that it does.
    static std::uint64_t CrossGroupMeetings();
    static int MeshCount();

    // Searches asked of the meshes so far, for load figures: nearest-point samples (the agents'
    // own included) and path searches.
    struct QueryCounts {
        std::uint64_t Samples = 0;
        std::uint64_t PathSearches = 0;
    };
    static QueryCounts& Counts();
};

}  // namespace engine
