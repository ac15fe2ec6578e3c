#pragma once
// Agents of a pure match server (and of a pure client) do not steer around each other; on a
// host they keep the avoidance their template gives them.

#include "engine/core/Object.h"
#include "engine/net/NetworkBehaviour.h"

namespace engine {
class NavMeshAgent;
}

class RemoveObstacleAvoidance : public engine::NetworkBehaviour {
public:
    engine::Ptr<engine::NavMeshAgent> NavMeshAgent;

    void Awake() override;
    void OnStartServer() override { RemoveAgentDetections(); }
    void RemoveAgentDetections();
};
