#pragma once
// Internal: the collision world of one interest group, or the shared world of the objects
// without a group. Each has its own broadphase, so a group's queries and contacts only ever
// walk that group's objects (and the shared world).

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Body.h"

namespace engine::physics_detail {

struct Contact {
    std::uint64_t idA = 0, idB = 0;  // idA < idB
    Body* a = nullptr;
    Body* b = nullptr;
    friend bool operator<(const Contact& x, const Contact& y) {
        return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB;
    }
};

Contact MakeContact(Body* x, Body* y);

class Space {
public:
    // A match's world keeps its few bodies in one flat array (`capacity` of them) that a query
    // scans in one sweep of memory; the shared world, large and unchanging, keeps a tree.
    Space(const InterestGroup& group, btCollisionDispatcher& dispatcher, btCollisionConfiguration& config,
          int capacity = 0);
    ~Space();
    Space(const Space&) = delete;
    Space& operator=(const Space&) = delete;

    const InterestGroup& Group() const { return group_; }
    btCollisionWorld& CollisionWorld() { return world_; }
    btBroadphaseInterface& Broadphase() { return *broadphase_; }
    // The tree of the shared world; null for a match's flat array.
    const btDbvtBroadphase* Tree() const { return tree_; }
    int BodyCount() const { return static_cast<int>(bodies_.size()); }
    bool Full() const { return capacity_ > 0 && BodyCount() >= capacity_; }
    int Capacity() const { return capacity_; }
    // Moves every body and contact into `bigger`, leaving this world empty.
    void MoveInto(Space& bigger);
    const std::vector<Body*>& Triggers() const { return triggers_; }

    void AddBody(Body& body);
    // Contacts of the body end; they are appended to `ended`.
    void RemoveBody(Body& body, std::vector<Contact>& ended);
    // Ends the contacts this world holds with a body of another world (the shared one).
    void EndContactsOf(const Body& body, std::vector<Contact>& ended);
    // The body moved: its box is set again when `refit`.
    void BodyMoved(Body& body, bool refit);
    void ShapeChanged(Body& body);
    void LayerChanged(Body& body);

    // Finds the trigger contacts of this step among its bodies, adds the `extra` contacts found
    // with shared bodies, and appends the contacts that started and ended.
    void Collide(std::vector<Contact>& extra, std::vector<Contact>& started, std::vector<Contact>& ended);
    bool HasContact(const Contact& c) const;

private:
    void SetBox(Body& body);

    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    InterestGroup group_;
    btCollisionDispatcher& dispatcher_;
    int capacity_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    btDbvtBroadphase* tree_ = nullptr;
    PairFilter filter_;
    btCollisionWorld world_;
    std::vector<Body*> bodies_;
    std::vector<Body*> triggers_;
    std::vector<Contact> contacts_;  // sorted
    std::vector<Contact> scratch_;
    btManifoldArray manifolds_;
};

}  // namespace engine::physics_detail
