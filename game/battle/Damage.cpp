/*
 * Runs a basic attack's hit from arming to its end. AttackSettings activates the object, copies
 * the attacker's powers and flags and starts a timer; trigger contacts then go through
 * OnTriggerEnter to HitHero or the wall branch, and both the timer and a decisive contact finish
 * in DestroyAttack. Damage is dealt on the server alone, while a client merely hides a projectile.
 * Projectile results are also written to the attacker's AttackSystem, as its ConfirmHit and
 * WallHit counters.
 */
#include "game/battle/Damage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"

namespace {
const std::string kDestroyAttack = "DestroyAttack";
}

void Damage::Awake() {
    if (!DamageRigidBody) DamageRigidBody = gameObject().GetComponent<engine::Rigidbody>();
    if (!Match) Match = gameObject().GetComponent<engine::NetworkMatch>();
    RegisterMethod(kDestroyAttack, [this] { DestroyAttack(); });
}

void Damage::Start() {
    // One push on becoming active; physics carries the projectile from there, on every process.
    if (LaunchAttack && DamageRigidBody)
        DamageRigidBody->AddForce(transform().Forward() * ProjectileSpeed, engine::ForceMode::Impulse);
}

bool Damage::OnServer() const {
    const engine::NetworkIdentity* id = Identity();
    // The melee volume is not networked: it exists on the server only.
    return id ? id->IsServer() : engine::NetworkServer::Active();
}

void Damage::SetMatchGroup(const engine::Guid& group) {
    group_ = group;
    if (Match && Identity()) Match->SetMatchId(group);
    engine::Physics::AssignGroup(gameObject(), group);
}

void Damage::AttackSettings(int damagePower, int damageMagicPower, float attackLifeTime, Stats* casterStats) {
    gameObject().SetActive(true);
    SplashAttack = casterStats && casterStats->MakeDamageSplash;
    PiercingAttack = casterStats && casterStats->MakePiercingDamage;
    CasterStats = casterStats;
    _attackLifeTime = attackLifeTime;
    DamagePower = damagePower;
    DamageMagicPower = damageMagicPower;
    splashEnding_ = false;
    // The melee volume is armed again and again; a timer left from the previous swing would end
    // this one early.
    CancelInvoke(kDestroyAttack);
    Invoke(kDestroyAttack, attackLifeTime);
}

void Damage::OnTriggerEnter(engine::Collider& other) {
    if (!gameObject().ActiveSelf() || other.Layer() == kHitsIgnoreLayer) return;
    engine::GameObject& hit = other.gameObject();
    if (hit.Tag() == "WalkArea") return;  // the floor is no wall
    if (hit.Tag() == "Player") {
        if (Stats* stats = hit.GetComponent<Stats>()) HitHero(hit, *stats, other.Group());
        return;
    }
    // A melee volume passes through walls and goes on looking for heroes.
    if (!LaunchAttack) return;
    if (!OnServer()) {
        Hide();
        return;
    }
    HitWall();
    DestroyAttack();
}

void Damage::HitHero(engine::GameObject& hero, Stats& stats, const engine::Guid& heroGroup) {
    Stats* caster = CasterStats.get();
    if (!OnServer()) {
        // Clients decide nothing: an enemy in the way hides the projectile until it is removed.
        if (LaunchAttack && (!caster || caster->HeroTeam != stats.HeroTeam)) Hide();
        return;
    }
    if (!caster) {
        DestroyAttack();
        return;
    }
    // Allies and heroes of another match neither take damage nor stop the hit.
    if (heroGroup != group_ || stats.HeroTeam == caster->HeroTeam) return;
    const float p = static_cast<float>(DamagePower);
    const float m = static_cast<float>(DamageMagicPower);
    // A piercing hit stays active after each enemy, so only its life time or a wall ends it.
    if (PiercingAttack) {
        stats.Damage(p, m, caster);
        return;
    }
    if (SplashAttack) {
        stats.Damage(p, m, caster);
        // The first enemy struck replaces the remaining life with 0.15 seconds, in which others
        // can still be hit. The flag keeps later contacts from restarting that window.
        if (!splashEnding_) {
            splashEnding_ = true;
            CancelInvoke(kDestroyAttack);
            Invoke(kDestroyAttack, 0.15f);
        }
        return;
    }
    const ::Player* attacker = caster->Player.get();
    const AttackSystem* aim = attacker ? attacker->AttackSystem.get() : nullptr;
    const bool isTarget = aim && aim->CurrentTarget.get() == &hero;
    // A melee swing ignores enemies other than the attacker's current target, whereas a projectile
    // strikes the first enemy it meets.
    if (!isTarget && !LaunchAttack) return;
    stats.Damage(p, m, caster);
    if (LaunchAttack) ConfirmTarget(hero);
    DestroyAttack();
}

// Two hits on other enemies and then one on the target take ConfirmHit through 1, 2 and 0.
// Piercing and splash hits return before this and leave the counters alone.
void Damage::ConfirmTarget(engine::GameObject& impactTarget) {
    const Stats* caster = CasterStats.get();
    AttackSystem* aim = caster && caster->Player ? caster->Player->AttackSystem.get() : nullptr;
    if (!aim) return;
    if (aim->CurrentTarget.get() == &impactTarget) aim->ConfirmHit = 0;
    else ++aim->ConfirmHit;
    aim->WallHit = 0;
}

void Damage::HitWall() {
    const Stats* caster = CasterStats.get();
    AttackSystem* aim = caster && caster->Player ? caster->Player->AttackSystem.get() : nullptr;
    if (aim) ++aim->WallHit;
}

void Damage::DestroyAttack() {
    CancelInvoke(kDestroyAttack);
    splashEnding_ = false;
    // A hit that has already ended stops here, so the network destroy is not requested twice.
    if (!gameObject().ActiveSelf()) return;
    gameObject().SetActive(false);
    if (LaunchAttack && OnServer()) engine::NetworkServer::Destroy(gameObject());
}

void Damage::Hide() { gameObject().SetActive(false); }

void Damage::OnStopClient() {
    if (!LaunchAttack || OnDestroyEffect.empty() || !engine::Templates::Has(OnDestroyEffect)) return;
    const engine::Vector3 end = transform().Position();
    if (engine::GameObject* effect = engine::Templates::Instantiate(OnDestroyEffect)) effect->transform().SetPosition(end);
}
