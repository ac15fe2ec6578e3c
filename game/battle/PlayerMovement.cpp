#include "game/battle/PlayerMovement.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/ServerWorld.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"

void PlayerMovement::Awake() {
    engine::GameObject& g = gameObject();
    if (!Player) Player = g.GetComponent<::Player>();
    if (!NavMeshAgent) NavMeshAgent = g.GetComponent<engine::NavMeshAgent>();
    identity_ = g.GetComponent<engine::NetworkIdentity>();
    if (FollowerPositions.empty())
        for (engine::GameObject* child : g.Children())
            if (child->Name() == "FollowerPosition") FollowerPositions.emplace_back(child);
}

bool PlayerMovement::OnServer() const { return identity_ && identity_->IsServer(); }

bool PlayerMovement::MovingNavMesh() const {
    const engine::NavMeshAgent* agent = NavMeshAgent.get();
    if (!agent) return false;
    return glm::length(agent->Velocity()) > 0.2f && agent->RemainingDistance() > agent->Radius() * 0.5f;
}

void PlayerMovement::Update() {
    if (!OnServer()) return;
    Running = MovingNavMesh();
    ::HeroAnimations* animations = Player ? Player->HeroAnimations.get() : nullptr;
    if (!animations) return;
    // A server without a client of its own runs no change hooks, so none can set the animations'
    // flag behind this component's back: an unchanged flag for the same animations needs no look
    // at them.
    if (Running == given_ && givenTo_ == animations && !identity_->Server()->HasLocalClient()) return;
    animations->SetRunningAnimation(Running);
    given_ = Running;
    givenTo_ = animations;
}

void PlayerMovement::LateUpdate() {
    if (!OnServer()) return;
    // Standing still already: no new path search for a hero held in place, and nothing to ask
    // of its fighting values.
    engine::NavMeshAgent* agent = NavMeshAgent.get();
    if (!agent || !(agent->HasPath() || agent->PathPending())) return;
    const ::Stats* stats = Player ? Player->Stats.get() : nullptr;
    if (!stats || (!stats->IsDead && stats->CanMoveToPosition())) return;
    agent->ResetPath();
}

void PlayerMovement::MoveToPosition(const engine::Vector3& newPosition) {
    if (NavMeshAgent) NavMeshAgent->SetDestination(newPosition);
}
