/*
 * Carries a confirmed attack from the guild-war server's scene to a match hosted on this device.
 * KeepGuildSelected outlives scene loads: its Start drops the server connection and shows the
 * connection menu, where CheckForAutomaticStartGuildWar finds it through Instance and tells it to
 * host. StartGuildWar then waits for the lobby and the player object, hosts the match, checks that
 * it exists and begins it. The guild to attack comes from DataStore::AutomaticHeroConfigData, so
 * it must have been stored there before the order is made.
 */
#include "game/frontend/GuildWarStart.h"

#include <exception>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/net/Transport.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/DataStore.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/UILobby.h"
#include "game/net/Match.h"
#include "game/net/PlayerController.h"
#include "game/net/connect/ConnectionMenu.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/server/MatchMaker.h"

namespace ui = engine::ui;

namespace {

constexpr const char* kWho = "KeepGuildSelected: ";

// The manager's OfflineScene wins over the default menu name. Nothing is loaded when that menu is
// already active, because a reload would start its objects afresh, or when the scene is not
// registered.
void ShowConnectionMenu(const GameNetworkManager* manager) {
    const std::string menu = manager && !manager->OfflineScene.empty() ? manager->OfflineScene : ConnectionMenu::SceneName;
    const engine::Scene* active = engine::SceneManager::GetActiveScene();
    if ((!active || active->Name() != menu) && engine::SceneManager::IsRegistered(menu)) engine::SceneManager::LoadScene(menu);
}

}  // namespace

KeepGuildSelected& KeepGuildSelected::Create() {
    engine::GameObject& canvas = ui::CreateCanvas("KeepGuildSelected", {1920.f, 1080.f}, 900);
    engine::DontDestroyOnLoad(canvas);
    engine::ConstructionScope scope;
    ui::CanvasGroup& cover = ui::AddCanvasGroup(canvas);
    // The backdrop takes the presses, so the screen under the cover cannot be used while the order
    // works.
    MenuKit::Backdrop(canvas).RaycastTarget = true;
    ui::Text& loading = MenuKit::Caption(canvas, "Loading", "Loading", "Heading");
    loading.Alignment = ui::TextAnchor::MiddleCenter;
    ui::RectOf(loading.gameObject()).Place({0.5f, 0.5f}, {800.f, 90.f});
    // The order sits on the canvas itself, so destroying its object removes the cover as well.
    auto& order = canvas.AddComponent<KeepGuildSelected>();
    order.LoadingCanvas = engine::Ptr<ui::CanvasGroup>(&cover);
    order.ShowCover(true);
    Instance = engine::Ptr<KeepGuildSelected>(&order);
    return order;
}

void KeepGuildSelected::ShowCover(bool shown) {
    if (ui::CanvasGroup* cover = LoadingCanvas.get()) cover->SetVisible(shown);
}

GameNetworkManager* KeepGuildSelected::Manager() {
    // Looked up on first use and kept; an empty pointer leads to a new search, so callers must
    // still expect null.
    if (!NetworkManager) NetworkManager = GameNetworkManager::Find();
    return NetworkManager.get();
}

void KeepGuildSelected::Start() {
    // The board's connection to the guild-war server ends; the war starts from the menu.
    GameNetworkManager* manager = Manager();
    if (manager) {
        if (manager->IsServerActive()) manager->StopHost();
        else manager->StopClient();
    }
    ShowConnectionMenu(manager);
}

void KeepGuildSelected::OnDestroy() {
    // An order that is destroyed after a newer one took its place must not clear the newer one's
    // entry.
    if (Instance.get() == this) Instance.reset();
}

void KeepGuildSelected::AutomaticStarGuildWarOffline() {
    GameNetworkManager* manager = Manager();
    if (!manager) return GiveUp("no network manager to host the guild war");
    // The online scene and the port are set before StartHost, so that the host comes up with the
    // war's lobby and on HostPort instead of the values used for the last connection.
    manager->OnlineScene = OnlineScene;
    engine::Transport* transport =
        manager->ActiveTransport ? manager->ActiveTransport : manager->gameObject().GetComponent<engine::Transport>();
    if (transport) transport->Port = HostPort;
    if (!manager->StartHost()) return GiveUp("the device could not host the guild war on port " + std::to_string(HostPort));
    // Runs on the order, which survives the change to the lobby scene; a routine of a menu object
    // would end with the menu.
    StartCoroutine(StartGuildWar());
}

engine::Routine KeepGuildSelected::StartGuildWar() {
    co_await engine::WaitForSeconds(kHostedAfter);
    // The device's own lobby may still be loading.
    for (float waited = 0.f; !UILobby::instance || !PlayerController::localPlayerController;
         waited += engine::Time::DeltaTime()) {
        if (waited >= kLongestWait) {
            GiveUp("the device's lobby did not come up");
            co_return;
        }
        co_await engine::NextFrame();
    }
    // The lobby's own loading canvas goes up before the cover goes down, so no bare lobby shows in
    // between.
    UILobby::instance->ActiveLoadingSceneCanvas(true);
    ShowCover(false);
    if (!PlayGuildWarSelectedOffline()) {
        GiveUp("the guild war could not be hosted");
        co_return;
    }
    co_await engine::WaitForSeconds(kBegunAfter);
    // Fetched again because either object may have gone during the wait. HostGameSinglePlayer
    // returns no result here, so a filled matchID is the sign that the match was hosted.
    PlayerController* own = PlayerController::localPlayerController.get();
    UILobby* lobby = UILobby::instance.get();
    // Only a hosted war begins and costs its energy.
    if (!own || !lobby || own->matchID.Get().empty()) {
        GiveUp("the device's host did not host the guild war");
        co_return;
    }
    lobby->BeginGameGuildWar();
    engine::Destroy(&gameObject());
}

bool KeepGuildSelected::PlayGuildWarSelectedOffline() {
    PlayerController* own = PlayerController::localPlayerController.get();
    const AutomaticHeroConfigData* config = DataStore::AutomaticHeroConfigData.get();
    if (!own || !config || !config->CurrentGuildSelected) {
        engine::Log::Error(std::string(kWho) + (own ? "no guild was chosen on the board" : "no player object"));
        return false;
    }
    // The player gets its own copy of the guild, so later changes to the stored configuration do
    // not reach the match.
    own->GuildData = std::make_shared<GuildData>(*config->CurrentGuildSelected);
    // Without a lobby the match is hosted at level 1.
    const std::uint16_t level = UILobby::instance ? UILobby::instance->TeamMaxLevelPLayerLevel() : 1;
    own->HostGameSinglePlayer(MatchMaker::GetRandomMatchID(), false, MatchGameType::GuildWar, engine::String(MatchScene),
                              MissionId, level);
    return true;
}

// Callers must return right after this, since the order is destroyed at its end. The host is
// closed before the menu is shown, and lifting a cover that is already down does no harm.
void KeepGuildSelected::GiveUp(const std::string& why) {
    engine::Log::Error(std::string(kWho) + why + "; back to the menu");
    ShowCover(false);
    GameNetworkManager* manager = Manager();
    if (manager && manager->IsServerActive()) manager->StopHost();
    ShowConnectionMenu(manager);
    engine::Destroy(&gameObject());
}

void CheckForAutomaticStartGuildWar::Start() { StartCoroutine(Check()); }

engine::Routine CheckForAutomaticStartGuildWar::Check() {
    co_await engine::WaitForSeconds(kWait);
    KeepGuildSelected* order = KeepGuildSelected::Instance.get();
    // The usual case: the menu was opened without an attack, so this is logged as information and
    // not as an error.
    if (!order) {
        engine::Log::Info("Not automaticStart");
        co_return;
    }
    // Covers the hosting call only; what StartGuildWar does after its first wait runs in its own
    // routine and does not pass through here.
    try {
        order->AutomaticStarGuildWarOffline();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("CheckForAutomaticStartGuildWar: ") + e.what());
    }
}
