/*
 * Turns the pushes gathered since the last step into velocity, and velocity into movement.
 * AddForce only sums them; Integrate, run by the physics world, spends and clears them. The world
 * lists a body between OnEnable and OnDisable, and the destructor takes out one still listed.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/World.h"

namespace engine {

void Rigidbody::SetMass(float mass) {
    if (std::isfinite(mass) && mass > 0.f) mass_ = mass;
}

void Rigidbody::SetKinematic(bool kinematic) {
    kinematic_ = kinematic;
    if (kinematic_) {
        force_ = impulse_ = Vector3(0.f);
    }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z) || kinematic_) return;
    if (mode == ForceMode::Impulse) impulse_ += force;
    else force_ += force;
}

Rigidbody::~Rigidbody() {
    if (registered_) physics_detail::World::Get().RemoveRigidbody(*this);
}

void Rigidbody::OnEnable() {
    physics_detail::World::Get().AddRigidbody(*this);
    registered_ = true;
}

void Rigidbody::OnDisable() {
    physics_detail::World::Get().RemoveRigidbody(*this);
    registered_ = false;
}

void Rigidbody::Integrate(float dt, const Vector3& gravity) {
    if (kinematic_ || !IsActiveAndEnabled()) return;
    // A force of 10 over 0.02 s plus an impulse of 1 on mass 2 adds (0.2 + 1) / 2 = 0.6. SetMass
    // keeps the divisor above zero.
    velocity_ += (force_ * dt + impulse_) / mass_;
    if (useGravity_) velocity_ += gravity * dt;
    force_ = impulse_ = Vector3(0.f);
    if (velocity_ == Vector3(0.f)) return;
    transform().SetPosition(transform().Position() + velocity_ * dt);
}

}  // namespace engine
