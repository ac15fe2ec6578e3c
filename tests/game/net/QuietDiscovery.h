#pragma once
// Keeps the process's network manager from reaching beyond this machine in a test: its
// local-network discovery neither broadcasts nor answers.

#include "engine/net/Discovery.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/NetworkDiscoveryCustom.h"

namespace nettest {

inline void QuietDiscovery() {
    GameNetworkManager* manager = GameNetworkManager::Find();
    engine::GameObject* child = manager ? manager->gameObject().FirstChild() : nullptr;
    if (!child) return;
    child->GetComponent<NetworkDiscoveryCustom>()->Discovery.reset();
    child->GetComponent<engine::NetworkDiscovery>()->AnswerWhileServing = false;
}

}  // namespace nettest
