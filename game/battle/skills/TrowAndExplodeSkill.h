#pragma once
// The thrown skill object: a projectile that flies a ballistic arc from the launch point to the
// synchronised target point and, on landing (or at the skill's life time, whichever comes
// first), leaves its explosion, a skill object of another kind. The server and every pure client
// fly their own copy along the same arc, so no position crosses the network; only the server
// makes the explosion and removes the thrown object.

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/battle/skills/SkillBase.h"

namespace engine {
class Transform;
}

class TrowAndExplodeSkill : public SkillBase {
public:
    // --- fields, in declaration order, after the base's ---
    engine::SyncVar<engine::Vector3> Target{this};  // bit 1
    float firingAngle = 45.f;
    float gravity = 9.8f;
    engine::Ptr<engine::GameObject> Projectile;           // the part that flies
    engine::Ptr<engine::GameObject> ProjectileTransform;  // where the flight starts
    bool DontSpawnOnClients = false;
    float DestroyTime = 0.f;
    std::string OnExplodeSkill;  // the explosion's template

    // The state of this copy's flight.
    float vx = 0.f;
    float vy = 0.f;
    float flightDuration = 0.f;
    float elapseTime = 0.f;

    // Server: the landing point.
    void SetTargetPosition(const engine::Vector3& target) { Target = target; }

    void OnStartServer() override;
    // Only on a process that is a client and not the server: a host flies its one copy once.
    void OnStartClient() override;
    // Server: the explosion where the projectile is, then the thrown object's removal.
    void DestroyAttack() override;

    // The base's block, then this one's: the full form adds Target as three f32; the changes
    // add the dirty mask again, then Target when bit 1 is set.
    bool OnSerialize(engine::Writer& w, bool initialState) override;
    void OnDeserialize(engine::Reader& r, bool initialState) override;

    // Where the flying part is now.
    engine::Vector3 ProjectilePosition() const;
    bool Flying() const { return flying_; }

private:
    engine::Routine Flight();
    void Explode();

    bool flying_ = false;
    bool exploded_ = false;
};
