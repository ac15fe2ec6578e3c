/*
 * Keeps the bodies of one collision world in Bullet's broadphase and in two packed arrays for
 * sphere queries, and finds which trigger contacts began and ended. AddBody gives a body one slot
 * in both arrays, later changes are copied into that slot, and RemoveBody closes the gap. Collide
 * compares this step's touching pairs with the sorted list kept from the step before. A space does
 * not compute boxes: RefitBox must have updated the body's box before the space is told of a
 * change.
 */
#include "engine/physics/Space.h"

#include <algorithm>

namespace engine::physics_detail {

btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }

// Puts the lower id first, so bodies 9 and 4 give the key (4, 9) whichever was found first.
// Sorting and the removal of duplicates depend on this.
Contact MakeContact(Body* x, Body* y) {
    if (x->id > y->id) std::swap(x, y);
    return Contact{x->id, y->id, x, y};
}

// Returns true when the stored box changed and the broadphase has to follow. A body with a group
// gets its exact box; a shared body gets a padded one that stays while the body is inside it. With
// a slack of 0.5, a span of 0 to 1 is stored as -0.5 to 1.5, and a move by 0.3 changes nothing.
bool RefitBox(Body& b) {
    btVector3 lo, hi;
    b.shape->getAabb(b.object.getWorldTransform(), lo, hi);
    if (!b.group.IsNone()) {
        if (lo == b.boxMin && hi == b.boxMax) return false;
        b.boxMin = lo;
        b.boxMax = hi;
        return true;
    }
    const bool inside = lo.x() >= b.boxMin.x() && lo.y() >= b.boxMin.y() && lo.z() >= b.boxMin.z() &&
                        hi.x() <= b.boxMax.x() && hi.y() <= b.boxMax.y() && hi.z() <= b.boxMax.z();
    if (inside) return false;
    const btVector3 slack(kTreeBoxSlack, kTreeBoxSlack, kTreeBoxSlack);
    b.boxMin = lo - slack;
    b.boxMax = hi + slack;
    return true;
}

// Two bodies that are both no triggers never form a pair, so they cost no narrow test.
bool Space::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return IsTrigger(p0) || IsTrigger(p1);
}

namespace {
std::unique_ptr<btBroadphaseInterface> MakeBroadphase(int capacity) {
    // The flat broadphase has a fixed number of handles, so Full() has to be asked before a body
    // is added.
    if (capacity > 0) return std::make_unique<btSimpleBroadphase>(capacity);
    auto tree = std::make_unique<btDbvtBroadphase>();
    // Pairs are looked for in Collide only, and only in worlds with triggers: moving a body
    // just updates its tree.
    tree->m_deferedcollide = true;
    return tree;
}
}  // namespace

Space::Space(const InterestGroup& group, btCollisionDispatcher& dispatcher, btCollisionConfiguration& config,
             int capacity)
    : group_(group),
      dispatcher_(dispatcher),
      capacity_(capacity),
      broadphase_(MakeBroadphase(capacity)),
      world_(&dispatcher, broadphase_.get(), &config) {
    if (capacity == 0) tree_ = static_cast<const btDbvtBroadphase*>(broadphase_.get());
    leaves_.reserve(static_cast<std::size_t>(capacity));
    targets_.reserve(static_cast<std::size_t>(capacity));
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
    world_.setForceUpdateAllAabbs(false);
}

// Contacts are handed over instead of ended, so growing a space raises no exit events. Their Body
// pointers stay good because the bodies themselves do not move in memory. The target must hold no
// contacts yet, as its list is replaced.
void Space::MoveInto(Space& bigger) {
    for (const QueryTarget& t : targets_) {
        world_.removeCollisionObject(&t.body->object);
        bigger.AddBody(*t.body);
    }
    targets_.clear();
    leaves_.clear();
    triggers_.clear();
    layerCounts_.fill(0);
    layers_ = 0;
    bigger.contacts_ = std::move(contacts_);
    contacts_.clear();
}

// Bodies are removed before their world goes; the world itself cleans up whatever is left.
Space::~Space() = default;

void Space::SetBox(Body& body) {
    if (body.object.getBroadphaseHandle())
        broadphase_->setAabb(body.object.getBroadphaseHandle(), body.boxMin, body.boxMax, &dispatcher_);
}

// The arrays hold copies, so a sphere sweep sees a new box, layer, transform or shape only after
// this has run.
void Space::Refresh(const Body& body) {
    QueryLeaf& leaf = leaves_[body.slot];
    for (int i = 0; i < 3; ++i) {
        leaf.lo[i] = body.boxMin[i];
        leaf.hi[i] = body.boxMax[i];
    }
    leaf.layers = static_cast<LayerMask>(body.layerBit);
    leaf.trigger = body.trigger ? 1u : 0u;
    QueryTarget& target = targets_[body.slot];
    target.xf = body.object.getWorldTransform();
    target.shape = body.object.getCollisionShape();
}

void Space::CountLayer(int layerBit, int delta) {
    if (layerBit == 0) return;  // a layer out of range: no mask selects it
    // Layer bit 8 gives index 3. The count lets the bit in layers_ stay set until the last body of
    // that layer leaves.
    const int layer = __builtin_ctz(static_cast<unsigned>(layerBit));
    layerCounts_[static_cast<std::size_t>(layer)] += delta;
    if (layerCounts_[static_cast<std::size_t>(layer)] > 0) layers_ |= static_cast<LayerMask>(layerBit);
    else layers_ &= ~static_cast<LayerMask>(layerBit);
}

void Space::AddBody(Body& body) {
    body.space = this;
    body.object.setUserPointer(&body);
    world_.addCollisionObject(&body.object, body.layerBit, body.trigger ? kTriggerFlag : 0);
    // Bullet gave the new proxy a box of its own; this puts the body's box in its place, which is
    // padded for a shared body.
    SetBox(body);
    body.slot = static_cast<std::uint32_t>(targets_.size());
    leaves_.emplace_back();
    targets_.push_back(QueryTarget{btTransform::getIdentity(), nullptr, body.collider, &body});
    Refresh(body);
    CountLayer(body.layerBit, 1);
    if (body.trigger) triggers_.push_back(&body);
}

void Space::RemoveBody(Body& body, std::vector<Contact>& ended) {
    EndContactsOf(body, ended);
    world_.removeCollisionObject(&body.object);
    // The last slot fills the hole.
    const std::uint32_t slot = body.slot;
    // With five bodies and slot 1 freed, the body in slot 4 moves to slot 1 and is told its new
    // slot. A slot number kept elsewhere goes stale here.
    if (slot + 1 != targets_.size()) {
        leaves_[slot] = leaves_.back();
        targets_[slot] = targets_.back();
        targets_[slot].body->slot = slot;
    }
    leaves_.pop_back();
    targets_.pop_back();
    CountLayer(body.layerBit, -1);
    if (body.trigger) std::erase(triggers_, &body);
    body.space = nullptr;
}

void Space::BodyMoved(Body& body, bool refit) {
    if (refit) SetBox(body);
    // Needed even without a refit: a shared body that moved inside its padded box still has a new
    // transform.
    Refresh(body);
}

void Space::ShapeChanged(Body& body) {
    // Pair algorithms were made for the old shape.
    broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(body.object.getBroadphaseHandle(), &dispatcher_);
    SetBox(body);
    Refresh(body);
}

// The body must already carry its new layer bit; the old one is passed in to be counted out.
void Space::LayerChanged(Body& body, int oldLayerBit) {
    if (btBroadphaseProxy* p = body.object.getBroadphaseHandle()) p->m_collisionFilterGroup = body.layerBit;
    CountLayer(oldLayerBit, -1);
    CountLayer(body.layerBit, 1);
    Refresh(body);
}

void Space::EndContactsOf(const Body& body, std::vector<Contact>& ended) {
    auto involved = [&](const Contact& c) { return c.a == &body || c.b == &body; };
    for (const Contact& c : contacts_)
        if (involved(c)) ended.push_back(c);
    // The remaining contacts keep their order, which HasContact's binary search needs.
    contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(), involved), contacts_.end());
}

// Compares ids alone, so the caller may leave the body pointers null.
bool Space::HasContact(const Contact& c) const { return std::binary_search(contacts_.begin(), contacts_.end(), c); }

void Space::Collide(std::vector<Contact>& extra, std::vector<Contact>& started, std::vector<Contact>& ended) {
    scratch_.swap(extra);
    // Without triggers the pair filter would accept nothing. The comparison below still runs, so
    // that earlier contacts can end.
    if (!triggers_.empty()) {
        broadphase_->calculateOverlappingPairs(&dispatcher_);
        btOverlappingPairCache* cache = broadphase_->getOverlappingPairCache();
        dispatcher_.dispatchAllCollisionPairs(cache, world_.getDispatchInfo(), &dispatcher_);
        btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphasePair& pair = pairs[i];
            if (!pair.m_algorithm) continue;
            manifolds_.resize(0);
            pair.m_algorithm->getAllContactManifolds(manifolds_);
            // Bullet also keeps points that are a little apart, so a manifold alone does not prove
            // touch; one point at distance zero or less does.
            bool touching = false;
            for (int m = 0; m < manifolds_.size() && !touching; ++m) {
                const btPersistentManifold* manifold = manifolds_[m];
                for (int p = 0; p < manifold->getNumContacts() && !touching; ++p)
                    touching = manifold->getContactPoint(p).getDistance() <= 0.f;
            }
            if (!touching) continue;
            Body* a = BodyOf(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
            Body* b = BodyOf(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
            scratch_.push_back(MakeContact(a, b));
        }
    }
    std::sort(scratch_.begin(), scratch_.end());
    // A trigger of a group touching a shared trigger is reported from both sides by
    // World::CrossContacts, and is reduced to one contact here.
    scratch_.erase(std::unique(scratch_.begin(), scratch_.end(),
                               [](const Contact& x, const Contact& y) { return x.idA == y.idA && x.idB == y.idB; }),
                   scratch_.end());
    // If (1, 2) and (1, 5) touched before and (1, 5) and (3, 4) touch now, (3, 4) has started and
    // (1, 2) has ended.
    std::set_difference(scratch_.begin(), scratch_.end(), contacts_.begin(), contacts_.end(), std::back_inserter(started));
    std::set_difference(contacts_.begin(), contacts_.end(), scratch_.begin(), scratch_.end(), std::back_inserter(ended));
    contacts_.swap(scratch_);
    // The first swap left an older contact list in here, which must not reach the caller.
    extra.clear();
}

}  // namespace engine::physics_detail
