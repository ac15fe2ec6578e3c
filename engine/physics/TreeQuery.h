#pragma once
// Internal: visits the broadphase proxies whose boxes meet a box. A tree is walked (both its
// sets: moving and resting proxies) with a stack kept by the caller; a flat array is swept.

#include <btBulletCollisionCommon.h>

#include "engine/physics/Space.h"

namespace engine::physics_detail {

template <class F>
struct LeafVisitor : btDbvt::ICollide, btBroadphaseAabbCallback {
    explicit LeafVisitor(F& f) : visit(f) {}
    void Process(const btDbvtNode* leaf) override { visit(static_cast<btBroadphaseProxy*>(leaf->data)); }
    bool process(const btBroadphaseProxy* proxy) override {
        visit(const_cast<btBroadphaseProxy*>(proxy));
        return true;
    }
    F& visit;
};

template <class F>
void QueryBox(Space& space, const btVector3& lo, const btVector3& hi, btNodeStack& stack, F&& visit) {
    LeafVisitor<F> visitor(visit);
    if (const btDbvtBroadphase* tree = space.Tree()) {
        const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
        for (const btDbvt& set : tree->m_sets) set.collideTVNoStackAlloc(set.m_root, box, stack, visitor);
    } else {
        space.Broadphase().aabbTest(lo, hi, visitor);
    }
}

}  // namespace engine::physics_detail
