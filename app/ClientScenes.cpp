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
#include "game/net/server/MatchMaker.h"
#include "game/net/server/MatchMakerSettings.h"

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

// A lobby scene until the lobby screen exists: says where the player is and leaves again. It
// carries the lobby's match registry with the values of its kind of server.
void BuildLobbyPlaceholder(engine::Scene& scene, const MatchMaker::SceneValues& registry) {
    namespace ui = engine::ui;
    engine::ConstructionScope build;
    MatchMaker::Build(registry);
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
    MatchMaker::SceneValues region = MatchMakerSettings::ServerValues();
    region.Tournament = false, region.PveMatchMaker = false, region.OnlineMatchMaker = true;
    MatchMaker::SceneValues tournament = region;
    tournament.Tournament = true;
    // The local-network lobby is hosted by a device, which also hosts its own missions.
    MatchMaker::SceneValues local = region;
    local.OnlineMatchMaker = false, local.PveMatchMaker = true;
    MatchMaker::SceneValues guildWar = region;
    guildWar.OnlineMatchMaker = false;
    const std::pair<std::string, MatchMaker::SceneValues> lobbies[] = {
        {S::Text(S::OnlineSceneLobby), region},
        {S::Text(S::TournamentSceneOnline), tournament},
        {S::Text(S::LanSceneLobby), local},
        {std::string(ManageConnections::GuildWarServerScene), guildWar},
    };
    for (const auto& [name, values] : lobbies) {
        if (!name.empty() && !engine::SceneManager::IsRegistered(name))
            engine::SceneManager::Register(name, [values](engine::Scene& scene) { BuildLobbyPlaceholder(scene, values); });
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
