#pragma once
// The skill objects that strike what they touch, usually projectiles pushed forward at start:
// one that ends at its first enemy (or flies on through all of them), one that strikes each
// enemy once, and one kept for the caster's target.

#include <vector>

#include "engine/core/Object.h"
#include "game/battle/skills/SkillBase.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

class ContactSkill : public SkillBase {
public:
    bool LaunchForwardSkill = false;
    float LaunchSpeed = 0.f;
    engine::Ptr<engine::Rigidbody> SkillRigidBody;

    // On every copy: the forward push.
    void Start() override;
    // The server: a launched projectile ends on anything but a fighter; an enemy of this match
    // is struck by the kind's rule.
    void OnTriggerEnter(engine::Collider& other) override;
    void DestroyAttack() override { Remove(); }

protected:
    // The hit flag of the kinds that strike once.
    virtual bool Spent() const { return false; }
    virtual void Strike(Stats& enemy) = 0;
};

class OneHitOnlyForwardSkill : public ContactSkill {
public:
    bool DestroyOnlyByTime = false;
    bool _hit = false;

protected:
    bool Spent() const override { return _hit; }
    void Strike(Stats& enemy) override;
};

class SimpleOneHitForwardSkill : public ContactSkill {
public:
    // The fighters already struck; empty when the object starts.
    std::vector<engine::Ptr<Stats>> _otherStats;

    void Awake() override;

protected:
    void Strike(Stats& enemy) override;
};

class SimpleOneTargetSkill : public ContactSkill {
public:
    bool _hit = false;

protected:
    bool Spent() const override { return _hit; }
    // While the caster's target lives, only that fighter; else the first enemy touched.
    void Strike(Stats& enemy) override;
};
