/*
 * Checks SphereTouchesConvex, the yes-or-no test of a sphere against a convex shape, in two ways.
 * A table of hand-computed poses pins the answer just short of contact and just past it. A seeded
 * random sweep then compares it with ByDistanceQuery, which gets the same answer from Bullet's
 * general GJK distance between two shapes.
 */
#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <cstdint>
#include <random>

#include "engine/physics/ConvexTouch.h"

using engine::physics_detail::SphereTouchesConvex;

namespace {

// Bullet's distance query of two convex shapes, the sphere as a shape of its own.
bool ByDistanceQuery(const btVector3& center, float radius, const btConvexShape& shape, const btTransform& xf) {
    // Bullet keeps a sphere as a point whose margin is its radius, and Distance measures between
    // the shapes without their margins. The volumes therefore meet when that distance is no more
    // than the two margins together.
    btSphereShape sphere(radius);
    btGjkEpaSolver2::sResults r;
    btVector3 guess = xf.getOrigin() - center;
    // Coinciding centres give no direction to start the search from, so the x axis is used.
    if (guess.fuzzyZero()) guess = btVector3(1.f, 0.f, 0.f);
    // A false return covers cores that already intersect. There is no separation to compare then,
    // and the volumes touch.
    if (!btGjkEpaSolver2::Distance(&shape, xf, &sphere, btTransform(btQuaternion::getIdentity(), center), guess, r))
        return true;
    return r.distance <= shape.getMargin() + sphere.getMargin();
}

// Box and cylinder take half extents, so the box face on x lies at 0.5. The capsule's caps add its
// radius to the core, so it ends at y -1 and 1.
struct Shapes {
    btSphereShape sphere{0.7f};
    btBoxShape box{btVector3(0.5f, 1.f, 2.f)};
    btCapsuleShape capsule{0.5f, 1.f};  // its core runs from y -0.5 to 0.5
    btCylinderShape cylinder{btVector3(0.5f, 1.f, 0.5f)};
};

struct TouchCase {
    const char* name;
    const btConvexShape* shape;
    btTransform xf;
    btVector3 center;
    float radius;
    bool touches;
};

TEST(SphereTouchesConvex, DecidesByTheDistanceOfTheVolumes) {
    Shapes s;
    const btTransform at0 = btTransform::getIdentity();
    // The capsule laid along x.
    const btTransform lying(btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI), btVector3(0, 0, 0));
    // Radii sit 0.05 to either side of the gap. Beside the capsule it is 2 - 0.5 = 1.5, above its
    // cap 2 - 1 = 1, at the box face 1.5 - 0.5 = 1. The spheres use 0.1 around 3 - 0.7 = 2.3.
    const TouchCase cases[] = {
        {"centre on the capsule's core", &s.capsule, at0, {0, 0.2f, 0}, 0.1f, true},
        {"beside the capsule, short", &s.capsule, at0, {2, 0, 0}, 1.45f, false},
        {"beside the capsule, reaching", &s.capsule, at0, {2, 0, 0}, 1.55f, true},
        {"above the cap, short", &s.capsule, at0, {0, 2, 0}, 0.95f, false},
        {"above the cap, reaching", &s.capsule, at0, {0, 2, 0}, 1.05f, true},
        {"lying capsule, end on, short", &s.capsule, lying, {2, 0, 0}, 0.95f, false},
        {"lying capsule, end on, reaching", &s.capsule, lying, {2, 0, 0}, 1.05f, true},
        {"a point inside the cap", &s.capsule, at0, {0, 0.9f, 0}, 0.f, true},
        {"a point just outside the cap", &s.capsule, at0, {0, 1.1f, 0}, 0.f, false},
        {"box face, short", &s.box, at0, {1.5f, 0, 0}, 0.95f, false},
        {"box face, reaching", &s.box, at0, {1.5f, 0, 0}, 1.05f, true},
        {"two spheres apart", &s.sphere, btTransform(btQuaternion::getIdentity(), btVector3(3, 0, 0)), {0, 0, 0}, 2.2f, false},
        {"two spheres meeting", &s.sphere, btTransform(btQuaternion::getIdentity(), btVector3(3, 0, 0)), {0, 0, 0}, 2.4f, true},
    };
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SphereTouchesConvex(c.center, c.radius, *c.shape, c.xf), c.touches);
    }
}

TEST(SphereTouchesConvex, AgreesWithBulletsDistanceQueryOfTwoShapes) {
    Shapes s;
    const btConvexShape* shapes[] = {&s.sphere, &s.box, &s.capsule, &s.cylinder};
    std::mt19937 gen(20240601u);
    auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(gen() >> 8) / 16777216.f; };
    // Guards the sweep itself: agreement would mean little if nearly all poses gave one answer, so
    // the count must end between 4000 and 16000.
    int touching = 0;
    const int kCases = 20000;
    for (int i = 0; i < kCases; ++i) {
        const btVector3 axis = btVector3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)) + btVector3(0.f, 0.01f, 0.f);
        const btTransform xf(btQuaternion(axis.normalized(), uniform(0, SIMD_2_PI)),
                             btVector3(uniform(-5, 5), uniform(-3, 3), uniform(-5, 5)));
        const btVector3 center(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
        // Every seventh case is a bare point. Since 7 and 4 share no factor, all four shapes meet
        // the zero radius.
        const float radius = i % 7 == 0 ? 0.f : uniform(0.01f, 5.f);
        const btConvexShape& shape = *shapes[i % 4];
        const bool expected = ByDistanceQuery(center, radius, shape, xf);
        touching += expected;
        ASSERT_EQ(SphereTouchesConvex(center, radius, shape, xf), expected) << "case " << i;
    }
    // Both answers are well represented.
    EXPECT_GT(touching, kCases / 5);
    EXPECT_LT(touching, kCases * 4 / 5);
}

}  // namespace
