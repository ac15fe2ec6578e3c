#include "engine/physics/ConvexTouch.h"

// Bullet's GJK as a template over the shapes' support functions: compiled here, it calls the
// shapes' supports directly instead of through member pointers.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa3.h>

namespace engine::physics_detail {
namespace {

// A shape as the solver sees it: its core (the shape without its margin) at its place; the
// solver asks for "support with margin", and the margins are compared after, as in Bullet's own
// distance query of two convex shapes. No shape stands for a sphere, whose core is its centre.
struct Core {
    const btConvexShape* shape;
    const btTransform* xf;
    const btTransform& getWorldTransform() const { return *xf; }
    btVector3 getLocalSupportWithMargin(const btVector3& d) const {
        return shape ? shape->localGetSupportVertexWithoutMarginNonVirtual(d) : btVector3(0.f, 0.f, 0.f);
    }
};

}  // namespace

bool SphereTouchesConvex(const btVector3& center, btScalar radius, const btConvexShape& shape, const btTransform& xf) {
    const btTransform at(btQuaternion::getIdentity(), center);
    const Core volume{&shape, &xf}, sphere{nullptr, &at};
    MinkowskiDiff<Core> difference(volume, sphere);
    difference.EnableMargin(false);  // read by none of the solver's steps used here; set so it is never copied unset
    btGjkEpaSolver3::sResults unused;
    Initialize(volume, sphere, unused, difference);
    // From the line between the centres, GJK needs few steps for round shapes.
    btVector3 guess = xf.getOrigin() - center;
    if (guess.fuzzyZero()) guess = btVector3(1.f, 0.f, 0.f);
    // The distance of the cores is all that is asked: the witness points are not worked out.
    GJK<Core> gjk(volume, sphere);
    if (gjk.Evaluate(difference, guess) != eGjkValid) return true;  // the cores overlap, or touch too closely to tell
    return gjk.m_distance <= shape.getMargin() + radius;
}

}  // namespace engine::physics_detail
