#include "app/ClientScenes.h"

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/DataStoreInGame.h"
#include "game/data/records/Internationalization.h"
#include "game/data/records/InternationalizationDb.h"
#include "game/data/tables/GameData.h"
#include "game/net/connect/ConnectionMenu.h"
#include "game/net/connect/ConnectionSettings.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/ManageConnections.h"

namespace {

// Loads the first screen one frame after the boot scene, once every start-up component ran.
class BootSequence : public engine::Component {
public:
    void Start() override {
        StartCoroutine([]() -> engine::Routine {
            co_await engine::NextFrame();
            if (engine::SceneManager::IsRegistered(kFirstClientScene)) engine::SceneManager::LoadScene(kFirstClientScene);
        }());
    }
};

// A lobby scene until the lobby screen exists: says where the player is and leaves again.
void BuildLobbyPlaceholder(engine::Scene& scene) {
    namespace ui = engine::ui;
    engine::ConstructionScope build;
    engine::GameObject& canvas = ui::CreateCanvas("Lobby");
    ui::CreateLabel(canvas, "Title", scene.Name(), 64.f);
    ui::Button& leave = ui::CreateButton(canvas, "LeaveButton", "Leave");
    ui::RectOf(leave.gameObject()).Place({0.5f, 0.3f}, {320.f, 96.f});
    leave.onClick.AddListener([] {
        GameNetworkManager* manager = GameNetworkManager::Find();
        // A host that stops loads the menu by itself, as its offline scene.
        if (manager && manager->IsHost()) {
            manager->StopHost();
            return;
        }
        if (manager) manager->StopClient();
        engine::SceneManager::LoadScene(ConnectionMenu::SceneName);
    });
}

void RegisterLobbyScenes() {
    using S = ConnectionSettings;
    for (const std::string& name : {S::Text(S::OnlineSceneLobby), S::Text(S::TournamentSceneOnline),
                                    S::Text(S::LanSceneLobby), std::string(ManageConnections::GuildWarServerScene)}) {
        if (!name.empty() && !engine::SceneManager::IsRegistered(name))
            engine::SceneManager::Register(name, BuildLobbyPlaceholder);
    }
}

}  // namespace

bool RegisterClientScenes(std::string& error) {
    if (!GameData::LoadAtStartUp(error)) return false;
    auto words = std::make_shared<InternationalizationDb>();
    if (!InternationalizationDb::Load(InternationalizationDb::DefaultPath(), *words, error)) return false;

    engine::SceneManager::Register("Boot", [words](engine::Scene&) {
        auto& keep = engine::Runtime::Get().CreateObject("Internationalization");
        engine::DontDestroyOnLoad(keep);
        keep.AddComponent<Internationalization>(words);
        auto& records = engine::Runtime::Get().CreateObject("DataStoreInGame");
        records.AddComponent<DataStoreInGame>();
        records.AddComponent<BootSequence>();
    });
    engine::SceneManager::Register(ConnectionMenu::SceneName, ConnectionMenu::Build);
    RegisterLobbyScenes();
    return true;
}
