#pragma once
// Internal: owner of the collision worlds, the registered colliders and rigid bodies, and the
// physics step.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <unordered_map>
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/Body.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Space.h"

namespace engine {
class Rigidbody;
}

namespace engine::physics_detail {

class World {
public:
    // Created on first use and never destroyed, so colliders that outlive the program's
    // statics can still leave it.
    static World& Get();

    void Add(Collider& c);
    // `notify` delivers the exits of the collider's contacts.
    void Remove(Collider& c, bool notify = true);
    void RebuildShape(Collider& c);
    void AddRigidbody(Rigidbody& r);
    void RemoveRigidbody(Rigidbody& r);

    void Step(float dt);
    void Sync();

    Vector3 gravity{0.f, -9.81f, 0.f};

    // The spaces a query with this filter searches: the group's own, then the shared one.
    template <class F>
    void ForEachQuerySpace(const GroupFilter& filter, F&& visit);
    // Whether two bodies' volumes touch, by the dispatcher's pair test.
    bool Touching(btCollisionObject& a, btCollisionObject& b);
    bool Touching(Body& a, Body& b) { return Touching(a.object, b.object); }
    int GroupSpaceCount() const { return static_cast<int>(groups_.size()); }
    // A contact or query result that joins two different groups: none ever should.
    void CountCrossing(const InterestGroup& a, const InterestGroup& b) {
        if (!a.IsNone() && !b.IsNone() && a != b) ++crossings_;
    }
    std::uint64_t Crossings() const { return crossings_; }

    btCollisionObject& QuerySphere(const Vector3& center, float radius);
    // Kept between queries so that walking a broadphase tree allocates nothing.
    btNodeStack& QueryStack() { return queryStack_; }

private:
    World();
    // The group's world, or null. A match asks several queries in a row: the last one found is
    // kept.
    Space* FindGroupSpace(const InterestGroup& group) {
        if (lastSpace_ && lastGroup_ == group) return lastSpace_;
        auto it = groups_.find(group);
        if (it == groups_.end()) return nullptr;
        lastGroup_ = group;
        lastSpace_ = it->second.get();
        return lastSpace_;
    }
    Space& GroupSpace(const InterestGroup& group);
    // The group's world, remade larger first when it is full.
    Space& GroupSpaceWithRoom(const InterestGroup& group);
    btTransform WorldTransformOf(const Collider& c, Vector3& scale) const;
    void SyncBody(Body& b);
    // Contacts between a group's bodies and shared bodies with a trigger on either side.
    void CrossContacts(Space& group, std::vector<Contact>& out);

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    std::unique_ptr<Space> shared_;
    std::unordered_map<InterestGroup, std::unique_ptr<Space>> groups_;
    // Cleared whenever a group's world goes or is remade.
    InterestGroup lastGroup_;
    Space* lastSpace_ = nullptr;
    std::vector<std::unique_ptr<Body>> bodies_;
    // Bodies of removed colliders, made fresh again when the next collider joins.
    std::vector<std::unique_ptr<Body>> spareBodies_;
    std::vector<Rigidbody*> rigidbodies_;
    std::uint64_t nextId_ = 1;
    btSphereShape querySphere_{1.f};
    btCollisionObject queryObject_;
    std::vector<Contact> started_, ended_, extra_;
    // The contacts whose enters the step is delivering, sorted: a contact that a callback ends
    // before both sides heard of it sends its exit only to the sides that heard the enter.
    struct PendingEnter {
        std::uint64_t idA = 0, idB = 0;
        bool toldA = false, toldB = false;
    };
    PendingEnter* FindPending(std::uint64_t idA, std::uint64_t idB);
    std::vector<PendingEnter>* pending_ = nullptr;
    // A contact as it is told to the colliders' components.
    struct Event {
        Ptr<Collider> a, b;
        std::uint64_t idA = 0, idB = 0;
    };
    // The lists a step, a removal or a notification works through. They keep their capacity
    // from one use to the next; one run from inside a callback of another takes the next set.
    struct Scratch {
        std::vector<Ptr<Rigidbody>> moving;
        std::vector<Event> enters, exits;
        std::vector<PendingEnter> pending;
        std::vector<Contact> ended;
        std::vector<Ptr<Component>> receivers;
    };
    class ScratchLease {
    public:
        explicit ScratchLease(World& w);
        ~ScratchLease() { --world_.scratchUsed_; }
        ScratchLease(const ScratchLease&) = delete;
        ScratchLease& operator=(const ScratchLease&) = delete;
        Scratch& operator*() const { return *s_; }
        Scratch* operator->() const { return s_; }

    private:
        World& world_;
        Scratch* s_;
    };
    void Notify(Collider& self, Collider& other, bool enter);
    std::vector<std::unique_ptr<Scratch>> scratch_;
    std::size_t scratchUsed_ = 0;
    btNodeStack queryStack_;
    std::uint64_t crossings_ = 0;
};

template <class F>
void World::ForEachQuerySpace(const GroupFilter& filter, F&& visit) {
    if (filter.IsAll()) {
        for (auto& [g, s] : groups_) visit(*s);
    } else if (!filter.Group().IsNone()) {
        if (Space* s = FindGroupSpace(filter.Group())) visit(*s);
    }
    visit(*shared_);
}

}  // namespace engine::physics_detail
