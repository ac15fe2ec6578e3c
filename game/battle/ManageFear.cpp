/*
 * On the server, sends a feared hero's navigation agent to random points, using a countdown in
 * Update and the random source of the hero's own Stats.
 */
#include "game/battle/ManageFear.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/net/NetworkIdentity.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"

void ManageFear::Awake() {
    if (!Player) Player = gameObject().GetComponent<::Player>();
    identity_ = gameObject().GetComponent<engine::NetworkIdentity>();
}

void ManageFear::Update() {
    if (!identity_ || !identity_->IsServer()) return;
    const ::Stats* stats = Player ? Player->Stats.get() : nullptr;
    if (!stats || stats->IsDead) return;
    // The countdown also runs without fear, so a new fear normally moves the hero at once. If fear
    // ends 0.5 s after a step and returns at 1 s, the next step still waits until 2 s.
    _fearTimeToMove -= engine::Time::DeltaTime();
    if (!stats->Feared || _fearTimeToMove > 0.f) return;
    _fearTimeToMove = 2.f;
    RandomMovement();
}

engine::Vector3 ManageFear::GetRandomPoint(FightRandom& source, const engine::Vector3& center, float maxDistance) {
    return HeroStateMachine::GetRandomPoint(source, center, maxDistance);
}

void ManageFear::RandomMovement() {
    engine::NavMeshAgent* agent = Player && Player->HeroStateMachine ? Player->HeroStateMachine->NavMeshAgent.get() : nullptr;
    ::Stats* stats = Player ? Player->Stats.get() : nullptr;
    if (agent && stats) agent->SetDestination(GetRandomPoint(stats->Draws(), transform().Position(), 10.f));
}
