#include "engine/physics/Space.h"

#include <algorithm>

namespace engine::physics_detail {

btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }

namespace {

Contact MakeContact(Body* x, Body* y) {
    if (x->id > y->id) std::swap(x, y);
    return Contact{x->id, y->id, x, y};
}

}  // namespace

bool Space::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // Shared geometry meets shared geometry in the shared world only.
    if (IsMirror(o0) && IsMirror(o1)) return false;
    return BodyOf(o0)->trigger || BodyOf(o1)->trigger;
}

Space::Space(const InterestGroup& group, btCollisionDispatcher& dispatcher, btCollisionConfiguration& config)
    : group_(group), dispatcher_(dispatcher), world_(&dispatcher, &broadphase_, &config) {
    broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
    world_.setForceUpdateAllAabbs(false);
}

Space::~Space() {
    // The world removes the proxies of whatever is left; own objects belong to their bodies.
    for (auto& [body, object] : mirrors_) world_.removeCollisionObject(object.get());
}

btCollisionObject* Space::ObjectOf(Body& body) {
    if (body.space == this) return &body.object;
    auto it = mirrors_.find(&body);
    return it == mirrors_.end() ? nullptr : it->second.get();
}

void Space::AddBody(Body& body) {
    body.space = this;
    body.object.setUserPointer(&body);
    body.object.setUserIndex(kOwnObject);
    world_.addCollisionObject(&body.object);
    ++ownBodies_;
    if (body.trigger) ++triggers_;
}

void Space::RemoveBody(Body& body, std::vector<Contact>& ended) {
    EndContactsOf(body, ended);
    world_.removeCollisionObject(&body.object);
    --ownBodies_;
    if (body.trigger) --triggers_;
    body.space = nullptr;
}

void Space::AddMirror(Body& shared) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shared.object.getCollisionShape());
    object->setWorldTransform(shared.object.getWorldTransform());
    object->setUserPointer(&shared);
    object->setUserIndex(kMirrorObject);
    object->setActivationState(DISABLE_DEACTIVATION);
    world_.addCollisionObject(object.get());
    mirrors_[&shared] = std::move(object);
    if (shared.trigger) ++triggers_;
}

void Space::RemoveMirror(Body& shared, std::vector<Contact>& ended) {
    auto it = mirrors_.find(&shared);
    if (it == mirrors_.end()) return;
    EndContactsOf(shared, ended);
    world_.removeCollisionObject(it->second.get());
    mirrors_.erase(it);
    if (shared.trigger) --triggers_;
}

void Space::BodyMoved(Body& body) {
    btCollisionObject* o = ObjectOf(body);
    if (!o) return;
    if (o != &body.object) o->setWorldTransform(body.object.getWorldTransform());
    world_.updateSingleAabb(o);
}

void Space::ShapeChanged(Body& body) {
    btCollisionObject* o = ObjectOf(body);
    if (!o) return;
    if (o != &body.object) o->setCollisionShape(body.object.getCollisionShape());
    // Pair algorithms were made for the old shape.
    broadphase_.getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), &dispatcher_);
    BodyMoved(body);
}

void Space::EndContactsOf(const Body& body, std::vector<Contact>& ended) {
    auto involved = [&](const Contact& c) { return c.a == &body || c.b == &body; };
    for (const Contact& c : contacts_)
        if (involved(c)) ended.push_back(c);
    contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(), involved), contacts_.end());
}

bool Space::HasContact(const Contact& c) const { return std::binary_search(contacts_.begin(), contacts_.end(), c); }

void Space::Collide(std::vector<Contact>& started, std::vector<Contact>& ended) {
    scratch_.clear();
    if (triggers_ > 0) {
        broadphase_.calculateOverlappingPairs(&dispatcher_);
        btOverlappingPairCache* cache = broadphase_.getOverlappingPairCache();
        dispatcher_.dispatchAllCollisionPairs(cache, world_.getDispatchInfo(), &dispatcher_);
        btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphasePair& pair = pairs[i];
            if (!pair.m_algorithm) continue;
            manifolds_.resize(0);
            pair.m_algorithm->getAllContactManifolds(manifolds_);
            bool touching = false;
            for (int m = 0; m < manifolds_.size() && !touching; ++m) {
                const btPersistentManifold* manifold = manifolds_[m];
                for (int p = 0; p < manifold->getNumContacts(); ++p) {
                    if (manifold->getContactPoint(p).getDistance() <= 0.f) {
                        touching = true;
                        break;
                    }
                }
            }
            if (!touching) continue;
            Body* a = BodyOf(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
            Body* b = BodyOf(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
            scratch_.push_back(MakeContact(a, b));
        }
        std::sort(scratch_.begin(), scratch_.end());
    }
    std::set_difference(scratch_.begin(), scratch_.end(), contacts_.begin(), contacts_.end(), std::back_inserter(started));
    std::set_difference(contacts_.begin(), contacts_.end(), scratch_.begin(), scratch_.end(), std::back_inserter(ended));
    contacts_.swap(scratch_);
}

}  // namespace engine::physics_detail
