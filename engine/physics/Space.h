#pragma once
// Internal: the collision world of one interest group, or the shared world. A group's world also
// holds a mirror of every shared body, so one broadphase answers a group's queries and contacts.

#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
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

class Space {
public:
    Space(const InterestGroup& group, btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);
    ~Space();
    Space(const Space&) = delete;
    Space& operator=(const Space&) = delete;

    const InterestGroup& Group() const { return group_; }
    bool IsShared() const { return group_.IsNone(); }
    btCollisionWorld& CollisionWorld() { return world_; }
    int OwnBodyCount() const { return ownBodies_; }

    void AddBody(Body& body);
    // Contacts of the body end; they are appended to `ended`.
    void RemoveBody(Body& body, std::vector<Contact>& ended);
    void AddMirror(Body& shared);
    void RemoveMirror(Body& shared, std::vector<Contact>& ended);
    // The body (own or mirrored) moved or changed its shape.
    void BodyMoved(Body& body);
    void ShapeChanged(Body& body);

    // Finds the trigger contacts of this step; appends started and ended ones.
    void Collide(std::vector<Contact>& started, std::vector<Contact>& ended);
    bool HasContact(const Contact& c) const;

private:
    btCollisionObject* ObjectOf(Body& body);
    void EndContactsOf(const Body& body, std::vector<Contact>& ended);

    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    InterestGroup group_;
    btCollisionDispatcher& dispatcher_;
    btDbvtBroadphase broadphase_;
    PairFilter filter_;
    std::unordered_map<const Body*, std::unique_ptr<btCollisionObject>> mirrors_;
    btCollisionWorld world_;
    int ownBodies_ = 0;
    int triggers_ = 0;  // own and mirrored trigger bodies
    std::vector<Contact> contacts_;  // sorted
    std::vector<Contact> scratch_;
    btManifoldArray manifolds_;
};

}  // namespace engine::physics_detail
