#include "app/ClientScenes.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/data/records/DataStoreInGame.h"
#include "game/data/records/Internationalization.h"
#include "game/data/records/InternationalizationDb.h"
#include "game/data/tables/GameData.h"
#include "game/frontend/FrontendScenes.h"
#include "game/frontend/StylePack.h"
#include "game/net/connect/ConnectionMenu.h"
#include "game/net/connect/ConnectionSettings.h"
#include "game/net/connect/ManageConnections.h"

namespace {

void RegisterLobbyScenes() {
    using S = ConnectionSettings;
    for (const std::string& name : {S::Text(S::OnlineSceneLobby), S::Text(S::TournamentSceneOnline),
                                    S::Text(S::LanSceneLobby), std::string(ManageConnections::GuildWarServerScene)}) {
        if (!name.empty() && !engine::SceneManager::IsRegistered(name))
            engine::SceneManager::Register(name, FrontendScenes::BuildLobbyPlaceholder);
    }
}

}  // namespace

bool RegisterClientScenes(std::string& error) {
    if (!GameData::LoadAtStartUp(error)) return false;
    if (!StylePack::Load(error)) return false;
    auto words = std::make_shared<InternationalizationDb>();
    if (!InternationalizationDb::Load(InternationalizationDb::DefaultPath(), *words, error)) return false;

    engine::SceneManager::Register("Boot", [words](engine::Scene& scene) {
        auto& keep = engine::Runtime::Get().CreateObject("Internationalization");
        engine::DontDestroyOnLoad(keep);
        keep.AddComponent<Internationalization>(words);
        auto& records = engine::Runtime::Get().CreateObject("DataStoreInGame");
        records.AddComponent<DataStoreInGame>();
        FrontendScenes::BuildSplash(scene);
    });
    engine::SceneManager::Register(FrontendScenes::NickScene, FrontendScenes::BuildNickScene);
    engine::SceneManager::Register(FrontendScenes::MainMenu, FrontendScenes::BuildMainMenu);
    engine::SceneManager::Register(ConnectionMenu::SceneName, [](engine::Scene& scene) {
        ConnectionMenu::Build(scene);
        FrontendScenes::Dress(scene);
    });
    engine::SceneManager::Register(FrontendScenes::BazaarOnline, FrontendScenes::BuildBazaarPlaceholder);
    RegisterLobbyScenes();
    return true;
}
