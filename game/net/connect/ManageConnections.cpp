/*
 * Turns the menu's choices into a client or host start. An attempt hides the menu, writes port,
 * online scene and address into the transport and network manager, and then starts the client.
 * Failure comes back either through the disconnect notification or through StartClient's own
 * check, and both end in DisconnectedFromServer. The _tryConnection flag links the two ends: it
 * decides whether the error message appears.
 */
#include "game/net/connect/ManageConnections.h"

#include <exception>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/Transport.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "game/net/connect/ConnectionSettings.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/GraphicsDevice.h"

namespace {

void SetShown(const engine::Ptr<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* g = object.get()) g->SetActive(shown);
}

// Hides the group by making it transparent and not interactable; its object's active state is not
// touched.
void SetMenu(const engine::Ptr<engine::ui::CanvasGroup>& group, bool usable) {
    engine::ui::CanvasGroup* g = group.get();
    if (!g) return;
    g->Interactable = usable;
    g->SetAlpha(usable ? 1.f : 0.f);
}

}  // namespace

// Copies the settings into the fields, and connecting reads the fields. A setting changed later
// has no effect on this menu until this runs again.
void ManageConnections::ApplySettings() {
    using S = ConnectionSettings;
    LanSceneLobby = S::Text(S::LanSceneLobby);
    OnlineSceneLobby = S::Text(S::OnlineSceneLobby);
    MasterServerAddressEu = S::Text(S::MasterServerAddressEu);
    MasterServerAddressAmerica = S::Text(S::MasterServerAddressAmerica);
    MasterServerPort = S::Port(S::MasterServerPort);
    TournamentSceneOnline = S::Text(S::TournamentSceneOnline);
    TournamentServerAddress = S::Text(S::TournamentServerAddress);
    TournamentPort = S::Port(S::TournamentPort);
    LanPort = S::Port(S::LanPort);
}

bool ManageConnections::IsHeadless() { return GraphicsDevice::IsNull(); }

void ManageConnections::LogServerBuild() {
    engine::Log::Info("=== Server Build ===");
    engine::Log::Info("=== Server version: " + engine::Application::Version() + " ===");
}

void ManageConnections::Start() {
    if (SkipStartUp) return;
    // Batch mode decides between logging a server build and preparing the menu. Whether a server
    // starts depends on the graphics device alone, tested further down.
    if (engine::Application::IsBatchMode()) {
        LogServerBuild();
    } else {
        engine::Log::Info("=== Client Build ===");
        SetMenu(MenuConnectionCanvasGroup, true);
        SetShown(ConnectingAlert, false);
    }
    if (!IsHeadless()) return;
    LogServerBuild();
    // Looks again in case the lookup in OnEnable came before the manager existed.
    FindNetworkManager();
    if (GameNetworkManager* manager = NetworkManager.get()) manager->StartServer();
    else engine::Log::Error("The server cannot start: no object is tagged \"NetworkManager\"");
}

// The notification is static and keeps a plain reference to this component, so OnDisable must
// remove the handler; otherwise a later disconnect could call into a destroyed object. Subscribing
// twice would run the handler twice, so the two calls have to stay paired.
void ManageConnections::OnEnable() {
    GameNetworkManager::OnClientDisConnected.Subscribe(*this, &ManageConnections::DisconnectedFromServer);
    FindNetworkManager();
}

void ManageConnections::OnDisable() {
    GameNetworkManager::OnClientDisConnected.Unsubscribe(*this, &ManageConnections::DisconnectedFromServer);
}

// Costs nothing more than a pointer test while a manager is held; with none, it searches by tag
// each frame.
void ManageConnections::Update() { FindNetworkManager(); }

void ManageConnections::FindNetworkManager() {
    if (!NetworkManager) NetworkManager = GameNetworkManager::Find();
}

// An explicitly assigned transport wins, then the manager's active one, then a transport component
// on the manager's object. Null means there is none, and ConnectTo treats that as a failed
// connection.
engine::Transport* ManageConnections::ActiveTransport() const {
    if (engine::Transport* t = KcpManager.get()) return t;
    GameNetworkManager* manager = NetworkManager.get();
    if (!manager) return nullptr;
    if (manager->ActiveTransport) return manager->ActiveTransport;
    return manager->gameObject().GetComponent<engine::Transport>();
}

void ManageConnections::HostLocalServer() {
    GameNetworkManager* manager = NetworkManager.get();
    if (!manager) return;
    // Not the port of an earlier attempt (a tournament's, say): the host's own.
    if (engine::Transport* transport = ActiveTransport()) transport->Port = LanPort;
    // The scene has to be in place before the host starts.
    manager->OnlineScene = LanSceneLobby;
    manager->StartHost();
}

void ManageConnections::ReConnectToServer() { ConnectTo(Target::Region); }
void ManageConnections::ReConnectToTournamentServer() { ConnectTo(Target::Tournament); }
void ManageConnections::ReConnectToGuildWarServer() { ConnectTo(Target::GuildWar); }
void ManageConnections::JoinToLocalServer() { ConnectTo(Target::TypedAddress); }

void ManageConnections::ConnectTo(Target target) {
    DisableCanvas();
    // Raised before the checks below, so that even a missing manager or transport takes the notice
    // down again and shows the error message.
    _tryConnection = true;
    GameNetworkManager* manager = NetworkManager.get();
    engine::Transport* transport = ActiveTransport();
    if (!manager || !transport) {
        DisconnectedFromServer();
        return;
    }
    // Everything is written before StartClient runs, because the manager and transport keep the
    // values of the previous attempt.
    switch (target) {
        case Target::Region:
            transport->Port = MasterServerPort;
            manager->OnlineScene = OnlineSceneLobby;
            manager->NetworkAddress =
                CurrentRegion == ChangeRegions::Region::America ? MasterServerAddressAmerica : MasterServerAddressEu;
            break;
        case Target::Tournament:
            transport->Port = TournamentPort;
            manager->OnlineScene = TournamentSceneOnline;
            manager->NetworkAddress = TournamentServerAddress;
            break;
        // Uses the Europe address whatever CurrentRegion says; scene and port are the fixed
        // constants.
        case Target::GuildWar:
            manager->OnlineScene = GuildWarServerScene;
            manager->NetworkAddress = MasterServerAddressEu;
            transport->Port = GuildWarServerPort;
            break;
        // Sets the address alone. Port and online scene stay as last set: after a tournament
        // attempt with default settings, the port is still 7778.
        case Target::TypedAddress:
            manager->NetworkAddress = InputField ? InputField->GetText() : std::string();
            break;
    }
    StartClient(*manager);
}

void ManageConnections::JoinLocal() {
    GameNetworkManager* manager = NetworkManager.get();
    if (!manager) {
        DisconnectedFromServer();
        return;
    }
    // Port and online scene are not touched here either.
    manager->NetworkAddress = LocalAddress;
    StartClient(*manager);
}

void ManageConnections::StartClient(GameNetworkManager& manager) {
    // Starting the client can run the disconnect handlers before it returns, and these may remove
    // this component. The pointer is tested before any member is used again.
    engine::Ptr<ManageConnections> self(this);
    bool started = false;
    try {
        manager.StartClient();
        // A start that returns without throwing may still have failed, so the manager's state is
        // what counts.
        started = manager.IsClientActive();
    } catch (const std::exception&) {
        started = false;
    }
    // A failure the layer reports through its disconnect notification has already run the
    // handler; one it only logged (no transport) has not.
    if (!started && self) DisconnectedFromServer();
}

void ManageConnections::DisableCanvas() {
    SetMenu(MenuConnectionCanvasGroup, false);
    SetShown(ConnectingAlert, true);
    SetShown(BackButton, false);
}

// Also subscribed to the disconnect notification, so it can run twice for one failure. The second
// run finds the flag cleared and stops after restoring the menu and back button, so the error
// message is not raised again. Without an attempt under way, a disconnect shows no error either.
void ManageConnections::DisconnectedFromServer() {
    SetMenu(MenuConnectionCanvasGroup, true);
    SetShown(BackButton, true);
    if (!_tryConnection) return;
    SetShown(ConnectingAlert, false);
    _tryConnection = false;
    SetShown(NetWorkErrorMessage, true);
}
