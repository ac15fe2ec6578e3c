#include "game/battle/HeroStateMachine.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"

void HeroStateMachine::Awake() {
    player_ = gameObject().GetComponent<Player>();
    Player::LinkSibling(*this, &Player::HeroStateMachine);
}

void HeroStateMachine::ChangeState(States state) {
    if (state == CurrentState) return;
    LastState = CurrentState;
    CurrentState = state;
    if (state == States::Dead) SetColliderEnabled(false);
    if (state == States::Revive) StartCoroutine(ReviveSequence());
}

void HeroStateMachine::RevivePlayer() { ChangeState(States::Revive); }

engine::Routine HeroStateMachine::ReviveSequence() {
    if (!player_) player_ = gameObject().GetComponent<Player>();
    Stats* stats = player_ ? player_->Stats.get() : nullptr;
    if (!stats) co_return;
    stats->CanControl = false;
    stats->ImmunityDamage(2.5f);
    stats->ImmunityStun(2.5f);
    SetColliderEnabled(true);
    stats->IsDead = false;
    stats->SimpleHeal(50.f);
    if (player_->HeroAnimations) player_->HeroAnimations->RevivePlayerAnimation();
    co_await engine::WaitForSeconds(0.5f);
    ChangeState(States::Attacking);
    stats->SimpleHeal(static_cast<float>(stats->MaxLifePoints.Get()) * 0.5f);
    stats->CanControl = true;
}

void HeroStateMachine::SetColliderEnabled(bool enabled) {
    engine::Collider* collider = player_ ? player_->HeroCollider.get() : nullptr;
    if (!collider) collider = gameObject().GetComponent<engine::Collider>();
    if (collider) collider->SetEnabled(enabled);
}
