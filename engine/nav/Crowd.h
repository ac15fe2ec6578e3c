#pragma once
// Internal: the agents of one interest group and their step, and the meshes present.

#include <DetourCrowd.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathCorridor.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace engine::nav_detail {

struct AgentState {
    AgentState();
    std::shared_ptr<NavMesh> mesh;  // null while the agent is not on a mesh
    dtPathCorridor corridor;
    Vector3 position{0.f};     // on the mesh
    Vector3 lastWritten{0.f};  // what the agent last wrote to its transform
    Vector3 velocity{0.f};
    Vector3 desired{0.f};  // velocity the path asks for
    Vector3 steer{0.f};    // velocity after avoidance
    Vector3 next{0.f};     // position this step moves to
    Vector3 requested{0.f};
    bool pending = false;
    bool hasPath = false;
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    float remaining = 0.f;
    float endDistance = -1.f;  // path length left beyond the stopping distance; < 0 when unknown
};

class Crowd {
public:
    void Add(NavMeshAgent& a) { agents_.push_back(&a); }
    void Remove(NavMeshAgent& a);
    bool Empty() const { return agents_.empty(); }
    void DropMesh(const NavMesh& mesh);
    void Step(float dt, dtObstacleAvoidanceQuery& avoidance);

    // Shared by the agent's own operations.
    static bool Place(NavMeshAgent& a);
    static bool Locate(const NavMesh& mesh, const Vector3& p, const float* halfExtents, dtPolyRef& ref, Vector3& nearest);
    static void WriteTransform(NavMeshAgent& a);

private:
    void Prepare(NavMeshAgent& a);
    void Plan(NavMeshAgent& a);
    void Steer(NavMeshAgent& a);
    void Avoid(NavMeshAgent& a, dtObstacleAvoidanceQuery& avoidance);
    void Integrate(NavMeshAgent& a, float dt);
    void Separate();
    void Move(NavMeshAgent& a, float dt);

    std::vector<NavMeshAgent*> agents_;
};

class Registry {
public:
    static Registry& Get();

    void AddMesh(const std::shared_ptr<NavMesh>& mesh);
    void RemoveMesh(const std::shared_ptr<NavMesh>& mesh);
    // The present mesh with the nearest walkable point within `maxDistance`.
    std::shared_ptr<NavMesh> Nearest(const Vector3& p, float maxDistance, Vector3& nearest) const;
    int MeshCount() const { return static_cast<int>(meshes_.size()); }
    bool HasMesh(const NavMesh& mesh) const;

    void Join(NavMeshAgent& a, const InterestGroup& group);
    void Leave(NavMeshAgent& a, const InterestGroup& group);
    int CrowdCount() const { return static_cast<int>(crowds_.size()); }
    // An agent avoiding or pushed apart from an agent of another group: none ever should.
    void CountCrossing(const InterestGroup& a, const InterestGroup& b) {
        if (a != b) ++crossings_;
    }
    std::uint64_t Crossings() const { return crossings_; }

    void Step(float dt);

private:
    Registry();
    struct Present {
        std::shared_ptr<NavMesh> mesh;
        int instances = 0;
    };
    std::vector<Present> meshes_;
    // Each match's crowd, in the order of the groups: the step walks one run of memory rather
    // than a tree's scattered nodes.
    struct Grouped {
        InterestGroup group;
        std::unique_ptr<Crowd> crowd;
    };
    std::vector<Grouped> crowds_;
    std::vector<Grouped>::iterator Place(const InterestGroup& group);
    dtObstacleAvoidanceQuery avoidance_;
    std::uint64_t crossings_ = 0;
};

}  // namespace engine::nav_detail
