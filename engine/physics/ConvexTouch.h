#pragma once
// Internal: Bullet's exact test of a sphere against a convex volume.

#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

// Whether the sphere (centre and radius) touches the convex shape placed at `xf`: Bullet's GJK
// distance between the centre and the shape's core, against the shape's margin plus the radius.
// Cores that overlap touch.
bool SphereTouchesConvex(const btVector3& center, btScalar radius, const btConvexShape& shape, const btTransform& xf);

}  // namespace engine::physics_detail
