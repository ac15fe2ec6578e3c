#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TreeQuery.h"
#include "engine/physics/World.h"

namespace engine {
namespace {

using physics_detail::BodyOf;
using physics_detail::FromBt;
using physics_detail::ToBt;
using physics_detail::World;

struct QueryFilter {
    LayerMask mask = kAllLayers;
    bool hitTriggers = true;

    bool Accepts(const btBroadphaseProxy* p) const {
        if (!hitTriggers && physics_detail::IsTrigger(p)) return false;
        return (mask & static_cast<LayerMask>(p->m_collisionFilterGroup)) != 0;
    }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    QueryFilter filter;
};

// Walks the broadphase boxes that meet the sphere's box and keeps the bodies the sphere touches.
// Convex bodies are tested with Bullet's GJK distance directly (no contact manifold is made);
// concave ones through the dispatcher's pair test.
struct OverlapSearch {
    // Candidates are gathered first and their bodies fetched from memory together: a match's
    // bodies are seldom in the cache when its query comes.
    void operator()(const btBroadphaseProxy* proxy) {
        if (Full() || !filter.Accepts(proxy)) return;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const char* at = reinterpret_cast<const char*>(o);
        // The object, and the collider pointer stored right behind it.
        for (std::size_t line = 0; line < sizeof(btCollisionObject) + sizeof(void*); line += 64)
            __builtin_prefetch(at + line);
        pending[static_cast<std::size_t>(npending++)] = o;
        if (npending == kBatch) Drain();
    }

    void Drain() {
        for (int i = 0; i < npending && !Full(); ++i) {
            btCollisionObject* o = pending[static_cast<std::size_t>(i)];
            if (!Touches(o)) continue;
            Collider* c = BodyOf(o)->collider;
            if (buffer) (*buffer)[static_cast<std::size_t>(count++)] = c;
            else list->push_back(c);
        }
        npending = 0;
    }

    bool Touches(btCollisionObject* o) const {
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->isConvex()) {
            const auto* convex = static_cast<const btConvexShape*>(shape);
            btGjkEpaSolver2::sResults r;
            const btTransform at(btQuaternion::getIdentity(), center);
            // Core shapes apart by more than both margins (the sphere's is its radius) do not touch.
            // Starting from the line between the centres, GJK needs few steps for round shapes.
            btVector3 guess = o->getWorldTransform().getOrigin() - center;
            if (guess.fuzzyZero()) guess = btVector3(1.f, 0.f, 0.f);
            if (!btGjkEpaSolver2::Distance(convex, o->getWorldTransform(), probeShape, at, guess, r))
                return true;
            return r.distance <= convex->getMargin() + probeShape->getMargin();
        }
        return World::Get().Touching(*probe, *o);
    }

    bool Full() const { return buffer && count >= static_cast<int>(buffer->size()); }

    QueryFilter filter;
    btVector3 center;
    const btConvexShape* probeShape = nullptr;
    btCollisionObject* probe = nullptr;
    std::span<Collider*>* buffer = nullptr;
    std::vector<Collider*>* list = nullptr;
    int count = 0;
    static constexpr int kBatch = 16;
    std::array<btCollisionObject*, kBatch> pending{};
    int npending = 0;
};

bool ValidSphere(const Vector3& c, float r) {
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(r) && r >= 0.f;
}

void RunOverlap(const Vector3& center, float radius, LayerMask mask, const GroupFilter& group, TriggerQuery triggers,
                OverlapSearch& search) {
    World& w = World::Get();
    btCollisionObject& probe = w.QuerySphere(center, radius);
    search.center = ToBt(center);
    search.probe = &probe;
    search.probeShape = static_cast<const btConvexShape*>(probe.getCollisionShape());
    const btVector3 lo = search.center - btVector3(radius, radius, radius);
    const btVector3 hi = search.center + btVector3(radius, radius, radius);
    search.filter = QueryFilter{mask, triggers == TriggerQuery::Collide};
    w.ForEachQuerySpace(group, [&](physics_detail::Space& s) {
        if (search.Full()) return;
        physics_detail::QueryBox(s, lo, hi, w.QueryStack(), search);
        search.Drain();
    });
}

}  // namespace

const std::string& RaycastHit::Tag() const {
    static const std::string kNone;
    return Collider ? Collider->gameObject().Tag() : kNone;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, GroupFilter group,
                      TriggerQuery triggers) {
    hit = RaycastHit{};
    const float len = glm::length(ray.Direction);
    if (!(len > 0.f) || !std::isfinite(len) || !(maxDistance > 0.f)) return false;
    const Vector3 o = ray.Origin;
    if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.z)) return false;
    const float reach = std::fmin(maxDistance, kMaxRayLength);
    const Vector3 dir = ray.Direction / len;
    const btVector3 from = ToBt(o);
    const btVector3 to = ToBt(o + dir * reach);
    bool found = false;
    float best = reach;
    World& w = World::Get();
    w.ForEachQuerySpace(group, [&](physics_detail::Space& s) {
        RayCallback cb(from, to, QueryFilter{mask, triggers == TriggerQuery::Collide});
        s.CollisionWorld().rayTest(from, to, cb);
        if (!cb.hasHit()) return;
        const float d = cb.m_closestHitFraction * reach;
        if (found && d >= best) return;
        found = true;
        best = d;
        hit.Collider = BodyOf(cb.m_collisionObject)->collider;
        hit.Point = FromBt(cb.m_hitPointWorld);
        hit.Normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
        hit.Distance = d;
    });
    return found;
}

int Physics::OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results, LayerMask mask,
                           GroupFilter group, TriggerQuery triggers) {
    if (results.empty() || !ValidSphere(center, radius)) return 0;
    OverlapSearch search;
    search.buffer = &results;
    RunOverlap(center, radius, mask, group, triggers, search);
    return search.count;
}

std::vector<Collider*> Physics::OverlapSphereList(const Vector3& center, float radius, LayerMask mask, GroupFilter group,
                                                  TriggerQuery triggers) {
    std::vector<Collider*> out;
    if (!ValidSphere(center, radius)) return out;
    OverlapSearch search;
    search.list = &out;
    RunOverlap(center, radius, mask, group, triggers, search);
    return out;
}

}  // namespace engine
