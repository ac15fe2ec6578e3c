// The server half of the hero's state machine: the handlers by state, the rules they run and
// the revive sequence. Orders are in HeroOrders.cpp, taps in HeroTaps.cpp.

#include "game/battle/HeroStateMachine.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/net/Network.h"
#include "engine/physics/Collider.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/MeshPoints.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"
#include "game/net/PlayerController.h"

using S = HeroStateMachine::States;

HeroStateMachine::HeroStateMachine() { DeclareHandlers(); }

// Connects each state to its enter, update and exit steps. Stunned, Busy, OnMovementSkill and Dead
// have no update rule, so a hero stays in them until some other code calls ChangeState.
void HeroStateMachine::DeclareHandlers() {
    Fsm.OnEnter(S::Init, [this] {
        CurrentState = S::Init;
        // Starting from the hero's own place keeps ExitBusy from walking it to the world origin
        // when no destination was ever saved.
        _savedDestination = transform().Position();
    });
    Fsm.OnEnter(S::Idle, [this] { CurrentState = S::Idle; }).OnUpdate(S::Idle, [this] { IdleRule(); });
    Fsm.OnEnter(S::Running, [this] { CurrentState = S::Running; })
        .OnUpdate(S::Running, [this] { RunningRule(); })
        .OnExit(S::Running, [] {});
    Fsm.OnEnter(S::Attacking,
                [this] {
                    CurrentState = S::Attacking;
                    const ::Stats* stats = Player ? Player->Stats.get() : nullptr;
                    // The agent halts slightly inside striking range, so the distance test in
                    // AttackRule passes once it has stopped. With an AttackDistance of 2 it stops
                    // at 1.9; stopping at exactly 2 could leave the hero a hair out of reach.
                    if (NavMeshAgent && stats) NavMeshAgent->SetStoppingDistance(stats->AttackDistance - 0.1f);
                })
        .OnFixedUpdate(S::Attacking, [this] { AttackRule(); })
        .OnExit(S::Attacking, [this] {
            // Back to zero, so that later move orders and the side step of ChangePosition go to
            // the point itself rather than stopping an attack's length short.
            if (NavMeshAgent) NavMeshAgent->SetStoppingDistance(0.f);
        });
    Fsm.OnEnter(S::Stunned, [this] { CurrentState = S::Stunned; });
    Fsm.OnEnter(S::Busy, [this] { EnterBusy(); }).OnExit(S::Busy, [this] { ExitBusy(); });
    Fsm.OnEnter(S::OnMovementSkill, [this] { CurrentState = S::OnMovementSkill; }).OnExit(S::OnMovementSkill, [] {});
    Fsm.OnEnter(S::Dead, [this] {
        CurrentState = S::Dead;
        // Dead has no exit handler to undo this; ReviveSequence is what turns the collider on
        // again.
        SetColliderEnabled(false);
    });
    Fsm.OnEnter(S::ChangePosition, [this] { EnterChangePosition(); })
        .OnUpdate(S::ChangePosition, [this] { ChangePositionRule(); })
        .OnExit(S::ChangePosition, [] {});
    Fsm.OnEnterSequence(S::Revive, [this] { return ReviveSequence(); });
}

void HeroStateMachine::Awake() {
    if (!Player) Player = gameObject().GetComponent<::Player>();
    if (!NavMeshAgent) NavMeshAgent = gameObject().GetComponent<engine::NavMeshAgent>();
    Player::LinkSibling(*this, &Player::HeroStateMachine);
}

void HeroStateMachine::OnStartServer() {
    if (::Stats* stats = Player ? Player->Stats.get() : nullptr) {
        stats->CanControl = true;
        stats->CanAttack = true;
        stats->CanMove = true;
        stats->CanSkill = true;
    }
    // Restarting a runner that is already going would throw it back to Init, so a second call
    // leaves it alone.
    if (!Fsm.Started()) Fsm.Start(S::Init);
}

void HeroStateMachine::OnStartClient() {
    // Clients do not navigate: positions come from the server.
    if (IsServer()) return;
    if (engine::NavMeshAgent* agent = gameObject().GetComponent<engine::NavMeshAgent>()) {
        agent->SetEnabled(false);
        engine::Runtime::Get().Destroy(agent);
    }
    // With the link empty, SetDestination and RunningRule do nothing on this copy instead of using
    // a destroyed agent.
    NavMeshAgent.reset();
}

void HeroStateMachine::Update() {
    // On a host both branches run, taps first, so an order given by a tap can already be seen by
    // the state update of the same frame.
    if (HasAuthority() && IsClient()) Taps();
    if (IsServer()) Fsm.RunUpdate();
}

void HeroStateMachine::FixedUpdate() {
    if (IsServer()) Fsm.RunFixedUpdate();
}

bool HeroStateMachine::Server() const { return IsServer(); }

bool HeroStateMachine::IsBotHero() const {
    const ::Stats* stats = Player ? Player->Stats.get() : nullptr;
    if (stats && stats->IsEnemyIa) return true;
    const ::PlayerController* owner = Player ? Player->PlayerController.get() : nullptr;
    return owner && owner->IsIaControllerBot;
}

void HeroStateMachine::ChangeState(States state) { Fsm.ChangeState(state); }

void HeroStateMachine::RevivePlayer() { ChangeState(S::Revive); }

// Any last state other than Attacking leads to Running, even Idle. That is harmless for a hero
// with nowhere to go: RunningRule finds the remaining distance under 0.5 and drops it to Idle,
// while a destination resumed by ExitBusy is walked to its end.
void HeroStateMachine::ReturnToLastState() {
    const ::Stats* stats = Player ? Player->Stats.get() : nullptr;
    if (stats && stats->IsDead) return;
    ChangeState(LastState() == S::Attacking ? S::Attacking : S::Running);
}

void HeroStateMachine::SetDestination(const engine::Vector3& position) {
    if (NavMeshAgent) NavMeshAgent->SetDestination(position);
}

// --- rules ---

void HeroStateMachine::RunningRule() {
    if (!NavMeshAgent) return;
    // While a path is still being computed its remaining distance says nothing yet, so a fresh
    // order is not mistaken for an arrival.
    if (!NavMeshAgent->PathPending() && NavMeshAgent->RemainingDistance() < 0.5f) ChangeState(S::Idle);
}

void HeroStateMachine::IdleRule() {
    const ::AttackSystem* attack = Player ? Player->AttackSystem.get() : nullptr;
    const ::Stats* stats = Player ? Player->Stats.get() : nullptr;
    if (!attack || !stats) return;
    const ::Stats* target = attack->CurrentTargetStats.get();
    // The extra 2 units let an idle hero engage a target just outside its reach. With an
    // AttackDistance of 2 and a target at 3.5 it enters Attacking, and AttackRule then walks it
    // in.
    if (target && target->LifePoints > 0 && attack->AttackRate <= 0.f &&
        attack->TargetDistance() <= stats->AttackDistance + 2.f) {
        ChangeState(S::Attacking);
        return;
    }
    // Bots and monsters go to Attacking even without a target; AttackRule simply returns until one
    // is there.
    if (IsBotHero()) ChangeState(S::Attacking);
}

// Runs every fixed step while Attacking: strike if ready and in reach, otherwise step aside or
// chase. The early returns keep the state, so a hero that is briefly unable to attack carries on
// by itself once the conditions hold again.
void HeroStateMachine::AttackRule() {
    ::AttackSystem* attack = Player ? Player->AttackSystem.get() : nullptr;
    ::Stats* stats = Player ? Player->Stats.get() : nullptr;
    if (!attack || !stats) return;
    const ::Stats* target = attack->CurrentTargetStats.get();
    if (!stats->CanLaunchAttack() || stats->IsHealer || !target || target->LifePoints <= 0 || target->Invisibility)
        return;
    attack->FaceTargetWhenStanding();
    const float distance = attack->TargetDistance();
    if (attack->AttackRate <= 0.f && distance <= stats->AttackDistance) {
        attack->Attack();
        return;
    }
    if (!stats->CanMoveToPosition()) return;
    // Reached only when no strike was possible. A monster 0.8 from its target with AttackRate at
    // 0.4 steps aside; with AttackRate at 0 and the target in reach it would have struck above.
    if (stats->IsEnemyIa && distance < 1.f) {
        ChangeState(S::ChangePosition);
        return;
    }
    // Set anew on each pass because the target moves; the stopping distance set on entering
    // Attacking keeps the hero from walking into it.
    SetDestination(target->transform().Position());
}

void HeroStateMachine::EnterChangePosition() {
    CurrentState = S::ChangePosition;
    const ::AttackSystem* attack = Player ? Player->AttackSystem.get() : nullptr;
    const ::Stats* stats = Player ? Player->Stats.get() : nullptr;
    engine::GameObject* target = attack ? attack->CurrentTarget.get() : nullptr;
    if (!target || !stats) return;
    // The search radius is one unit more than the reach: an AttackDistance of 2 looks within 3
    // units of the target.
    const float r = stats->AttackDistance + 1.f;
    if (auto point = battle::RandomMeshPoint(Player->Stats->Draws(), target->transform().Position(), r))
        _newPositionToMove = *point;
}

// Ends on arrival or as soon as a strike is possible, whichever comes first, so a monster that
// cannot move still returns to Attacking when its target is in reach and AttackRate has run out.
void HeroStateMachine::ChangePositionRule() {
    const ::AttackSystem* attack = Player ? Player->AttackSystem.get() : nullptr;
    const ::Stats* stats = Player ? Player->Stats.get() : nullptr;
    if (!attack || !stats) return;
    if (stats->CanMoveToPosition()) SetDestination(_newPositionToMove);
    const bool there = engine::Distance(transform().Position(), _newPositionToMove) <= 0.5f;
    const bool ready = attack->AttackRate <= 0.f && attack->TargetDistance() <= stats->AttackDistance;
    if (there || ready) ChangeState(S::Attacking);
}

void HeroStateMachine::EnterBusy() {
    if (::Stats* stats = Player ? Player->Stats.get() : nullptr) stats->CanControl = false;
    // Ordering the hero to its own position halts it. _savedDestination is left untouched, so
    // ExitBusy can resume the walk.
    SetDestination(transform().Position());
    CurrentState = S::Busy;
}

void HeroStateMachine::ExitBusy() {
    if (::Stats* stats = Player ? Player->Stats.get() : nullptr) stats->CanControl = true;
    // Uses the same 0.5 that RunningRule takes for arrival: a saved point 3 units away is walked
    // to again, one 0.3 away is not.
    if (engine::Distance(transform().Position(), _savedDestination) > 0.5f) SetDestination(_savedDestination);
}

engine::Routine HeroStateMachine::ReviveSequence() {
    ::Stats* stats = Player ? Player->Stats.get() : nullptr;
    // Without stats nothing is changed, not even CurrentState.
    if (!stats) co_return;
    stats->CanControl = false;
    CurrentState = S::Revive;
    stats->ImmunityDamage(2.5f);
    stats->ImmunityStun(2.5f);
    SetColliderEnabled(true);
    stats->IsDead = false;
    stats->SimpleHeal(50.f);
    if (Player->HeroAnimations) Player->HeroAnimations->RevivePlayerAnimation();
    co_await engine::WaitForSeconds(0.5f);
    // The runner holds this change until the sequence ends, so the heal and the return of control
    // below come before the enter step of Attacking.
    ChangeState(S::Attacking);
    // Half the maximum comes on top of the 50 given at the start: with MaxLifePoints at 800 this
    // asks for another 400.
    stats->SimpleHeal(static_cast<float>(stats->MaxLifePoints.Get()) * 0.5f);
    stats->CanControl = true;
}

void HeroStateMachine::SetColliderEnabled(bool enabled) {
    // The collider linked on the player comes first; the one on this object is the fallback, and
    // having neither is allowed.
    engine::Collider* collider = Player ? Player->HeroCollider.get() : nullptr;
    if (!collider) collider = gameObject().GetComponent<engine::Collider>();
    if (collider) collider->SetEnabled(enabled);
}
