/*
 * Owns the bodies behind the colliders and runs the physics step. Add gives a collider a body in
 * the shared space or in its group's space, SyncBody carries later moves, scales and layers
 * across, and Remove takes the body away. Step integrates the rigidbodies, syncs, collides each
 * space, then reports exits and after them enters. A callback may remove colliders or run another
 * step, so events carry ids and checked pointers instead of bodies, and working lists are leased
 * for each nested call.
 */
#include "engine/physics/World.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TreeQuery.h"

namespace engine::physics_detail {
namespace {

// Physics runs after the navigation step, so contacts see where the agents went.
constexpr int kPhysicsHookOrder = 10;
// Colliders a match's world holds before it is remade twice as large.
constexpr int kGroupCapacity = 64;

// Mixes the version and address of the transform and of each ancestor, so a changed parent or a
// new one shows in the child's stamp. Stamps are only compared for equality.
std::uint64_t ChainStamp(const Transform& t) {
    std::uint64_t h = 1469598103934665603ull;
    for (const Transform* p = &t; p; p = p->Parent()) {
        h ^= p->Version() + reinterpret_cast<std::uintptr_t>(p);
        h *= 1099511628211ull;
    }
    return h;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Each nested lease takes the next Scratch, so a Remove or Step run from a callback does not
// overwrite the lists of its caller. The entries are held by pointer and stay in place when
// scratch_ grows; clearing the lists keeps their memory for reuse.
World::ScratchLease::ScratchLease(World& w) : world_(w) {
    if (w.scratchUsed_ == w.scratch_.size()) w.scratch_.push_back(std::make_unique<Scratch>());
    s_ = w.scratch_[w.scratchUsed_++].get();
    s_->moving.clear();
    s_->enters.clear();
    s_->exits.clear();
    s_->pending.clear();
    s_->ended.clear();
    s_->receivers.clear();
}

void World::Notify(Collider& self, Collider& other, bool enter) {
    GameObject& go = self.gameObject();
    if (go.IsDestroyQueued() || !go.ActiveInHierarchy()) return;
    ScratchLease scratch(*this);
    std::vector<Ptr<Component>>& receivers = scratch->receivers;
    // Copied first, because a callback may add or remove components while the loop runs.
    for (const auto& c : go.Components()) receivers.emplace_back(c.get());
    for (auto& p : receivers) {
        Component* c = p.get();
        // Checked anew for each receiver: the callback before may have destroyed or disabled this
        // component, queued the object for destruction or destroyed the other collider.
        if (!c || !c->IsActiveAndEnabled() || go.IsDestroyQueued() || !other.IsAlive()) continue;
        try {
            if (enter) c->OnTriggerEnter(other);
            else c->OnTriggerExit(other);
        } catch (const std::exception& e) {
            Log::Error(std::string(enter ? "OnTriggerEnter" : "OnTriggerExit") + " of '" + go.Name() + "' failed: " + e.what());
        } catch (...) {
            Log::Error(std::string(enter ? "OnTriggerEnter" : "OnTriggerExit") + " of '" + go.Name() + "' failed");
        }
    }
}

World& World::Get() {
    // Never deleted, so a rigidbody destroyed during program exit can still unregister itself.
    static World* world = new World();
    return *world;
}

World::World() : dispatcher_(&config_), shared_(std::make_unique<Space>(InterestGroup::None(), dispatcher_, config_)) {
    queryObject_.setCollisionShape(&querySphere_);
    Runtime::Get().AddHook(FramePhase::AfterFixedStep, [] { Physics::Step(Time::FixedDeltaTime()); }, kPhysicsHookOrder);
}

// Makes the space at first use. Step drops spaces without bodies and GroupSpaceWithRoom replaces
// full ones, so the reference is not for keeping.
Space& World::GroupSpace(const InterestGroup& group) {
    auto it = groups_.find(group);
    if (it != groups_.end()) return *it->second;
    auto space = std::make_unique<Space>(group, dispatcher_, config_, kGroupCapacity);
    Space& ref = *space;
    groups_.emplace(group, std::move(space));
    return ref;
}

btTransform World::WorldTransformOf(const Collider& c, Vector3& scale) const { return ColliderTransform(c, scale); }

void World::Add(Collider& c) {
    if (c.body_) return;
    std::unique_ptr<Body> body;
    if (spareBodies_.empty()) {
        body = std::make_unique<Body>();
    } else {
        body = std::move(spareBodies_.back());
        spareBodies_.pop_back();
    }
    const btTransform xf = WorldTransformOf(c, body->scale);
    // A collider that comes back unchanged, at the same scale, takes its last shape again.
    if (c.spareShape_ && c.spareScale_ == body->scale) body->shape = std::move(c.spareShape_);
    else body->shape = c.MakeShape(body->scale);
    // The spare was either moved out above or made for another scale.
    c.spareShape_.reset();
    if (!body->shape) {  // nothing to collide with yet (a mesh collider without a mesh)
        spareBodies_.push_back(std::move(body));
        return;
    }
    // A fresh id each time: a collider that was removed and added again is not taken for its
    // former self by contacts or events noted earlier.
    body->id = nextId_++;
    body->collider = &c;
    body->group = c.Group();
    body->trigger = c.IsTrigger();
    body->layerBit = static_cast<int>(LayerBit(c.gameObject().Layer()));
    body->stamp = ChainStamp(c.transform());
    body->object.setCollisionShape(body->shape.get());
    // With a position that is not finite, the new body stays at the identity transform until
    // SyncBody sees a changed chain with a finite one.
    if (Finite(FromBt(xf.getOrigin()))) body->object.setWorldTransform(xf);
    body->object.setActivationState(DISABLE_DEACTIVATION);
    // Must follow the group, shape and transform, since all three decide the box, and come before
    // AddBody, which hands the box to the broadphase.
    RefitBox(*body);
    body->index = bodies_.size();
    Body& b = *body;
    bodies_.push_back(std::move(body));
    c.body_ = &b;
    if (b.group.IsNone()) shared_->AddBody(b);
    else GroupSpaceWithRoom(b.group).AddBody(b);
}

Space& World::GroupSpaceWithRoom(const InterestGroup& group) {
    Space& space = GroupSpace(group);
    if (!space.Full()) return space;
    // The 65th body of a group moves it from a space for 64 to one for 128. The bodies have to be
    // moved before the map entry is replaced, as that destroys the old space.
    auto bigger = std::make_unique<Space>(group, dispatcher_, config_, space.Capacity() * 2);
    space.MoveInto(*bigger);
    Space& ref = *bigger;
    groups_[group] = std::move(bigger);
    // It may point to the space just destroyed.
    lastSpace_ = nullptr;
    return ref;
}

// Takes the body out of all lists before any callback runs, so a callback finds the collider
// without a body and may even add it again. Does nothing for a collider that has no body.
void World::Remove(Collider& c, bool notify) {
    Body* b = c.body_;
    if (!b) return;
    ScratchLease scratch(*this);
    std::vector<Contact>& ended = scratch->ended;
    Space* own = b->space;
    own->RemoveBody(*b, ended);
    // Only a shared body that ever touched a match's body has contacts in the matches' spaces:
    // one that never did (most often a new shot or skill object moving into its match) leaves
    // without a walk over every match.
    if (own == shared_.get() && b->crossed)
        for (auto& [g, s] : groups_) s->EndContactsOf(*b, ended);
    std::vector<Event>& events = scratch->exits;
    // Noted as colliders and ids now, because the Body is reset and reused further down.
    for (const Contact& ct : ended) events.push_back(Event{ct.a->collider, ct.b->collider, ct.idA, ct.idB});
    c.body_ = nullptr;
    c.spareShape_ = std::move(b->shape);
    c.spareScale_ = b->scale;
    const std::size_t idx = b->index;
    std::unique_ptr<Body> gone = std::move(bodies_[idx]);
    if (idx + 1 != bodies_.size()) {
        bodies_[idx] = std::move(bodies_.back());
        bodies_[idx]->index = idx;
    }
    bodies_.pop_back();
    // Made fresh in place, so that nothing of this collider's stays with it.
    gone->~Body();
    new (gone.get()) Body();
    spareBodies_.push_back(std::move(gone));
    if (!notify) return;
    for (Event& e : events) {
        bool tellA = true, tellB = true;
        // While Step is reporting enters, a contact may be known to one side only. If A's enter
        // callback removes B, A was told and B was not, so only A hears the exit. Without a
        // pending entry both sides are told.
        if (const PendingEnter* p = FindPending(e.idA, e.idB)) {
            tellA = p->toldA;
            tellB = p->toldB;
        }
        if (Collider* a = e.a.get())
            if (Collider* other = e.b.get(); other && tellA) Notify(*a, *other, false);
        // Both pointers are read again, since the callback above may have destroyed either
        // collider.
        if (Collider* bb = e.b.get())
            if (Collider* other = e.a.get(); other && tellB) Notify(*bb, *other, false);
    }
}

// Relies on the list being sorted by ids. Outside Step's reporting there is no list, and the
// result is null.
World::PendingEnter* World::FindPending(std::uint64_t idA, std::uint64_t idB) {
    if (!pending_) return nullptr;
    auto it = std::lower_bound(pending_->begin(), pending_->end(), std::pair(idA, idB),
                               [](const PendingEnter& p, const std::pair<std::uint64_t, std::uint64_t>& k) {
                                   return std::pair(p.idA, p.idB) < k;
                               });
    return it != pending_->end() && it->idA == idA && it->idB == idB ? &*it : nullptr;
}

void World::RebuildShape(Collider& c) {
    Body* b = c.body_;
    if (!b) return;
    Vector3 scale;
    const btTransform xf = WorldTransformOf(c, scale);
    auto shape = c.MakeShape(scale);
    if (!shape) {
        Remove(c);
        return;
    }
    b->scale = scale;
    b->shape = std::move(shape);
    b->object.setCollisionShape(b->shape.get());
    if (Finite(FromBt(xf.getOrigin()))) b->object.setWorldTransform(xf);
    // A shared body's padded box would still contain a shape that shrank, and RefitBox would keep
    // it; zeroing the box makes it fit the new shape.
    b->boxMin = b->boxMax = btVector3(0.f, 0.f, 0.f);
    RefitBox(*b);
    b->stamp = ChainStamp(c.transform());
    b->space->ShapeChanged(*b);
}

void World::AddRigidbody(Rigidbody& r) {
    // A body listed twice would be integrated twice in one step.
    for (Rigidbody* x : rigidbodies_)
        if (x == &r) return;
    rigidbodies_.push_back(&r);
}

void World::RemoveRigidbody(Rigidbody& r) { std::erase(rigidbodies_, &r); }

void World::SyncBody(Body& b) {
    const int layerBit = static_cast<int>(LayerBit(b.collider->gameObject().Layer()));
    // Looked at before the stamp, which covers transforms only and would miss a change of layer.
    if (layerBit != b.layerBit) {
        const int old = b.layerBit;
        b.layerBit = layerBit;
        b.space->LayerChanged(b, old);
    }
    const std::uint64_t stamp = ChainStamp(b.collider->transform());
    if (stamp == b.stamp) return;
    // Stored before the finite check, so a bad transform is not worked out again until the chain
    // changes.
    b.stamp = stamp;
    Vector3 scale;
    const btTransform xf = WorldTransformOf(*b.collider, scale);
    if (!Finite(FromBt(xf.getOrigin()))) return;  // keep the last sound position
    if (scale != b.scale) {
        // This may remove the body when no shape results, so b must not be used afterwards.
        RebuildShape(*b.collider);
        return;
    }
    b.object.setWorldTransform(xf);
    // RefitBox reads the object's transform, so it has to run after the line above; its result
    // says whether the broadphase needs the new box.
    b.space->BodyMoved(b, RefitBox(b));
}

void World::Sync() {
    // Every body is visited each step and few are in the cache: fetch a few bodies ahead, then
    // their colliders, then their objects (where the transforms are).
    // RebuildShape may drop a body whose shape vanished: the size is read every time.
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        const std::size_t n = bodies_.size();
        if (i + 6 < n) __builtin_prefetch(bodies_[i + 6].get());
        if (i + 4 < n) __builtin_prefetch(bodies_[i + 4]->collider);
        if (i + 2 < n) __builtin_prefetch(&bodies_[i + 2]->collider->gameObject());
        SyncBody(*bodies_[i]);
    }
}

void World::Step(float dt) {
    ScratchLease scratch(*this);
    std::vector<Ptr<Rigidbody>>& moving = scratch->moving;
    // A copy with checked entries, so the loop does not depend on rigidbodies_ staying unchanged.
    moving.assign(rigidbodies_.begin(), rigidbodies_.end());
    for (auto& p : moving)
        if (Rigidbody* r = p.get()) r->Integrate(dt, gravity);
    // Brings the moves just made into the collision objects, so that contacts are found at this
    // step's positions.
    Sync();

    std::vector<Event>& enters = scratch->enters;
    std::vector<Event>& exits = scratch->exits;
    auto collide = [&](Space& s) {
        started_.clear();
        ended_.clear();
        extra_.clear();
        // Contacts between a group's body and a shared one are kept in the group's space, so the
        // shared space has none to add.
        if (&s != shared_.get()) CrossContacts(s, extra_);
        s.Collide(extra_, started_, ended_);
        for (const Contact& c : ended_) exits.push_back(Event{c.a->collider, c.b->collider, c.idA, c.idB});
        for (const Contact& c : started_) enters.push_back(Event{c.a->collider, c.b->collider, c.idA, c.idB});
    };
    collide(*shared_);
    // One walk over the matches' worlds: a world left without bodies goes, the others collide.
    for (auto it = groups_.begin(); it != groups_.end();) {
        Space& s = *it->second;
        if (s.BodyCount() == 0) {
            if (lastSpace_ == &s) lastSpace_ = nullptr;
            it = groups_.erase(it);
            continue;
        }
        collide(s);
        ++it;
    }

    std::vector<PendingEnter>& pending = scratch->pending;
    for (const Event& e : enters) pending.push_back(PendingEnter{e.idA, e.idB});
    // FindPending searches by halves and needs this order, while enters keeps the order in which
    // contacts were found.
    std::sort(pending.begin(), pending.end(),
              [](const PendingEnter& x, const PendingEnter& y) { return std::pair(x.idA, x.idB) < std::pair(y.idA, y.idB); });
    // Kept across a step run from inside a callback.
    std::vector<PendingEnter>* outer = pending_;
    // From here on, a Remove called inside a callback can see which sides have been told.
    pending_ = &pending;

    for (Event& e : exits) {
        if (Collider* a = e.a.get())
            if (Collider* b = e.b.get()) Notify(*a, *b, false);
        if (Collider* b = e.b.get())
            if (Collider* a = e.a.get()) Notify(*b, *a, false);
    }
    auto current = [&](const Event& e) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        // The ids catch a collider that a callback removed and added again: it has a body, but a
        // new id, so the old event is dropped.
        if (!a || !b || !a->body_ || !b->body_ || a->body_->id != e.idA || b->body_->id != e.idB) return false;
        // The contact lives in the match's world, or in the shared one for two shared bodies.
        Space* s = a->body_->space != shared_.get() ? a->body_->space : b->body_->space;
        return s->HasContact(Contact{e.idA, e.idB, nullptr, nullptr});
    };
    for (Event& e : enters) {
        // A callback of this step may already have ended the contact.
        if (!current(e)) continue;
        CountCrossing(e.a.get()->Group(), e.b.get()->Group());
        // Set before the call, so that a Remove within this very callback still sends this side
        // its exit.
        FindPending(e.idA, e.idB)->toldA = true;
        Notify(*e.a.get(), *e.b.get(), true);
        // If the first side's callback ended the contact, the second side gets neither an enter
        // nor an exit.
        if (!current(e)) continue;
        FindPending(e.idA, e.idB)->toldB = true;
        Notify(*e.b.get(), *e.a.get(), true);
    }
    pending_ = outer;
}

namespace {
struct AnyContact : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                             int, int) override {
        touching = true;
        return 0;
    }
    bool touching = false;
};
}  // namespace

// The shared world only lends its dispatcher: neither object has to belong to it, which lets
// bodies of different spaces and the query probe be tested.
bool World::Touching(btCollisionObject& a, btCollisionObject& b) {
    AnyContact cb;
    shared_->CollisionWorld().contactPairTest(&a, &b, cb);
    return cb.touching;
}

// Only triggers start a search, so two solid bodies are never reported. The boxes merely pick
// candidates and Touching decides.
void World::CrossContacts(Space& group, std::vector<Contact>& out) {
    // A match's triggers against shared geometry (a projectile against a wall) ...
    for (Body* t : group.Triggers()) {
        QueryBox(*shared_, t->boxMin, t->boxMax, queryStack_,
                  [&](btBroadphaseProxy* p) {
                      Body* other = BodyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
                      if (!Touching(*t, *other)) return;
                      // Marks the shared body, so that its later removal also ends contacts held
                      // in the groups' spaces; in the loop below the shared one is t.
                      other->crossed = true;
                      out.push_back(MakeContact(t, other));
                  });
    }
    // ... and shared triggers against the match's bodies.
    for (Body* t : shared_->Triggers()) {
        QueryBox(group, t->boxMin, t->boxMax, queryStack_,
                  [&](btBroadphaseProxy* p) {
                      Body* other = BodyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
                      if (!Touching(*t, *other)) return;
                      t->crossed = true;
                      out.push_back(MakeContact(t, other));
                  });
    }
}

// One probe serves all queries, so the result holds its place and radius only until the next call.
btCollisionObject& World::QuerySphere(const Vector3& center, float radius) {
    querySphere_.setUnscaledRadius(radius);
    queryObject_.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    return queryObject_;
}

}  // namespace engine::physics_detail
