/*
 * Registers the builders of two scenes. The start scene gets a network manager, which is told the
 * name of the online scene, and the component that uses it; the online scene gets the server
 * components.
 */
#include "game/net/server/MatchServerScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/data/accounts/ManageUserDataOnBd.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/ManageConnections.h"
#include "game/net/connect/NetworkManagerObject.h"
#include "game/net/server/MatchMaker.h"
#include "game/net/server/MatchMakerSettings.h"

void MatchServerScenes::BuildServerComponents(const Config& config) {
    engine::GameObject& g = engine::Runtime::Get().CreateObject("ServerComponents");
    g.AddComponent<ManageUserDataOnBd>().Endpoint = config.DatabaseUri;
    // The registry comes after the ranking store and before the mode components, so
    // AddModeComponents can count on both being set up.
    MatchMaker::Build(MatchMakerSettings::ServerValues());
    if (config.AddModeComponents) config.AddModeComponents(g, config);
}

void MatchServerScenes::Register(const Config& config) {
    // The builder keeps its own copy of the config, so the caller's may go away.
    engine::SceneManager::Register(StartScene, [config](engine::Scene&) {
        GameNetworkManager* manager = GameNetworkManager::Find();
        // The port is used only when a manager is created here; one already there keeps its own.
        if (!manager) manager = &NetworkManagerObject::Create(config.Port, false);
        manager->OnlineScene = config.OnlineScene;
        engine::GameObject& start = engine::Runtime::Get().CreateObject("ManageConnections");
        start.AddComponent<ManageConnections>().NetworkManager = manager;
    });
    engine::SceneManager::Register(config.OnlineScene, [config](engine::Scene&) { BuildServerComponents(config); });
}
