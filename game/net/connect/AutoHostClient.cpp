/*
 * Starts a client on the network manager, either when the component starts or through JoinLocal.
 * Both paths do nothing without a manager, and a batch-mode process skips the automatic one.
 */
#include "game/net/connect/AutoHostClient.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkManager.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/ManageConnections.h"

engine::NetworkManager* AutoHostClient::Manager() {
    // A failed search is not remembered, so the next call looks again.
    if (!_networkManager) _networkManager = GameNetworkManager::Find();
    return _networkManager.get();
}

void AutoHostClient::Start() {
    if (engine::Application::IsBatchMode()) {
        engine::Log::Info("=== Server Build ===");
        return;
    }
    engine::Log::Info("=== Client Build ===");
    if (engine::NetworkManager* manager = Manager()) manager->StartClient();
}

void AutoHostClient::JoinLocal() {
    engine::NetworkManager* manager = Manager();
    if (!manager) return;
    // Replaces the configured address, so later connects through this manager use it too.
    manager->NetworkAddress = ManageConnections::LocalAddress;
    manager->StartClient();
}
