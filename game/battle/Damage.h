#pragma once
// The hit of a basic attack: the melee volume a swing re-arms (server only, a child of the
// hero's launch point) or a projectile of a volley (spawned on every client of the match). On
// contact with an enemy hero of the same match it applies the attacker's damage on the server;
// a projectile ends at a wall and tells its attacker so. On a client a contact only hides the
// projectile until the server removes it.

#include <string>

#include "engine/core/Guid.h"
#include "engine/core/Object.h"
#include "engine/net/NetworkBehaviour.h"

class Stats;
namespace engine {
class Rigidbody;
class NetworkMatch;
class Collider;
}  // namespace engine

// Colliders on this layer (a hero's tap-selection body) are not struck by hits.
inline constexpr int kHitsIgnoreLayer = 2;

class Damage : public engine::NetworkBehaviour {
public:
    // --- fields, in declaration order ---
    int DamagePower = 0;
    int DamageMagicPower = 0;
    bool SplashAttack = false;
    bool PiercingAttack = false;
    // Template values: a projectile, and the push that starts it along its forward axis.
    bool LaunchAttack = false;
    float ProjectileSpeed = 0.f;
    // Effect template shown on clients where a projectile ends; none when empty.
    std::string OnDestroyEffect;
    engine::Ptr<engine::Rigidbody> DamageRigidBody;
    engine::Ptr<engine::NetworkMatch> Match;
    float _attackLifeTime = 0.1f;
    // Weak: a hit whose attacker is gone strikes nobody.
    engine::Ptr<::Stats> CasterStats;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnStopClient() override;

    // The match the hit belongs to: its interest group, taken once from its hero.
    void SetMatchGroup(const engine::Guid& group);
    const engine::Guid& MatchGroup() const { return group_; }
    // Arms the hit: active, splash and piercing from the attacker, ended after the life time.
    void AttackSettings(int damagePower, int damageMagicPower, float attackLifeTime, Stats* casterStats);
    void DestroyAttack();
    // Books a projectile's hit on a hero for its attacker's aim.
    void ConfirmTarget(engine::GameObject& impactTarget);
    void HitWall();

private:
    bool OnServer() const;
    void HitHero(engine::GameObject& hero, Stats& stats, const engine::Guid& heroGroup);
    void Hide();

    engine::Guid group_;
    bool splashEnding_ = false;
};
