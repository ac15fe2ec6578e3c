#pragma once
// A moving body: each fixed step it falls under gravity (when used), takes the pushes given to it
// since the last step, and carries its object along its velocity. A kinematic body is moved only
// by the game. Bodies detect contacts through their colliders; they do not bounce off anything.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

namespace physics_detail {
class World;
}

enum class ForceMode {
    Force,    // newtons: changes the velocity by force / mass x the fixed step
    Impulse,  // newton-seconds: changes the velocity by impulse / mass at once
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float Mass() const { return mass_; }
    void SetMass(float mass);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use) { useGravity_ = use; }
    bool IsKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);

    Vector3 Velocity() const { return velocity_; }
    void SetVelocity(const Vector3& v) { velocity_ = v; }

    // Applied at the next fixed step.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics_detail::World;
    void Integrate(float dt, const Vector3& gravity);

    float mass_ = 1.f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    Vector3 velocity_{0.f, 0.f, 0.f};
    Vector3 force_{0.f, 0.f, 0.f};
    Vector3 impulse_{0.f, 0.f, 0.f};
    bool registered_ = false;
};

}  // namespace engine
