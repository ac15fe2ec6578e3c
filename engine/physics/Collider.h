#pragma once
// A collision volume on a scene object. While it is enabled on an active object it takes part in
// the queries and contacts of its interest group; its layer is its object's layer. A trigger
// volume reports OnTriggerEnter/OnTriggerExit to the components of both objects, once when a
// contact starts and once when it ends (also when either side is disabled or destroyed).

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/InterestGroup.h"

class btCollisionShape;

namespace engine {

namespace physics_detail {
struct Body;
class World;
}  // namespace physics_detail

struct Bounds {
    Vector3 Min{0.f, 0.f, 0.f};
    Vector3 Max{0.f, 0.f, 0.f};
    Vector3 Center() const { return (Min + Max) * 0.5f; }
    bool Contains(const Vector3& p) const {
        return p.x >= Min.x && p.y >= Min.y && p.z >= Min.z && p.x <= Max.x && p.y <= Max.y && p.z <= Max.z;
    }
};

class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);

    const InterestGroup& Group() const { return group_; }
    // Moves the collider into another group's world; contacts with the old group end.
    void SetInterestGroup(const InterestGroup& group);

    int Layer() const { return gameObject().Layer(); }
    const std::string& Tag() const { return gameObject().Tag(); }

    // Offset of the volume from the object's origin, in the object's own axes.
    Vector3 Center() const { return center_; }
    void SetCenter(const Vector3& center);

    // The point of the volume nearest to `point`; the point itself when it lies inside.
    Vector3 ClosestPoint(const Vector3& point) const;
    // World-space box around the volume as of the last physics update.
    Bounds GetBounds() const;

    // True while the collider takes part in queries and contacts.
    bool IsRegistered() const { return body_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    friend class physics_detail::World;

    // Builds the collision shape for the given world scale of the object.
    virtual std::shared_ptr<btCollisionShape> MakeShape(const Vector3& lossyScale) const = 0;
    // Shape parameters changed: rebuild the shape of a registered collider.
    void ShapeChanged();

private:
    void Reregister();

    bool trigger_ = false;
    InterestGroup group_;
    Vector3 center_{0.f, 0.f, 0.f};
    bool live_ = false;  // between OnEnable and OnDisable
    physics_detail::Body* body_ = nullptr;
    // The shape of the last registration, for a collider disabled and enabled again unchanged.
    std::shared_ptr<btCollisionShape> spareShape_;
    Vector3 spareScale_{1.f, 1.f, 1.f};
};

}  // namespace engine
