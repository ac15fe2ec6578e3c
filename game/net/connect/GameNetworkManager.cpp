/*
 * Finds the tagged manager and passes connection events on to static notifications, so subscribers
 * need no manager instance. The base handling runs first, so handlers see its results.
 */
#include "game/net/connect/GameNetworkManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

GameNetworkManager* GameNetworkManager::Find() {
    engine::GameObject* g = engine::FindWithTag(Tag);
    return g ? g->GetComponent<GameNetworkManager>() : nullptr;
}

void GameNetworkManager::OnClientConnect() {
    engine::NetworkManager::OnClientConnect();
    if (OnClientConnected.HasSubscribers()) OnClientConnected.Raise();
}

void GameNetworkManager::OnClientDisconnect() {
    engine::NetworkManager::OnClientDisconnect();
    if (OnClientDisConnected.HasSubscribers()) OnClientDisConnected.Raise();
}
