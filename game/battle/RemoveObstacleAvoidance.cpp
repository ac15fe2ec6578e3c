/*
 * Finds the object's agent on waking and turns its obstacle avoidance off, unless the object
 * belongs to a server that also has a local client; a missing identity counts as no host.
 */
#include "game/battle/RemoveObstacleAvoidance.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/ServerWorld.h"

void RemoveObstacleAvoidance::Awake() {
    if (!NavMeshAgent) NavMeshAgent = gameObject().GetComponent<engine::NavMeshAgent>();
}

void RemoveObstacleAvoidance::RemoveAgentDetections() {
    if (!NavMeshAgent) return;
    const engine::NetworkIdentity* id = Identity();
    const bool host = id && id->IsServer() && id->Server()->HasLocalClient();
    if (!host) NavMeshAgent->SetObstacleAvoidance(false);
}
