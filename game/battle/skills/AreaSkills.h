#pragma once
// The skill objects that act on a sphere around them: the ticking zones (a damage zone, one that
// acts only where a server runs and ends with its caster, one that moves, a healing circle), the
// one-time explosion, heal and stop areas, and the trap.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/LayerMask.h"
#include "game/battle/skills/SkillBase.h"

namespace engine {
class Collider;
class Rigidbody;
namespace gfx {
class WorldBar;
}
}  // namespace engine

// Gives the body a push once, of the object's forward direction times `speed`, in the physics
// engine's default force mode, when there is a body and the object is launched forward.
void LaunchForward(engine::Component& skill, engine::Rigidbody* body, bool launchForward, float speed);

// What the four ticking zones share: the tick countdown counted in the fixed step where the
// zone acts, and the progress bar that clients show.
class TickingSkill : public SkillBase {
public:
    float DamageRadius = 1.f;
    engine::LayerMask RayCasterLayer = engine::LayerBit(kFightersLayer);
    engine::Ptr<engine::gfx::WorldBar> SkillProgress;
    float _ticTime = 0.f;
    float _timeToFinishSkill = 0.f;
    bool _showProgressBar = false;

    void OnStartClient() override;
    void FixedUpdate() override;
    // Starts the progress bar as at client start.
    void ShowSkillProgress();
    void DestroyAttack() override;

    // Area passes run so far by this object (what a test reads).
    int Passes() const { return passes_; }

protected:
    // Where the zone acts: the server's copy of a spawned object.
    virtual bool ActsHere() const { return IsServerCopy() && HadCaster(); }
    // Runs before the countdown in each acting step; false stops the step there.
    virtual bool BeforeTick(float /*step*/) { return true; }
    virtual AreaEffect Effect() const { return AreaEffect::Damage; }

private:
    int passes_ = 0;
};

class DpsSkill : public TickingSkill {
public:
    void OnStartClient() override;
    // Network destruction only (no deactivation first).
    void DestroyAttack() override;
};

class DpsSkillOnlyOnServer : public TickingSkill {
protected:
    // Wherever it exists with a caster; a client's copy has none and does nothing.
    bool ActsHere() const override { return HadCaster(); }
    // Ends at once when its caster is dead.
    bool BeforeTick(float step) override;
};

class DpsSkillOnMovement : public TickingSkill {
public:
    bool LaunchForwardSkill = false;
    float LaunchSpeed = 0.f;
    engine::Ptr<engine::Rigidbody> SkillRigidBody;
    float StartOvertimeDamage = 0.f;

    void Start() override;

protected:
    // Counts its delay down first; no tick while it is 0 or more.
    bool BeforeTick(float step) override;
};

class HealDpsSkill : public TickingSkill {
protected:
    AreaEffect Effect() const override { return AreaEffect::Heal; }
};

// The kinds that act once, where a server runs: at start (heal and stop areas) or after a delay
// (the explosion).
class OneTimeAreaSkill : public SkillBase {
public:
    float DamageRadius = 1.f;
    engine::LayerMask RayCasterLayer = engine::LayerBit(kFightersLayer);

    void Start() override;
    void DestroyAttack() override { Remove(); }

protected:
    virtual AreaEffect Effect() const { return AreaEffect::Damage; }
    virtual float Delay() const { return -1.f; }
    void Act();

private:
    engine::Routine ActAfterDelay(float delay);
};

class OneTimeExplosionDamageSkill : public OneTimeAreaSkill {
public:
    float TimeToStarDamage = 0.f;

protected:
    float Delay() const override { return TimeToStarDamage; }
};

class OneTimeHealSkill : public OneTimeAreaSkill {
protected:
    AreaEffect Effect() const override { return AreaEffect::Heal; }
};

// The hit carries the skill's movement stop.
class StopMovementAreaSkill : public OneTimeAreaSkill {};

class TrapTypeSkill : public SkillBase {
public:
    float DamageRadius = 1.f;
    engine::LayerMask RayCasterLayer = engine::LayerBit(kFightersLayer);

    // The server's copy: an enemy's touch fires the whole area, then the trap ends.
    void OnTriggerEnter(engine::Collider& other) override;
    void DestroyAttack() override { Remove(); }
};

// The fighter whose volume that is, when it is tagged "Player" and carries the fighting values.
Stats* FighterOf(engine::Collider& collider);
