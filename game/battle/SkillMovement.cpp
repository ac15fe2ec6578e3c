// The skills that move their caster, on the server: the launch dash beside a cast, the cast while
// walking, the warp and the charge. The dash and the charge run through the navigation agent and
// end at their point or when the shared safety timer runs out; each takes and gives back its own
// immunity holds, so a timed immunity granted meanwhile outlasts them.

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/MeshPoints.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerMovement.h"
#include "game/battle/SkillController.h"
#include "game/battle/Stats.h"
#include "game/battle/skills/SkillObjects.h"

namespace {

// Seconds a dash may run before Arrived ends it, reached or not. A run's limit must be set just
// before its wait: the timer keeps falling below zero between runs, so a leftover value would end
// the next run at once.
constexpr float kDashTimer = 3.f;
constexpr float kChargeTimer = 5.f;
constexpr std::int16_t kRunSpeed = 13;
// Distance in world units at which a run counts as finished; a caster 0.4 from its point has
// arrived, one at exactly 0.5 has not.
constexpr float kArrived = 0.5f;

using Immunity = Stats::Immunity;
// Taken and released as one set. BeginRun and ReleaseRunImmunity both walk this list, so a kind
// added here is held and given back alike.
constexpr Immunity kRunImmunities[] = {Immunity::Damage, Immunity::Stun, Immunity::DontMovement};

}  // namespace

void SkillController::AgentSpeedRule() {
    if (::Stats* stats = Own()) stats->SetCurrentSpeed();
}

// True near the point or once the shared timer is spent. The timer half keeps a blocked run from
// waiting forever, so a true result does not prove that the caster reached its point.
bool SkillController::Arrived(const engine::Vector3& destination) const {
    return engine::Distance(transform().Position(), destination) < kArrived || _timer <= 0.f;
}

// Takes attack, skill and order control away from the fighter, then sends it to the point at
// raised speed. The caller must keep the returned flag and pair this call with EndRunSpeed,
// ReleaseRunImmunity and GiveBackAfterRun, which each undo a different part.
bool SkillController::BeginRun(const engine::Vector3& destination, bool immune) {
    ::Stats* stats = Own();
    stats->CanAttack = false;
    stats->CanSkill = false;
    stats->CanSendOrders = false;
    stats->CanControl = true;
    if (immune) {
        for (Immunity kind : kRunImmunities) stats->HoldImmunity(kind);
        // Clears a movement stop still counting, so that the run can start at once.
        stats->CurrentMovementStopTime = 0.f;
        stats->CanMove = true;
    }
    if (movement_) movement_->MoveToPosition(destination);
    // Added to the present value rather than assigned, so other speed changes survive. From -2 it
    // goes to 11; if a further -3 arrives during the run it is 8, and EndRunSpeed leaves -5.
    stats->SpeedChange = static_cast<std::int16_t>(stats->SpeedChange.Get() + kRunSpeed);
    AgentSpeedRule();
    if (engine::NavMeshAgent* agent = Agent()) {
        // With no stopping distance the agent heads for the point itself instead of halting at
        // attack range; EndRunSpeed puts the attack distance back.
        agent->SetStoppingDistance(0.f);
        agent->SetStopped(false);
    }
    if (Player && Player->HeroStateMachine) Player->HeroStateMachine->SetSavedDestinationPosition(destination);
    return immune;
}

void SkillController::EndRunSpeed() {
    ::Stats* stats = Own();
    stats->SpeedChange = static_cast<std::int16_t>(stats->SpeedChange.Get() - kRunSpeed);
    AgentSpeedRule();
    if (engine::NavMeshAgent* agent = Agent()) agent->SetStoppingDistance(stats->AttackDistance);
}

// Clears the caller's flag before releasing, so a second call does nothing and a run that took no
// holds releases none.
void SkillController::ReleaseRunImmunity(bool& held) {
    if (!held) return;
    held = false;
    for (Immunity kind : kRunImmunities) Own()->ReleaseImmunity(kind);
}

// Last step of a run. Only the dash passes true for rotation, because only the dash stops the
// agent from turning its caster.
void SkillController::GiveBackAfterRun(bool rotation) {
    ::Stats* stats = Own();
    // A caster that died meanwhile keeps its state.
    if (!stats->IsDead && Player && Player->HeroStateMachine)
        Player->HeroStateMachine->ChangeState(HeroStateMachine::States::Attacking);
    if (engine::NavMeshAgent* agent = Agent(); agent && rotation) agent->SetUpdateRotation(true);
    stats->CanAttack = true;
    stats->CanSkill = true;
    stats->CanSendOrders = true;
}

// Dash along the caster's facing, measured after the start delay, so a turn made during that delay
// changes its direction. The shared skill pointer keeps the data alive across every wait, even if
// the record is replaced meanwhile.
engine::Routine SkillController::MovementSkill(std::uint16_t i) {
    ::Stats* stats = Own();
    if (!stats || stats->Stunned || stats->IsDead) co_return;
    const std::shared_ptr<const Skill> shared = HeldSkill(i);
    const Skill& skill = *shared;
    engine::Vector3 destination = transform().Position();
    // Where the caster stood before the delay; a backward dash turns to face it at the end.
    const engine::Vector3 lookBack = destination;
    co_await engine::WaitForSeconds(skill.StartMovementTime);
    if (skill.MovementSkillAnimation != Skill::kNoMovementAnimation) OneShotAnimation(skill.MovementSkillAnimation);
    const engine::Vector3 ahead =
        transform().Position() + transform().Forward() * static_cast<float>(skill.MovementDistance);
    // With no walkable ground near the point ahead, the destination is the caster's own position,
    // so the distance is 0 and the run ends at its first check.
    destination = battle::SnapToMesh(ahead).value_or(transform().Position());
    _timer = kDashTimer;
    // A caster stunned, dead or interrupted during the start delay gets no immunity holds, and its
    // movement stop stays as it is.
    bool held = BeginRun(destination, !stats->Stunned && !stats->IsDead && !stats->WasInterruptedOnCast);
    if (engine::NavMeshAgent* agent = Agent()) agent->SetUpdateRotation(false);
    CoolDownStep(i, skill);
    co_await engine::WaitUntil([this, destination] { return Arrived(destination); });
    HeldAnimation(i, false);
    EndRunSpeed();
    co_await engine::WaitForSeconds(0.3f);
    // A negative distance dashes backward. With -4, a caster at z = 0 facing +z ends near z = -4,
    // and looking at its starting point makes it face +z again.
    if (skill.MovementDistance < 0) transform().LookAt(lookBack);
    ReleaseRunImmunity(held);
    co_await engine::WaitForSeconds(skill.RecuperationTime);
    GiveBackAfterRun(true);
}

// Cast that leaves the caster walking: it enters its own movement-skill state and blocks only
// skills and attacks. Stun or death during the launch wait skips the object, yet the cool-down
// step still runs.
engine::Routine SkillController::LaunchCaMoveSkill(std::uint16_t i) {
    const std::shared_ptr<const Skill> shared = HeldSkill(i);
    const Skill& skill = *shared;
    ::Stats* stats = Own();
    if (Player && Player->HeroStateMachine)
        Player->HeroStateMachine->ChangeState(HeroStateMachine::States::OnMovementSkill);
    stats->CanSkill = false;
    stats->CanAttack = false;
    HeldAnimation(i, true);
    CheckAndApplyImmunity(skill);
    co_await engine::WaitForSeconds(LaunchWait(skill));
    if (!stats->Stunned && !stats->IsDead) {
        if (!skill.SkillPrefab.str().empty()) {
            // Carried by the caster and acting on the server only.
            SkillObjectLaunch launch = LaunchOf(skill);
            // Replaces the launch point's rotation with the caster's own, since the object rides
            // on the caster.
            launch.Rotation = transform().Rotation();
            launch.Parent = &gameObject();
            launch.KeepOnServer = true;
            Put(launch, skill);
            CasterChange(skill);
        }
        co_await engine::WaitForSeconds(skill.RecuperationTime);
        HeldAnimation(i, false);
        co_await engine::WaitForSeconds(0.3f);
    }
    CoolDownStep(i, skill);
    stats->CanSkill = true;
    stats->CanAttack = true;
    ReturnToLastState();
}

// Hides the body, moves it, and shows it again after the recuperation. It runs its own end steps,
// so its caller must not repeat them.
engine::Routine SkillController::Warp(std::uint16_t i, engine::Vector3 castPoint) {
    const std::shared_ptr<const Skill> shared = HeldSkill(i);
    const Skill& skill = *shared;
    ::Stats* stats = Own();
    if (Player && Player->HeroAnimations) Player->HeroAnimations->SetBodyVisibility(i, false);
    co_await engine::WaitForSeconds(0.2f);
    stats->CurrentMovementStopTime = 0.f;
    stats->CanMove = true;
    if (engine::NavMeshAgent* agent = Agent()) agent->Warp(castPoint);
    transform().SetPosition(castPoint);
    if (Player && Player->HeroStateMachine) Player->HeroStateMachine->SetSavedDestinationPosition(castPoint);
    // Orders a move to the spot just reached, so that no destination from before the warp draws
    // the caster back.
    if (movement_) movement_->MoveToPosition(transform().Position());
    co_await engine::WaitForSeconds(skill.RecuperationTime);
    if (Player && Player->HeroAnimations) Player->HeroAnimations->SetBodyVisibility(i, true);
    ReturnToLastState();
    EndSteps(i, skill);
}

// Immune run to the point followed by a strike there. The holds last until the strike is placed,
// and like the warp it runs its own end steps.
engine::Routine SkillController::Charge(std::uint16_t i, engine::Vector3 castPoint) {
    const std::shared_ptr<const Skill> shared = HeldSkill(i);
    const Skill& skill = *shared;
    _timer = kChargeTimer;
    bool held = BeginRun(castPoint, true);
    co_await engine::WaitUntil([this, castPoint] { return Arrived(castPoint); });
    HeldAnimation(i, false);
    EndRunSpeed();
    co_await engine::WaitForSeconds(0.3f);
    // Attacking returns before the strike and the recuperation; skills and orders wait for
    // GiveBackAfterRun.
    Own()->CanAttack = true;
    // The strike acts on the server only.
    SkillObjectLaunch launch = LaunchOf(skill);
    // Read after the run, so the strike starts from where the caster ended, even when the timer
    // stopped it short of the point.
    launch.Position = LaunchPoint(false);
    if (skill.MoveTheSkillWhitThePlayer) launch.Parent = &gameObject();
    launch.KeepOnServer = true;
    Put(launch, skill);
    ReleaseRunImmunity(held);
    co_await engine::WaitForSeconds(skill.RecuperationTime);
    GiveBackAfterRun(false);
    EndSteps(i, skill);
}
