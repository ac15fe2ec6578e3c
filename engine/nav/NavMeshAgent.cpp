/*
 * Carries out the requests made of a single agent, mostly by editing the AgentState that the
 * crowd's step reads later. SetDestination only snaps and records a target, or nudges the present
 * one; the path search itself waits for the next step. SetDestination and Warp refuse to work
 * while the agent has no crowd.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourNavMeshQuery.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/nav/Crowd.h"

namespace engine {

using nav_detail::Crowd;
using nav_detail::Registry;

namespace {

// How far from a requested destination walkable ground may lie.
constexpr float kDestinationExtents[3] = {1.f, 2.f, 1.f};

// Negative, infinite and NaN values keep the old setting: SetSpeed(-1) on an agent with speed 3
// leaves it at 3. The step relies on this for its square root and its clamp.
float NonNegative(float v, float fallback) { return std::isfinite(v) && v >= 0.f ? v : fallback; }

}  // namespace

NavMeshAgent::NavMeshAgent() : state_(std::make_unique<nav_detail::AgentState>()) {}

// Crowds hold plain pointers to their agents, so an agent still in one has to leave before its
// memory goes.
NavMeshAgent::~NavMeshAgent() {
    if (crowd_) Registry::Get().Leave(*this, group_);
}

void NavMeshAgent::OnEnable() {
    Registry::Get().Join(*this, group_);
    state_->velocity = Vector3(0.f);
    // The result may be ignored, because Prepare tries again each step while the agent has no
    // mesh.
    Crowd::Place(*this);
}

void NavMeshAgent::OnDisable() {
    Registry::Get().Leave(*this, group_);
    state_->mesh.reset();
    state_->hasPath = state_->pending = false;
    state_->velocity = Vector3(0.f);
}

// Leaves the old crowd under the old group, so group_ changes last. Without a crowd the group is
// merely stored for the next OnEnable.
void NavMeshAgent::SetInterestGroup(const InterestGroup& group) {
    if (group == group_) return;
    if (crowd_) {
        Registry::Get().Leave(*this, group_);
        Registry::Get().Join(*this, group);
    }
    group_ = group;
}

// True means the target was accepted, not that it can be reached; PathStatus tells that once the
// search has run.
bool NavMeshAgent::SetDestination(const Vector3& target) {
    nav_detail::AgentState& s = *state_;
    if (!crowd_) return false;
    if (!s.mesh && !Crowd::Place(*this)) return false;
    dtPolyRef ref = 0;
    Vector3 snapped;
    if (!Crowd::Locate(*s.mesh, target, kDestinationExtents, ref, snapped)) {
        ResetPath();
        s.status = NavMeshPathStatus::Invalid;
        return false;
    }
    // The shortcuts compare against the corridor's target, which says nothing about the latest
    // request while a search is still pending.
    if (s.hasPath && !s.pending) {
        const Vector3 current(s.corridor.getTarget()[0], s.corridor.getTarget()[1], s.corridor.getTarget()[2]);
        if (glm::length(current - snapped) < 1e-4f) return true;
        // The same unreachable point again: the search would end where the path already does.
        if (s.status == NavMeshPathStatus::Partial && glm::length(snapped - s.requested) < 1e-4f) return true;
        // A target that slides a little (a chased hero) moves along the mesh without a new search.
        if (glm::length(snapped - s.requested) < 2.f &&
            s.corridor.moveTargetPosition(&snapped.x, &s.mesh->Query(), &s.mesh->Filter())) {
            const float* t = s.corridor.getTarget();
            // The moved target can be held up at a mesh edge, so both the point and its polygon
            // must match. If not, the search requested below rebuilds the corridor.
            if (glm::length(Vector3(t[0], t[1], t[2]) - snapped) < 1e-3f && s.corridor.getLastPoly() == ref) {
                s.requested = snapped;
                s.status = NavMeshPathStatus::Complete;
                return true;
            }
        }
    }
    s.requested = snapped;
    s.pending = true;
    return true;
}

// On a partial path this is the reachable end, not the point that was asked for.
Vector3 NavMeshAgent::Destination() const {
    const nav_detail::AgentState& s = *state_;
    if (s.pending) return s.requested;
    if (s.hasPath) {
        const float* t = s.corridor.getTarget();
        return Vector3(t[0], t[1], t[2]);
    }
    return s.mesh ? s.position : transform().Position();
}

// Leaves the velocity alone, so a moving agent brakes by its acceleration instead of halting at
// once.
void NavMeshAgent::ResetPath() {
    nav_detail::AgentState& s = *state_;
    s.pending = s.hasPath = false;
    s.remaining = 0.f;
    if (s.mesh) s.corridor.reset(s.corridor.getFirstPoly(), &s.position.x);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    nav_detail::AgentState& s = *state_;
    if (!crowd_) return false;
    const Vector3 before = transform().Position();
    // Place starts from the transform, so the new position must be set first.
    transform().SetPosition(position);
    if (!Crowd::Place(*this)) {
        transform().SetPosition(before);
        // The failed attempt took the agent off its mesh; this puts it back where it stood, if a
        // mesh is still there.
        Crowd::Place(*this);
        return false;
    }
    ResetPath();
    s.velocity = Vector3(0.f);
    return true;
}

void NavMeshAgent::SetSpeed(float speed) { speed_ = NonNegative(speed, speed_); }
void NavMeshAgent::SetAcceleration(float acceleration) { acceleration_ = NonNegative(acceleration, acceleration_); }
void NavMeshAgent::SetAngularSpeed(float degreesPerSecond) { angularSpeed_ = NonNegative(degreesPerSecond, angularSpeed_); }
void NavMeshAgent::SetStoppingDistance(float distance) { stoppingDistance_ = NonNegative(distance, stoppingDistance_); }
void NavMeshAgent::SetRadius(float radius) { radius_ = NonNegative(radius, radius_); }
void NavMeshAgent::SetHeight(float height) { height_ = NonNegative(height, height_); }

Vector3 NavMeshAgent::Velocity() const { return state_->velocity; }
// Zero can mean arrival, no path, or a first search still pending, so check PathPending before
// treating it as arrival.
float NavMeshAgent::RemainingDistance() const { return state_->hasPath ? state_->remaining : 0.f; }
bool NavMeshAgent::PathPending() const { return state_->pending; }
bool NavMeshAgent::HasPath() const { return state_->hasPath; }
NavMeshPathStatus NavMeshAgent::PathStatus() const { return state_->status; }
bool NavMeshAgent::IsOnNavMesh() const { return state_->mesh != nullptr; }

}  // namespace engine
