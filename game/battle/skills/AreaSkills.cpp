/*
 * Decides when an area skill strikes and leaves the strike itself to AreaPass. Ticking zones count
 * down in fixed steps, with virtual hooks for where they act, what precedes a tick and which
 * effect lands; one-time areas act from Start or a coroutine, and the trap waits for an enemy's
 * touch. Each path checks its copy and its caster before the strike, while the progress bar runs
 * apart from those checks.
 */
#include "game/battle/skills/AreaSkills.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/gfx/WorldBar.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/Stats.h"

void LaunchForward(engine::Component& skill, engine::Rigidbody* body, bool launchForward, float speed) {
    if (!body || !launchForward) return;
    body->AddForce(skill.transform().Forward() * speed);
}

Stats* FighterOf(engine::Collider& collider) {
    if (!collider.gameObject().CompareTag("Player")) return nullptr;
    return collider.gameObject().GetComponent<Stats>();
}

// --- the ticking zones ---

void TickingSkill::OnStartClient() {
    if (SkillProgress) ShowSkillProgress();
}

void TickingSkill::ShowSkillProgress() {
    engine::gfx::WorldBar* bar = SkillProgress.get();
    if (!bar) return;
    bar->gameObject().SetActive(true);
    _timeToFinishSkill = SkillLifeTime;
    _showProgressBar = true;
    bar->Fill = 1.f;
}

void TickingSkill::FixedUpdate() {
    const float step = engine::Time::FixedDeltaTime();
    if (_showProgressBar) {
        _timeToFinishSkill -= step;
        // Shows the share of life left: 2 s of 8 gives 0.25. A life time of zero or less gives an
        // empty bar instead of a division by zero.
        if (engine::gfx::WorldBar* bar = SkillProgress.get())
            bar->Fill = SkillLifeTime > 0.f ? _timeToFinishSkill / SkillLifeTime : 0.f;
    }
    // The order matters: BeforeTick may run down a delay or end the skill, so it is reached only
    // after the copy and caster checks pass.
    if (!ActsHere() || EndsForMissingCaster() || !BeforeTick(step)) return;
    // Strikes on the step after the countdown falls below zero. With DpsTicTime 0.5 and a step of
    // 0.25 it goes 0.25, 0, -0.25, and the fourth step strikes.
    if (_ticTime >= 0.f) {
        _ticTime -= step;
        return;
    }
    ++passes_;
    AreaPass(DamageRadius, RayCasterLayer, Effect());
    _ticTime = SkillStats().DpsTicTime;
}

void TickingSkill::DestroyAttack() { Remove(); }

void DpsSkill::OnStartClient() {
    TickingSkill::OnStartClient();
    // The client's copy goes by itself should the network destruction not reach it.
    Invoke("DestroyByTime", SkillLifeTime + 1.5f, [this] { engine::Destroy(&gameObject()); });
}

void DpsSkill::DestroyAttack() { Remove(false); }

bool DpsSkillOnlyOnServer::BeforeTick(float) {
    // CasterStats is used without a null test, relying on the caster checks that FixedUpdate makes
    // first.
    if (!CasterStats->IsDead) return true;
    DestroyAttack();
    return false;
}

void DpsSkillOnMovement::Start() { LaunchForward(*this, SkillRigidBody.get(), LaunchForwardSkill, LaunchSpeed); }

bool DpsSkillOnMovement::BeforeTick(float step) {
    // Keeps falling once below zero, so every later step passes.
    StartOvertimeDamage -= step;
    return StartOvertimeDamage < 0.f;
}

// --- the one-time areas ---

void OneTimeAreaSkill::Start() {
    const float delay = Delay();
    // Only a negative delay acts inside Start; a delay of 0 still goes through the coroutine.
    if (delay < 0.f) Act();
    else StartCoroutine(ActAfterDelay(delay));
}

engine::Routine OneTimeAreaSkill::ActAfterDelay(float delay) {
    co_await engine::WaitForSeconds(delay);
    Act();
}

void OneTimeAreaSkill::Act() {
    // Tested here and not in Start, because the caster can disappear during the delay.
    if (!ServerProcess() || !HadCaster() || EndsForMissingCaster()) return;
    AreaPass(DamageRadius, RayCasterLayer, Effect());
}

// --- the trap ---

void TrapTypeSkill::OnTriggerEnter(engine::Collider& other) {
    // Removed() keeps a further touch from firing the area again once the trap has ended.
    if (!IsServerCopy() || !HadCaster() || Removed() || EndsForMissingCaster()) return;
    Stats* fighter = FighterOf(other);
    if (!fighter || !IsEnemy(*fighter)) return;
    AreaPass(DamageRadius, RayCasterLayer, AreaEffect::Damage);
    DestroyAttack();
}
