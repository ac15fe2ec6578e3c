#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/World.h"

namespace engine {
namespace {

using physics_detail::Body;
using physics_detail::BodyOf;
using physics_detail::FromBt;
using physics_detail::IsMirror;
using physics_detail::ToBt;
using physics_detail::World;

struct QueryFilter {
    LayerMask mask = kAllLayers;
    bool hitTriggers = true;
    bool skipMirrors = false;

    bool Accepts(const btCollisionObject* o) const {
        if (skipMirrors && IsMirror(o)) return false;
        const Body* b = BodyOf(o);
        if (!b) return false;
        if (!hitTriggers && b->trigger) return false;
        return (mask & LayerBit(b->collider->gameObject().Layer())) != 0;
    }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    QueryFilter filter;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (buffer && count >= static_cast<int>(buffer->size())) return false;
        return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        const btCollisionObject* other = w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
        // A shape reports several points; it counts once.
        if (other == last) return 0;
        last = other;
        Collider* c = BodyOf(other)->collider;
        if (buffer) {
            if (count < static_cast<int>(buffer->size())) (*buffer)[static_cast<std::size_t>(count++)] = c;
        } else {
            list->push_back(c);
        }
        return 0;
    }

    QueryFilter filter;
    const btCollisionObject* self = nullptr;
    const btCollisionObject* last = nullptr;
    std::span<Collider*>* buffer = nullptr;
    std::vector<Collider*>* list = nullptr;
    int count = 0;
};

bool ValidSphere(const Vector3& c, float r) {
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(r) && r >= 0.f;
}

void RunOverlap(const Vector3& center, float radius, LayerMask mask, const GroupFilter& group, TriggerQuery triggers,
                OverlapCallback& cb) {
    World& w = World::Get();
    btCollisionObject& probe = w.QuerySphere(center, radius);
    cb.self = &probe;
    w.ForEachQuerySpace(group, [&](physics_detail::Space& s, bool skipMirrors) {
        cb.filter = QueryFilter{mask, triggers == TriggerQuery::Collide, skipMirrors};
        cb.last = nullptr;
        s.CollisionWorld().contactTest(&probe, cb);
    });
}

}  // namespace

const std::string& RaycastHit::Tag() const {
    static const std::string kNone;
    return collider ? collider->gameObject().Tag() : kNone;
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
    w.ForEachQuerySpace(group, [&](physics_detail::Space& s, bool skipMirrors) {
        RayCallback cb(from, to, QueryFilter{mask, triggers == TriggerQuery::Collide, skipMirrors});
        s.CollisionWorld().rayTest(from, to, cb);
        if (!cb.hasHit()) return;
        const float d = cb.m_closestHitFraction * reach;
        if (found && d >= best) return;
        found = true;
        best = d;
        hit.collider = BodyOf(cb.m_collisionObject)->collider;
        hit.point = FromBt(cb.m_hitPointWorld);
        hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
        hit.distance = d;
    });
    return found;
}

int Physics::OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results, LayerMask mask,
                           GroupFilter group, TriggerQuery triggers) {
    if (results.empty() || !ValidSphere(center, radius)) return 0;
    OverlapCallback cb;
    cb.buffer = &results;
    RunOverlap(center, radius, mask, group, triggers, cb);
    return cb.count;
}

std::vector<Collider*> Physics::OverlapSphereList(const Vector3& center, float radius, LayerMask mask, GroupFilter group,
                                                  TriggerQuery triggers) {
    std::vector<Collider*> out;
    if (!ValidSphere(center, radius)) return out;
    OverlapCallback cb;
    cb.list = &out;
    RunOverlap(center, radius, mask, group, triggers, cb);
    return out;
}

}  // namespace engine
