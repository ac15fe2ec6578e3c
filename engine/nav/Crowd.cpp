/*
 * Steps a group of agents over navigation meshes, passing data from stage to stage through each
 * agent's AgentState. Prepare puts the agent on a mesh and has Plan search for a path when one is
 * pending, Steer turns the path into a desired velocity, Avoid bends it around neighbours, and
 * Integrate makes a tentative next position from it. Separate then pushes those positions apart,
 * and Move applies them to the corridor and the transform. The stages must keep this order,
 * because each reads what the ones before it left behind, partly in other agents' states.
 */
#include "engine/nav/Crowd.h"

#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/nav/Navigation.h"

namespace engine::nav_detail {
namespace {

// Sizes both the corridor's buffer and Plan's result array. Keep the two equal, since setCorridor
// cannot take more polygons than the corridor was initialised for.
constexpr int kMaxPath = 256;
constexpr int kMaxCorners = 4;
// The avoidance query passed to Step needs room for at least this many circles, because Detour
// ignores any added beyond its capacity.
constexpr int kMaxNeighbours = 6;
// Detour drops path corners closer than this; nearer the end counts as there.
constexpr float kArrived = 0.01f;
// The game moved the object itself when its transform is this far from where the agent put it.
constexpr float kMovedByGame = 1e-3f;
constexpr float kPlaceExtents[3] = {2.f, 3.f, 2.f};
constexpr int kSeparationIterations = 4;

// Relies on x, y and z lying next to each other in Vector3, as Detour reads three floats from the
// pointer.
const float* F(const Vector3& v) { return &v.x; }
float Length2D(const Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
float Distance2D(const Vector3& a, const Vector3& b) { return Length2D(a - b); }
Vector3 V(const float* p) { return Vector3(p[0], p[1], p[2]); }

dtObstacleAvoidanceParams AvoidanceParams() {
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.5f;
    p.weightDesVel = 2.f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 2;
    return p;
}

float QueryRange(const NavMeshAgent& a) { return a.Radius() * 8.f; }

}  // namespace

// The corridor has no polygon buffer until init, and Place resets it on the assumption that it has
// one.
AgentState::AgentState() { corridor.init(kMaxPath); }

// A search that finds nothing still succeeds in Detour and leaves ref at 0, so both are tested.
// `nearest` is written only on success and after `p` was read, which lets Place pass one variable
// as both.
bool Crowd::Locate(const NavMesh& mesh, const Vector3& p, const float* halfExtents, dtPolyRef& ref, Vector3& nearest) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    float found[3];
    ref = 0;
    ++Navigation::Counts().Samples;
    if (dtStatusFailed(mesh.Query().findNearestPoly(F(p), halfExtents, &mesh.Filter(), &ref, found)) || !ref) return false;
    nearest = V(found);
    return true;
}

// Reads the position back so that a difference introduced by the transform itself does not look to
// Prepare like a move by the game.
void Crowd::WriteTransform(NavMeshAgent& a) {
    AgentState& s = *a.state_;
    a.transform().SetPosition(s.position);
    s.lastWritten = a.transform().Position();
}

// Snaps the agent to the mesh nearest its transform and shrinks the corridor to that one polygon,
// losing the route. The path flags stay untouched, so the caller must clear them or plan again. On
// failure the transform is left alone.
bool Crowd::Place(NavMeshAgent& a) {
    AgentState& s = *a.state_;
    const Vector3 at = a.transform().Position();
    Vector3 nearest;
    std::shared_ptr<NavMesh> mesh = Registry::Get().Nearest(at, kPlaceExtents[1], nearest);
    dtPolyRef ref = 0;
    if (!mesh || !Locate(*mesh, nearest, kPlaceExtents, ref, nearest)) {
        s.mesh.reset();
        return false;
    }
    s.mesh = std::move(mesh);
    s.corridor.reset(ref, F(nearest));
    s.position = nearest;
    WriteTransform(a);
    return true;
}

void Crowd::DropMesh(const NavMesh& mesh) {
    for (NavMeshAgent* a : agents_) {
        AgentState& s = *a->state_;
        if (s.mesh.get() != &mesh) continue;
        s.mesh.reset();
        // With both flags cleared, Prepare does not resume the old journey if it later finds the
        // agent another mesh.
        s.hasPath = s.pending = false;
        s.velocity = Vector3(0.f);
    }
}

void Crowd::Remove(NavMeshAgent& a) { agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end()); }

void Crowd::Prepare(NavMeshAgent& a) {
    AgentState& s = *a.state_;
    const Vector3 at = a.transform().Position();
    if (!s.mesh || glm::length(at - s.lastWritten) > kMovedByGame) {
        // Taken before Place and still true after a failed one, so an agent that spends several
        // steps off the mesh resumes its journey once it is back.
        const bool hadPath = s.hasPath || s.pending;
        if (!Place(a)) {
            // Off every mesh: it stands where the game put it until it is back on one.
            s.velocity = Vector3(0.f);
            return;
        }
        // Carry on to the same destination from the new place.
        if (hadPath) s.pending = true;
    }
    if (s.pending) Plan(a);
}

void Crowd::Plan(NavMeshAgent& a) {
    AgentState& s = *a.state_;
    // Cleared before any outcome is known, so a failed search is not repeated every step; a new
    // request or a new placement sets it again.
    s.pending = false;
    const NavMesh& mesh = *s.mesh;
    dtNavMeshQuery& q = mesh.Query();
    dtPolyRef start = s.corridor.getFirstPoly();
    if (!q.isValidPolyRef(start, &mesh.Filter())) {
        Vector3 nearest;
        if (!Locate(mesh, s.position, kPlaceExtents, start, nearest)) return;
        s.position = nearest;
        s.corridor.reset(start, F(nearest));
    }
    dtPolyRef end = 0;
    Vector3 target;
    // SetDestination has already snapped the request to a mesh, so a small box finds it again. If
    // the agent has since been placed on another mesh, the point may be missing there and the path
    // becomes Invalid.
    const float tight[3] = {0.1f, 0.5f, 0.1f};
    if (!Locate(mesh, s.requested, tight, end, target)) {
        s.hasPath = false;
        s.status = NavMeshPathStatus::Invalid;
        return;
    }
    std::array<dtPolyRef, kMaxPath> path{};
    int n = 0;
    ++Navigation::Counts().PathSearches;
    const dtStatus st = q.findPath(start, end, F(s.position), F(target), &mesh.Filter(), path.data(), &n, kMaxPath);
    if (dtStatusFailed(st) || n == 0) {
        s.hasPath = false;
        s.status = NavMeshPathStatus::Invalid;
        s.corridor.reset(start, F(s.position));
        return;
    }
    s.status = NavMeshPathStatus::Complete;
    if (path[static_cast<std::size_t>(n - 1)] != end) {
        // Unreachable: the path ends where the mesh comes nearest; go there and stay.
        float closest[3];
        if (dtStatusSucceed(q.closestPointOnPoly(path[static_cast<std::size_t>(n - 1)], F(target), closest, nullptr)))
            target = V(closest);
        s.status = NavMeshPathStatus::Partial;
    }
    // Replaces the polygons and the target but not the corridor's position, which therefore has to
    // match the start of the search already.
    s.corridor.setCorridor(F(target), path.data(), n);
    s.hasPath = true;
}

void Crowd::Steer(NavMeshAgent& a) {
    AgentState& s = *a.state_;
    // Reset first so that each early return below means "come to rest": Integrate then brakes
    // toward zero, and the negative endDistance switches off its exact landing.
    s.desired = Vector3(0.f);
    s.endDistance = -1.f;
    if (!s.hasPath) {
        s.remaining = 0.f;
        return;
    }
    const NavMesh& mesh = *s.mesh;
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    const int n = s.corridor.findCorners(corners, flags, polys, kMaxCorners, &mesh.Query(), &mesh.Filter());
    const Vector3 pos = V(s.corridor.getPos());
    const Vector3 target = V(s.corridor.getTarget());
    Vector3 next = target;
    bool endKnown = true;
    float length = 0.f;
    if (n > 0) {
        next = V(corners);
        length = glm::length(next - pos);
        for (int i = 1; i < n; ++i) length += glm::length(V(corners + 3 * i) - V(corners + 3 * (i - 1)));
        // Only the corner at the path's end carries this flag. Without it, the four corners cover
        // just the beginning of the path, and the length is a lower bound.
        endKnown = (flags[n - 1] & DT_STRAIGHTPATH_END) != 0;
        // Past the corners we know the target lies at least this far on.
        if (!endKnown) length += glm::length(target - V(corners + 3 * (n - 1)));
    }
    // Without corners the agent stands at the end of its path.
    s.remaining = length;
    // Comes after the length is stored, so a stopped agent still reports its remaining distance.
    if (a.IsStopped()) return;
    float speed = a.Speed();
    if (endKnown) {
        s.endDistance = std::max(length - a.StoppingDistance(), 0.f);
        if (s.endDistance <= kArrived) return;
        // Caps the speed at what the acceleration can brake within the distance left. With
        // acceleration 8 and 1 unit to go the cap is sqrt(2 * 8 * 1) = 4.
        speed = std::min(speed, std::sqrt(2.f * a.Acceleration() * s.endDistance));
    }
    Vector3 dir = next - pos;
    dir.y = 0.f;
    const float len = Length2D(dir);
    if (len > 1e-6f) s.desired = dir / len * speed;
}

void Crowd::Avoid(NavMeshAgent& a, dtObstacleAvoidanceQuery& avoidance) {
    AgentState& s = *a.state_;
    s.steer = s.desired;
    // The desired speed is also the sampling limit, so avoidance may turn or slow an agent but not
    // speed it up, and one that wants to stand is left alone here.
    const float vmax = Length2D(s.desired);
    if (!a.ObstacleAvoidance() || vmax <= 0.f) return;
    // Only other agents are avoided: the corridor already keeps the agent on the mesh, and
    // steering away from the mesh's edges would keep it from a destination on an edge.
    const float range = QueryRange(a);
    avoidance.reset();
    // The nearest few, nearest first.
    std::array<std::pair<float, NavMeshAgent*>, kMaxNeighbours> near{};
    int count = 0;
    for (NavMeshAgent* b : agents_) {
        if (b == &a || !b->state_->mesh) continue;
        const float d = Distance2D(b->state_->position, s.position);
        if (d > range || (count == kMaxNeighbours && d >= near[kMaxNeighbours - 1].first)) continue;
        // Insertion into a sorted list; when full, the farthest entry is overwritten. With
        // distances 1, 3, 5 kept, a new 2 starts in slot 3, shifts 5 and 3 up and lands in slot 1.
        int i = count < kMaxNeighbours ? count++ : kMaxNeighbours - 1;
        for (; i > 0 && near[static_cast<std::size_t>(i - 1)].first > d; --i)
            near[static_cast<std::size_t>(i)] = near[static_cast<std::size_t>(i - 1)];
        near[static_cast<std::size_t>(i)] = {d, b};
    }
    if (count == 0) return;
    for (int i = 0; i < count; ++i) {
        Registry::Get().CountCrossing(a.Group(), near[static_cast<std::size_t>(i)].second->Group());
        const AgentState& o = *near[static_cast<std::size_t>(i)].second->state_;
        avoidance.addCircle(F(o.position), near[static_cast<std::size_t>(i)].second->Radius(), F(o.velocity), F(o.desired));
    }
    static const dtObstacleAvoidanceParams params = AvoidanceParams();
    float steer[3];
    avoidance.sampleVelocityAdaptive(F(s.position), a.Radius(), vmax, F(s.velocity), F(s.desired), steer, &params);
    s.steer = V(steer);
}

void Crowd::Integrate(NavMeshAgent& a, float dt) {
    AgentState& s = *a.state_;
    Vector3 dv = s.steer - s.velocity;
    dv.y = 0.f;
    const float maxDv = a.Acceleration() * dt;
    const float len = glm::length(dv);
    // Limits the change of velocity, not the speed. With acceleration 8 and dt 0.05, an agent at
    // rest that wants 4 reaches 0.4. A zero difference never gets to the division.
    if (len > maxDv) dv *= maxDv / len;
    s.velocity += dv;
    Vector3 step = s.velocity * dt;
    if (s.endDistance >= 0.f && !a.IsStopped()) {
        // Land exactly where the stopping distance begins.
        const float stepLength = glm::length(step);
        if (stepLength >= s.endDistance) {
            // With 0.1 left and a step of 0.2, the step is halved and the velocity cleared. The
            // test keeps a zero step from dividing by zero.
            step = stepLength > 0.f ? step * (s.endDistance / stepLength) : step;
            s.velocity = Vector3(0.f);
        }
    }
    s.next = s.position + step;
}

void Crowd::Separate() {
    // Agents that avoid keep out of each other; the others walk through everyone.
    for (int iter = 0; iter < kSeparationIterations; ++iter) {
        // Each push changes `next` at once and later agents see it, so the outcome depends on the
        // order of agents_.
        for (NavMeshAgent* a : agents_) {
            AgentState& s = *a->state_;
            if (!s.mesh || !a->ObstacleAvoidance()) continue;
            Vector3 push(0.f);
            for (NavMeshAgent* b : agents_) {
                if (b == a || !b->state_->mesh) continue;
                Vector3 diff = s.next - b->state_->next;
                diff.y = 0.f;
                const float d = Length2D(diff);
                const float overlap = a->Radius() + b->Radius() - d;
                if (overlap <= 0.f) continue;
                Registry::Get().CountCrossing(a->Group(), b->Group());
                // Two agents on one spot have no direction between them; comparing addresses sends
                // them opposite ways.
                if (d < 1e-4f) diff = a < b ? Vector3(1.f, 0.f, 0.f) : Vector3(-1.f, 0.f, 0.f);
                else diff /= d;
                // Two avoiding agents share the overlap, while one facing an agent that will not
                // yield takes all of it. At radius 0.5 and 0.8 apart, the overlap is 0.2, the
                // share 0.1, and the first agent moves 0.05 this round.
                push += diff * (overlap * (b->ObstacleAvoidance() ? 0.5f : 1.f));
            }
            s.next += push * 0.5f;
        }
    }
}

void Crowd::Move(NavMeshAgent& a, float dt) {
    AgentState& s = *a.state_;
    const NavMesh& mesh = *s.mesh;
    if (glm::length(s.next - s.position) > 0.f) {
        // Slides along the mesh surface toward `next` and stops at its edges, so the position is
        // read back rather than assumed.
        s.corridor.movePosition(F(s.next), &mesh.Query(), &mesh.Filter());
        s.position = V(s.corridor.getPos());
        WriteTransform(a);
    }
    if (!a.UpdateRotation()) return;
    // Faces where the path leads, not the avoidance velocity, so dodging does not turn the agent.
    // A braking agent faces its motion, and one at rest keeps its heading.
    const Vector3 face = Length2D(s.desired) > 1e-3f ? s.desired : s.velocity;
    if (Length2D(face) <= 1e-3f) return;
    Transform& t = a.transform();
    const Vector3 fwd = t.Forward();
    const float current = glm::degrees(std::atan2(fwd.x, fwd.z));
    const float wanted = glm::degrees(std::atan2(face.x, face.z));
    // Folds the turn into -180 to 180 so the agent takes the short way: from 170 to -170 the
    // difference of -340 becomes 20. The clamp below needs a dt that is not negative.
    float delta = std::remainder(wanted - current, 360.f);
    const float maxTurn = a.AngularSpeed() * dt;
    delta = std::clamp(delta, -maxTurn, maxTurn);
    if (std::fabs(delta) > 1e-4f) t.RotateAboutUp(delta);
}

void Crowd::Step(float dt, dtObstacleAvoidanceQuery& avoidance) {
    // A crowd's agents are seldom in the cache when its step comes: fetch a few ahead.
    const std::size_t n = agents_.size();
    // Prepare and Steer can share a loop because they touch only the agent's own state.
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 4 < n) __builtin_prefetch(agents_[i + 4]);
        if (i + 2 < n) {
            __builtin_prefetch(agents_[i + 2]->state_.get());
            __builtin_prefetch(&agents_[i + 2]->gameObject());
        }
        NavMeshAgent* a = agents_[i];
        Prepare(*a);
        if (a->state_->mesh) Steer(*a);
    }
    // Needs its own loop: Avoid reads the neighbours' desired velocities, which must all come from
    // this step.
    for (NavMeshAgent* a : agents_)
        if (a->state_->mesh) Avoid(*a, avoidance);
    // Kept apart from Avoid so that every agent judges its neighbours by their velocities before
    // this step's change.
    for (NavMeshAgent* a : agents_)
        if (a->state_->mesh) Integrate(*a, dt);
    Separate();
    for (NavMeshAgent* a : agents_)
        if (a->state_->mesh) Move(*a, dt);
}

}  // namespace engine::nav_detail
