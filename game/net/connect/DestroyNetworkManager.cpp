/*
 * On start, destroys the object carrying the network manager's tag, if one exists.
 */
#include "game/net/connect/DestroyNetworkManager.h"

#include "engine/core/Runtime.h"
#include "game/net/connect/GameNetworkManager.h"

void DestroyNetworkManager::Start() {
    if (engine::GameObject* manager = engine::FindWithTag(GameNetworkManager::Tag)) engine::Destroy(manager);
}
