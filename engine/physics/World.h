#pragma once
// Internal: owner of the collision worlds, the registered colliders and rigid bodies, and the
// physics step.

#include <btBulletCollisionCommon.h>

#include <map>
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

    // The spaces a query with this filter searches, and whether it must skip mirrors.
    template <class F>
    void ForEachQuerySpace(const GroupFilter& filter, F&& visit);
    int GroupSpaceCount() const { return static_cast<int>(groups_.size()); }

    btCollisionObject& QuerySphere(const Vector3& center, float radius);

private:
    World();
    Space& GroupSpace(const InterestGroup& group);
    btTransform WorldTransformOf(const Collider& c, Vector3& scale) const;
    void SyncBody(Body& b);
    void Deliver(std::vector<Contact>& contacts, bool enter);
    void CollectGarbageSpaces();

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    std::unique_ptr<Space> shared_;
    std::map<InterestGroup, std::unique_ptr<Space>> groups_;
    std::vector<std::unique_ptr<Body>> bodies_;
    std::vector<Rigidbody*> rigidbodies_;
    std::uint64_t nextId_ = 1;
    btSphereShape querySphere_{1.f};
    btCollisionObject queryObject_;
    std::vector<Contact> started_, ended_;
};

template <class F>
void World::ForEachQuerySpace(const GroupFilter& filter, F&& visit) {
    if (filter.IsAll()) {
        visit(*shared_, true);
        for (auto& [g, s] : groups_) visit(*s, true);
        return;
    }
    if (!filter.Group().IsNone()) {
        auto it = groups_.find(filter.Group());
        if (it != groups_.end()) {
            visit(*it->second, false);
            return;
        }
    }
    visit(*shared_, false);
}

}  // namespace engine::physics_detail
