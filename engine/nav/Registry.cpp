/*
 * Keeps the meshes present in the scenes and one crowd for each interest group that has agents.
 * Meshes are counted by instance, so a shared one stays until its last instance goes. Crowds sit
 * in a vector sorted by group, are made when the first agent joins and erased when the last
 * leaves. A hook set up with the registry steps them after the fixed step.
 */
#include <algorithm>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/nav/Crowd.h"
#include "engine/nav/Navigation.h"

namespace engine::nav_detail {
namespace {
// Agents move before the physics step (order 10), so contacts see where they went.
constexpr int kNavigationHookOrder = 0;
// Limits for the one avoidance query that the crowds share, one after the other, in Step.
constexpr int kMaxAvoidedAgents = 6;
constexpr int kMaxAvoidedSegments = 1;  // agents avoid each other, not the mesh's edges
}  // namespace

Registry& Registry::Get() {
    // Never destroyed: agents that outlive the program's statics can still leave.
    static Registry* registry = new Registry();
    return *registry;
}

Registry::Registry() {
    avoidance_.init(kMaxAvoidedAgents, kMaxAvoidedSegments);
    Runtime::Get().AddHook(FramePhase::AfterFixedStep, [] { Navigation::Step(Time::FixedDeltaTime()); },
                           kNavigationHookOrder);
}

void Registry::AddMesh(const std::shared_ptr<NavMesh>& mesh) {
    if (!mesh) return;
    // A second instance of a mesh only raises its count, so Nearest does not search the same mesh
    // twice.
    for (Present& p : meshes_)
        if (p.mesh == mesh) {
            ++p.instances;
            return;
        }
    meshes_.push_back(Present{mesh, 1});
}

void Registry::RemoveMesh(const std::shared_ptr<NavMesh>& mesh) {
    auto it = std::find_if(meshes_.begin(), meshes_.end(), [&](const Present& p) { return p.mesh == mesh; });
    // With two instances the first removal leaves a count of 1 and returns; the second reaches 0
    // and goes on.
    if (it == meshes_.end() || --it->instances > 0) return;
    meshes_.erase(it);
    // Agents standing on a mesh that left the scene look for ground again at their next step.
    for (Grouped& g : crowds_) g.crowd->DropMesh(*mesh);
}

bool Registry::HasMesh(const NavMesh& mesh) const {
    for (const Present& p : meshes_)
        if (p.mesh.get() == &mesh) return true;
    return false;
}

std::shared_ptr<NavMesh> Registry::Nearest(const Vector3& p, float maxDistance, Vector3& nearest) const {
    std::shared_ptr<NavMesh> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const Present& m : meshes_) {
        Vector3 found;
        if (!m.mesh->SamplePosition(p, maxDistance, found)) continue;
        const float d = glm::length(found - p);
        // Strictly nearer, so on a tie the mesh added first wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = m.mesh;
            nearest = found;
        }
    }
    return best;
}

// Finds the group's crowd or, when there is none, the place where inserting one keeps the vector
// sorted. Callers must compare the group themselves.
std::vector<Registry::Grouped>::iterator Registry::Place(const InterestGroup& group) {
    return std::lower_bound(crowds_.begin(), crowds_.end(), group,
                            [](const Grouped& g, const InterestGroup& k) { return g.group < k; });
}

void Registry::Join(NavMeshAgent& a, const InterestGroup& group) {
    auto it = Place(group);
    // Crowds are held by pointer, so an insertion that shifts the entries leaves the crowd_
    // pointers of other agents valid.
    if (it == crowds_.end() || it->group != group) it = crowds_.insert(it, Grouped{group, std::make_unique<Crowd>()});
    it->crowd->Add(a);
    a.crowd_ = it->crowd.get();
}

void Registry::Leave(NavMeshAgent& a, const InterestGroup& group) {
    auto it = Place(group);
    // Cleared before the early return, so the agent holds no crowd even if its group has none.
    a.crowd_ = nullptr;
    if (it == crowds_.end() || it->group != group) return;
    it->crowd->Remove(a);
    if (it->crowd->Empty()) crowds_.erase(it);
}

void Registry::Step(float dt) {
    for (std::size_t i = 0; i < crowds_.size(); ++i) {
        if (i + 2 < crowds_.size()) __builtin_prefetch(crowds_[i + 2].crowd.get());
        crowds_[i].crowd->Step(dt, avoidance_);
    }
}

}  // namespace engine::nav_detail
