/*
 * Keeps each collider's registration in the collision world in step with its state, and answers
 * nearest-point and bounds questions. Enabling adds the collider and disabling removes it; a new
 * trigger flag or group removes and adds it again, while a new centre or shape goes through
 * ShapeChanged. body_ tells whether the collider is registered, live_ whether it is enabled, and
 * the two differ when an enabled collider has no body.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <limits>

#include "engine/physics/Body.h"
#include "engine/physics/World.h"

namespace engine {

using physics_detail::FromBt;
using physics_detail::ToBt;
using physics_detail::World;

namespace physics_detail {
btTransform ColliderTransform(const Collider& c, Vector3& scale) {
    const Transform& t = c.transform();
    scale = t.LossyScale();
    const Quaternion q = t.Rotation();
    // The centre is scaled before it is rotated, so a centre of (0, 1, 0) at scale 2 lies 2 units
    // along the object's own y axis. Scale is handed back separately because a btTransform has no
    // field for it.
    const Vector3 p = t.Position() + q * (c.Center() * scale);
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(p));
}
}  // namespace physics_detail

namespace {

struct NearestTriangle : btTriangleCallback {
    explicit NearestTriangle(const btVector3& p) : point(p) {}
    void processTriangle(btVector3* tri, int, int) override {
        btTriangleShape shape(tri[0], tri[1], tri[2]);
        shape.setMargin(0.f);
        btGjkEpaSolver2::sResults r;
        const btScalar d = btGjkEpaSolver2::SignedDistance(point, 0.f, &shape, btTransform::getIdentity(), r);
        // A distance of zero or less puts the point on this triangle, so the point is its own
        // nearest and no later triangle can improve on 0.
        if (d <= 0.f) {
            found = true;
            best = 0.f;
            nearest = point;
        } else if (d < best) {
            found = true;
            best = d;
            nearest = r.witnesses[0];
        }
    }
    btVector3 point;
    btVector3 nearest{0.f, 0.f, 0.f};
    btScalar best = std::numeric_limits<btScalar>::max();
    bool found = false;
};

}  // namespace

Collider::~Collider() {
    if (body_) World::Get().Remove(*this, false);
}

void Collider::OnEnable() {
    live_ = true;
    World::Get().Add(*this);
}

void Collider::OnDisable() {
    live_ = false;
    World::Get().Remove(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    Reregister();
}

void Collider::SetInterestGroup(const InterestGroup& group) {
    if (group_ == group) return;
    group_ = group;
    Reregister();
}

void Collider::Reregister() {
    // Pairs are filtered and worlds chosen when a body joins: join again.
    if (!body_) return;
    World::Get().Remove(*this);
    World::Get().Add(*this);
}

void Collider::SetCenter(const Vector3& center) {
    center_ = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    spareShape_.reset();
    if (body_) World::Get().RebuildShape(*this);
    else if (live_) World::Get().Add(*this);
}

Vector3 Collider::ClosestPoint(const Vector3& point) const {
    Vector3 scale;
    const btTransform xf = physics_detail::ColliderTransform(*this, scale);
    std::shared_ptr<btCollisionShape> shape = body_ ? body_->shape : MakeShape(scale);
    if (!shape) return point;
    if (shape->isConvex()) {
        btGjkEpaSolver2::sResults r;
        const btScalar d =
            btGjkEpaSolver2::SignedDistance(ToBt(point), 0.f, static_cast<const btConvexShape*>(shape.get()), xf, r);
        // SIMD_INFINITY means the solver found no answer; the witness points are then unusable, so
        // the input comes back.
        if (d <= 0.f || d == SIMD_INFINITY) return point;
        return FromBt(r.witnesses[0]);
    }
    if (shape->isConcave()) {
        // Triangles are in the shape's own space, so the point is taken there and the result
        // brought back through xf. The search box spans the whole mesh, so the cost grows with its
        // triangle count.
        NearestTriangle cb(xf.invXform(ToBt(point)));
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 pad(1.f, 1.f, 1.f);
        static_cast<const btConcaveShape*>(shape.get())->processAllTriangles(&cb, lo - pad, hi + pad);
        if (cb.found) return FromBt(xf(cb.nearest));
    }
    return point;
}

Bounds Collider::GetBounds() const {
    btVector3 lo, hi;
    if (body_) {
        // Uses the body's stored transform, not the object's current one, so a move shows only
        // after the body is synced.
        body_->shape->getAabb(body_->object.getWorldTransform(), lo, hi);
    } else {
        Vector3 scale;
        const btTransform xf = physics_detail::ColliderTransform(*this, scale);
        auto shape = MakeShape(scale);
        if (!shape) return Bounds{transform().Position(), transform().Position()};
        shape->getAabb(xf, lo, hi);
    }
    return Bounds{FromBt(lo), FromBt(hi)};
}

}  // namespace engine
