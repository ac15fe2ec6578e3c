#pragma once
// Internal: the collision world of one interest group, or the shared world of the objects
// without a group. Each has its own broadphase, so a group's queries and contacts only ever
// walk that group's objects (and the shared world).

#include <btBulletCollisionCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/Body.h"
#include "engine/physics/LayerMask.h"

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

// What a sphere query reads of a body, kept apart from Bullet's objects: a query of a match's
// world sweeps the short array of boxes and reads the volumes of the few boxes it meets, all in
// memory of that world alone.
struct alignas(16) QueryLeaf {
    float lo[3];
    LayerMask layers;  // the body's layer bit
    float hi[3];
    std::uint32_t trigger;
};
static_assert(sizeof(QueryLeaf) == 32, "two boxes to a cache line");

struct QueryTarget {
    btTransform xf;  // a copy of the collision object's world transform
    const btCollisionShape* shape = nullptr;
    Collider* collider = nullptr;
    Body* body = nullptr;
};

class Space {
public:
    // A match's world keeps its few bodies in Bullet's flat broadphase (`capacity` of them) for
    // its contacts, and a sphere query sweeps its query leaves; the shared world, large and
    // unchanging, keeps a tree.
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
    int BodyCount() const { return static_cast<int>(targets_.size()); }
    bool Full() const { return capacity_ > 0 && BodyCount() >= capacity_; }
    int Capacity() const { return capacity_; }
    // Moves every body and contact into `bigger`, leaving this world empty.
    void MoveInto(Space& bigger);
    const std::vector<Body*>& Triggers() const { return triggers_; }
    // The bodies' boxes and volumes, slot by slot (a body's `slot`).
    std::span<const QueryLeaf> Leaves() const { return leaves_; }
    const QueryTarget* Targets() const { return targets_.data(); }
    // The layers of the bodies it holds.
    LayerMask Layers() const { return layers_; }

    void AddBody(Body& body);
    // Contacts of the body end; they are appended to `ended`.
    void RemoveBody(Body& body, std::vector<Contact>& ended);
    // Ends the contacts this world holds with a body of another world (the shared one).
    void EndContactsOf(const Body& body, std::vector<Contact>& ended);
    // The body moved: its query slot follows, and its broadphase box when `refit`.
    void BodyMoved(Body& body, bool refit);
    void ShapeChanged(Body& body);
    void LayerChanged(Body& body, int oldLayerBit);

    // Finds the trigger contacts of this step among its bodies, adds the `extra` contacts found
    // with shared bodies, and appends the contacts that started and ended.
    void Collide(std::vector<Contact>& extra, std::vector<Contact>& started, std::vector<Contact>& ended);
    bool HasContact(const Contact& c) const;

private:
    void SetBox(Body& body);
    // Copies the body's box and transform into its query slot.
    void Refresh(const Body& body);
    void CountLayer(int layerBit, int delta);

    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    // What a query reads first, together at the front.
    const btDbvtBroadphase* tree_ = nullptr;
    LayerMask layers_ = 0;
    std::vector<QueryLeaf> leaves_;
    std::vector<QueryTarget> targets_;

    InterestGroup group_;
    btCollisionDispatcher& dispatcher_;
    int capacity_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    PairFilter filter_;
    btCollisionWorld world_;
    std::array<int, 32> layerCounts_{};
    std::vector<Body*> triggers_;
    std::vector<Contact> contacts_;  // sorted
    std::vector<Contact> scratch_;
    btManifoldArray manifolds_;
};

}  // namespace engine::physics_detail
