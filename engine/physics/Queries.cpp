/*
 * Answers ray casts and sphere overlaps against the collision spaces that a group filter selects.
 * The queries check their input, visit the spaces through World::ForEachQuerySpace and skip a
 * space whose layers miss the mask. A ray keeps the nearest hit over the spaces, while an overlap
 * carries one OverlapSearch through them, so its results and its full test span all spaces
 * visited. A space with a tree is walked through QueryBox and a flat one is swept leaf by leaf;
 * both ways end in the same exact sphere test. Overlap results come in the order found, not by
 * distance.
 */
#include <array>
#include <cmath>
#if defined(__SSE__)
#include <immintrin.h>
#endif

#include "engine/core/GameObject.h"
#include "engine/physics/ConvexTouch.h"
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

    // One shared bit is enough to pass. A layer value of 0 shares no bit with a mask, so such a
    // body is not found even with kAllLayers.
    bool Accepts(LayerMask layers, bool trigger) const { return (mask & layers) != 0 && (hitTriggers || !trigger); }
    bool Accepts(const btBroadphaseProxy* p) const {
        return Accepts(static_cast<LayerMask>(p->m_collisionFilterGroup), physics_detail::IsTrigger(p));
    }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    // Takes the place of Bullet's own group and mask test, which would misread these proxies:
    // Space::AddBody stores the layer bit as the filter group and just the trigger flag as the
    // filter mask.
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    QueryFilter filter;
};

// Keeps the bodies whose boxes meet the sphere's box and whose volumes the sphere touches, by
// Bullet's GJK distance for convex volumes and the dispatcher's pair test for concave ones.
struct OverlapSearch {
    // Room for the boxes met between two rounds of exact tests: 40 boxes met are tested as 16, 16
    // and 8.
    static constexpr int kBatch = 16;
    using Met = std::array<std::uint32_t, kBatch>;

    // A match's world: one sweep of its boxes, then the exact test of the boxes met, whose
    // volumes are fetched from memory together while the sweep goes on.
    void Sweep(const physics_detail::Space& s) {
        const std::span<const physics_detail::QueryLeaf> leaves = s.Leaves();
        const physics_detail::QueryTarget* targets = s.Targets();
        Met met;
        int n = 0;
        for (std::uint32_t i = 0; i < leaves.size(); ++i) {
            // One branch a leaf: the few boxes met are hard to foretell.
            if (!Selects(leaves[i])) continue;
            // A target can lie across cache lines, so its first and last bytes are both asked for.
            const char* at = reinterpret_cast<const char*>(&targets[i]);
            __builtin_prefetch(at);
            __builtin_prefetch(at + sizeof(physics_detail::QueryTarget) - 1);
            met[static_cast<std::size_t>(n++)] = i;
            // The batch must be emptied here, or the next index would be written past the end of
            // met.
            if (n == kBatch) {
                if (TestMet(targets, met, n)) return;
                n = 0;
            }
        }
        TestMet(targets, met, n);
    }

    // The shared world's tree (through QueryBox).
    void operator()(const btBroadphaseProxy* proxy) {
        // The tree walk cannot be stopped by its visitor, so once the buffer is full the remaining
        // proxies are turned away here before the costly shape test.
        if (Full() || !filter.Accepts(proxy)) return;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (Touches(*o->getCollisionShape(), o->getWorldTransform(), *o)) Add(BodyOf(o)->collider);
    }

    // Boxes that merely touch count as meeting: a leaf spanning 0 to 1 meets a sphere box spanning
    // 1 to 3. The tests are joined with & instead of && so that they yield one value for the
    // caller's single branch.
    bool Selects(const physics_detail::QueryLeaf& l) const {
#if defined(__SSE__)
        // A corner with the word behind it, four lanes at a time; the fourth lane is not looked at.
        const __m128 below = _mm_cmple_ps(_mm_loadu_ps(l.lo), _mm_loadu_ps(hi.m_floats));
        const __m128 above = _mm_cmpge_ps(_mm_loadu_ps(l.hi), _mm_loadu_ps(lo.m_floats));
        // Bits 0 to 2 stand for x, y and z. Raw masks 15 and 7 both pass, while 11 is cut to 3 and
        // fails because z misses.
        const bool meets = (_mm_movemask_ps(_mm_and_ps(below, above)) & 7) == 7;
#else
        const bool meets = (l.lo[0] <= hi.x()) & (l.hi[0] >= lo.x()) & (l.lo[1] <= hi.y()) & (l.hi[1] >= lo.y()) &
                           (l.lo[2] <= hi.z()) & (l.hi[2] >= lo.z());
#endif
        return meets & ((l.layers & filter.mask) != 0) & (filter.hitTriggers | (l.trigger == 0));
    }

    // True once the buffer is full.
    bool TestMet(const physics_detail::QueryTarget* targets, const Met& met, int n) {
        for (int k = 0; k < n; ++k) {
            // Asked before each test, since the buffer can fill in the middle of a batch.
            if (Full()) return true;
            const physics_detail::QueryTarget& t = targets[met[static_cast<std::size_t>(k)]];
            if (Touches(*t.shape, t.xf, t.body->object)) Add(t.collider);
        }
        return Full();
    }

    // Shape and transform come apart from the object so that a sweep can pass the copies in its
    // target; the object itself is used just for concave shapes.
    bool Touches(const btCollisionShape& shape, const btTransform& xf, btCollisionObject& o) {
        if (shape.isConvex())
            return physics_detail::SphereTouchesConvex(center, radius, static_cast<const btConvexShape&>(shape), xf);
        // Concave volumes meet a probe object through the dispatcher.
        World& w = World::Get();
        // Placed at the first concave shape and kept for the rest of the search, as centre and
        // radius stay the same throughout.
        if (!probe) probe = &w.QuerySphere(FromBt(center), radius);
        return w.Touching(*probe, o);
    }

    // The caller must have seen Full() return false, because the buffer index is not checked here.
    void Add(Collider* c) {
        if (!filterAll) World::Get().CountCrossing(group, c->Group());
        if (buffer) (*buffer)[static_cast<std::size_t>(count++)] = c;
        else list->push_back(c);
    }

    bool Full() const { return buffer && count >= static_cast<int>(buffer->size()); }

    QueryFilter filter;
    InterestGroup group;
    bool filterAll = true;
    btVector3 center, lo, hi;
    btScalar radius = 0.f;
    btCollisionObject* probe = nullptr;
    // The caller sets one of buffer and list; Add falls back to list when buffer is null. A list
    // never counts as full, and count follows the buffer alone.
    std::span<Collider*>* buffer = nullptr;
    std::vector<Collider*>* list = nullptr;
    int count = 0;
};

// A NaN or infinite value would spoil the box comparisons. Radius 0 is allowed and asks about a
// point.
bool ValidSphere(const Vector3& c, float r) {
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(r) && r >= 0.f;
}

void RunOverlap(const Vector3& center, float radius, LayerMask mask, const GroupFilter& group, TriggerQuery triggers,
                OverlapSearch& search) {
    ++Physics::Counts().Overlaps;
    if (mask == 0) return;
    World& w = World::Get();
    search.center = ToBt(center);
    search.radius = radius;
    // The box that encloses the sphere: centre (1, 2, 3) with radius 2 gives lo (-1, 0, 1) and hi
    // (3, 4, 5).
    search.lo = search.center - btVector3(radius, radius, radius);
    search.hi = search.center + btVector3(radius, radius, radius);
    search.filter = QueryFilter{mask, triggers == TriggerQuery::Collide};
    search.group = group.Group();
    search.filterAll = group.IsAll();
    w.ForEachQuerySpace(group, [&](physics_detail::Space& s) {
        if (search.Full() || (s.Layers() & mask) == 0) return;
        if (s.Tree()) physics_detail::QueryBox(s, search.lo, search.hi, w.QueryStack(), search);
        else search.Sweep(s);
    });
}

}  // namespace

const std::string& RaycastHit::Tag() const {
    static const std::string kNone;
    return Collider ? Collider->gameObject().Tag() : kNone;
}

Physics::QueryCounts& Physics::Counts() {
    static QueryCounts counts;
    return counts;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, GroupFilter group,
                      TriggerQuery triggers) {
    ++Counts().Raycasts;
    // Cleared before the checks, so a query that returns false leaves no hit of an earlier one
    // behind.
    hit = RaycastHit{};
    // Scaled to its largest component first, so that the length of a very short or very long
    // direction neither vanishes nor overflows.
    const Vector3 d = ray.Direction;
    const float largest = std::fmax(std::fabs(d.x), std::fmax(std::fabs(d.y), std::fabs(d.z)));
    // The negated comparison also refuses a NaN maxDistance.
    if (!(largest > 0.f) || !std::isfinite(largest) || !(maxDistance > 0.f)) return false;
    const Vector3 o = ray.Origin;
    if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.z)) return false;
    const float reach = std::fmin(maxDistance, kMaxRayLength);
    // A direction of (0, 3e-30, 4e-30) becomes (0, 0.75, 1) with length 1.25, and so the unit
    // vector (0, 0.6, 0.8). Squaring the raw values would have given zero.
    const Vector3 scaled = d / largest;
    const Vector3 dir = scaled / glm::length(scaled);
    const btVector3 from = ToBt(o);
    const btVector3 to = ToBt(o + dir * reach);
    bool found = false;
    float best = reach;
    World& w = World::Get();
    w.ForEachQuerySpace(group, [&](physics_detail::Space& s) {
        if ((s.Layers() & mask) == 0) return;
        RayCallback cb(from, to, QueryFilter{mask, triggers == TriggerQuery::Collide});
        s.CollisionWorld().rayTest(from, to, cb);
        if (!cb.hasHit()) return;
        // The fraction is of reach, not of maxDistance: a quarter of a reach of 20 is a distance
        // of 5.
        const float d = cb.m_closestHitFraction * reach;
        // On a tie the hit of the space visited first stays.
        if (found && d >= best) return;
        found = true;
        best = d;
        hit.Collider = BodyOf(cb.m_collisionObject)->collider;
        if (!group.IsAll()) w.CountCrossing(group.Group(), hit.Collider->Group());
        hit.Point = FromBt(cb.m_hitPointWorld);
        hit.Normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
        hit.Distance = d;
    });
    return found;
}

// Returns how many entries were written, at most results.size(); entries beyond that are left as
// they were. If more colliders touch the sphere than fit, the ones found first are kept.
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
