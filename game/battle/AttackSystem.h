#pragma once
// A hero's basic attack on the match server: the cadence, the timed swing and volley, the
// healers' automatic heal with its damped power, and the rule by which a hero that is hit turns
// on its attacker. The swing, volley and heal run as one timed sequence at a time, stepped by
// the frame, so that a strike costs no allocation beyond the projectiles it spawns.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "game/data/tables/HeroSkills.h"

class Stats;
class Player;
class Damage;
class PlayerMovement;
namespace engine {
class NavMeshAgent;
class NetworkIdentity;
}  // namespace engine

// The monster target finder, which the monsters' behaviours provide: an attack order on the
// fighter that hit the monster, a search for a new target close by after a cast, and the
// physics layers its searches (and the monster's death blasts) look at.
class TargetFinder {
public:
    virtual ~TargetFinder() = default;
    virtual void ForceToChangeTarget(engine::GameObject& player) = 0;
    virtual void ForceToDetectAndAttackPlayer() {}
    virtual engine::LayerMask SearchLayers() const { return engine::kAllLayers; }
};

class AttackSystem : public engine::Component {
public:
    // --- fields, in declaration order ---
    // The object whose point swings and projectiles start from (a child of the hero).
    engine::Ptr<engine::GameObject> AttackLaunchZone;
    engine::Ptr<::Player> Player;
    engine::Ptr<engine::GameObject> AttackAreaGameObject;
    engine::Ptr<::Damage> AttackMelee;
    // Seconds until the next swing, volley or heal may begin.
    float AttackRate = 0.f;
    engine::Ptr<engine::GameObject> CurrentTarget;
    engine::Ptr<::Stats> CurrentTargetStats;
    int HealCount = 0;
    int CurrentDampingCount = 0;
    // Found when first needed: monsters get theirs after they wake.
    TargetFinder* DetectAndAttackPlayers = nullptr;
    // Projectiles in a row that hit an enemy other than the target, and that hit no hero.
    int ConfirmHit = 0;
    int WallHit = 0;
    int _attackCount = 0;

    void Awake() override;
    // Server, while alive: the cadence and the running sequence.
    void Update() override;
    // Server, a living healer: the automatic heal.
    void FixedUpdate() override;

    // Server: distance to the target, 10000 without one.
    float TargetDistance() const;
    void Attack();
    void Heal();
    void HealEnemyIa();
    bool MissingHealOnParty() const;
    bool MissingHealOnIaParty() const;
    // The counter-attack rule.
    void AttackAttacker(Stats* attacker);
    float CurrentDampingHealPower();
    // Turns the hero to its target when it stands (not walking) more than 0.5 from it.
    void FaceTargetWhenStanding();

private:
    enum class Sequence : std::uint8_t { None, Swing, PartyHeal, IaHeal };
    enum class Phase : std::uint8_t { Launch, Volley, Recover };

    // The first step of every sequence: the animation, the cadence, the old sequence stopped.
    void Begin(Sequence sequence);
    void Step(float dt);
    void Strike();
    void SwingMelee(const ::HeroSkills& skills);
    void FireProjectile(const ::HeroSkills& skills);
    static void SizeMeleeVolume(engine::GameObject& volume, float launchAhead, float reach);
    void HealAround();
    void Release();
    bool Walking() const;
    bool OnServer() const;
    ::Stats* Own() const;
    // Calls f with each living wounded-or-not hero of the healer's set within range; stops when
    // f returns true. A question (f without effects) may be asked before the range is.
    template <bool kQuestion, class F>
    bool EachInHealSet(bool monsters, F&& f) const;

    Sequence sequence_ = Sequence::None;
    Phase phase_ = Phase::Launch;
    float wait_ = 0.f;
    int shotsLeft_ = 0;
    std::int64_t beganFrame_ = -1;
    engine::Ptr<engine::NavMeshAgent> agent_;
    engine::Ptr<PlayerMovement> movement_;
    engine::Ptr<engine::NetworkIdentity> identity_;
};
