/*
 * Runs the life of a server world and a client world and moves the process between the online and
 * offline scenes around them. Starting builds a world from the public fields, hooks its events to
 * the virtual notifications and then lets it run; later changes to the copied fields do not reach
 * a running world. Stopping first empties the member pointer and then stops the world, so the
 * handlers here test that pointer before they use it. A host starts its server before its client
 * and stops them in the reverse order, since the client is built on the server.
 */
#include "engine/net/NetworkManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"

namespace engine {
namespace {
bool IsActiveScene(const std::string& name) {
    Scene* s = SceneManager::GetActiveScene();
    return s && s->Name() == name;
}
}  // namespace

void NetworkManager::Awake() {
    if (PersistAcrossScenes && !gameObject().Parent()) engine::DontDestroyOnLoad(gameObject());
}

void NetworkManager::OnDestroy() {
    if (client_) {
        // The member is emptied before Stop, so a notification that arrives meanwhile finds no
        // client and cannot stop it a second time. The local pointer keeps the world alive until
        // Stop returns. The client goes before the server because a host's client was built on it.
        auto c = std::move(client_);
        c->Stop();
    }
    if (server_) {
        auto s = std::move(server_);
        s->Stop();
    }
}

Transport* NetworkManager::FindTransport() {
    if (ActiveTransport) return ActiveTransport;
    return gameObject().GetComponent<Transport>();
}

ClientWorld::Settings NetworkManager::ClientSettings() const {
    ClientWorld::Settings s;
    if (!PlayerTemplate.empty()) s.SpawnableTemplates.insert(Templates::IdOf(PlayerTemplate));
    for (const auto& t : SpawnTemplates) s.SpawnableTemplates.insert(Templates::IdOf(t));
    s.Limits = Limits;
    s.ConnectTimeout = ConnectTimeout > 0.f ? ConnectTimeout : 0.0;
    return s;
}

ClientWorld::Events NetworkManager::ClientEvents(std::string address, std::uint16_t port) {
    ClientWorld::Events events;
    // Shared by both handlers, so that the later one can tell a refused attempt from a lost
    // connection. The address is captured by value: the log names the one this attempt used even
    // if NetworkAddress has changed since.
    auto welcomed = std::make_shared<bool>(false);
    events.Connected = [this, welcomed] {
        *welcomed = true;
        OnClientConnect();
    };
    events.Disconnected = [this, welcomed, address = std::move(address), port](const std::string& reason) {
        lastDisconnectReason_ = reason;
        const bool wasConnected = *welcomed;
        const std::string where = address + " port " + std::to_string(port);
        if (!wasConnected) Log::Warning("The connection to " + where + " failed: " + reason);
        else Log::Info("The connection to " + where + " ended: " + reason);
        OnClientDisconnect();
    };
    return events;
}

bool NetworkManager::StartServer() {
    if (IsServerActive()) {
        Log::Warning("The server is already running");
        return true;
    }
    Transport* transport = FindTransport();
    if (!transport) {
        Log::Error("The server cannot start: the network manager has no transport");
        return false;
    }
    ServerWorld::Settings settings;
    settings.Port = transport->Port;
    settings.MaxConnections = MaxConnections;
    // Zero or a negative interval falls back to 0.05 seconds, 20 sends a second.
    settings.SyncInterval = SyncInterval > 0.f ? SyncInterval : 0.05f;
    settings.Limits = Limits;
    settings.OnlineScene = OnlineScene;
    settings.Guards = Guards;
    ServerWorld::Events events;
    events.Connected = [this](NetworkConnection& c) {
        if (!c.IsLocal())
            Log::Info("Connection " + std::to_string(c.ConnectionId()) + " from " + c.Address() + " accepted");
        OnServerConnect(c);
    };
    events.Disconnected = [this](NetworkConnection& c) {
        if (!c.IsLocal())
            Log::Info("Connection " + std::to_string(c.ConnectionId()) + " from " + c.Address() +
                      " closed: " + (c.CloseReason().empty() ? "closed" : c.CloseReason()));
        OnServerDisconnect(c);
    };
    events.Ready = [this](NetworkConnection& c) { OnServerReady(c); };
    auto server = std::make_shared<ServerWorld>(transport->MakeServer(), settings, std::move(events));
    if (!server->Start()) return false;
    // Stored only once Start has succeeded, and before OnStartServer, so that an override can
    // already use Server(). The scene's objects are spawned after that notification.
    server_ = server;
    OnStartServer();
    std::weak_ptr<ServerWorld> weak = server;
    if (!OnlineScene.empty() && !IsActiveScene(OnlineScene) && SceneManager::IsRegistered(OnlineScene)) {
        auto op = SceneManager::LoadSceneAsync(OnlineScene);
        op->OnCompleted([weak] {
            // The server may have been stopped while the scene loaded; the weak pointer then gives
            // nothing and no objects are spawned.
            if (auto s = weak.lock()) s->SpawnSceneObjects();
        });
    } else {
        server->SpawnSceneObjects();
    }
    return true;
}

void NetworkManager::StopServer() {
    if (!server_) return;
    auto s = std::move(server_);
    s->Stop();
    OnStopServer();
    // With a client still present the current scene stays, and the StopClient that follows loads
    // the offline one.
    if (!client_) LoadOffline();
}

void NetworkManager::StartClient() {
    if (IsClientActive()) {
        Log::Warning("The client is already running");
        return;
    }
    Transport* transport = FindTransport();
    if (!transport) {
        Log::Error("The client cannot start: the network manager has no transport");
        return;
    }
    client_ = std::make_shared<ClientWorld>(transport->MakeClient(), ClientSettings(),
                                            ClientEvents(NetworkAddress, transport->Port));
    OnStartClient();
    // Connect comes last, so that client_ is set and OnStartClient has run before any event of the
    // connection can arrive.
    client_->Connect(NetworkAddress, transport->Port);
}

void NetworkManager::StopClient() {
    if (!client_) return;
    auto c = std::move(client_);
    c->Stop();
    OnStopClient();
    // A client that leaves returns to the offline scene as one that lost its server does; a host
    // returns once its server has stopped too.
    if (!server_) LoadOffline();
}

bool NetworkManager::StartHost() {
    if (!StartServer()) return false;
    if (IsClientActive()) return true;
    client_ = std::make_shared<ClientWorld>(*server_, ClientSettings(), ClientEvents("localhost", server_->Port()));
    OnStartHost();
    OnStartClient();
    client_->Connect("localhost", server_->Port());
    return true;
}

void NetworkManager::StopHost() {
    // Read first, because the two stops clear the pointers that IsHost looks at. StopClient still
    // sees the server and leaves the scene alone; StopServer then finds no client and loads the
    // offline scene, so the switch is asked for once.
    bool wasHost = IsHost();
    StopClient();
    StopServer();
    if (wasHost) OnStopHost();
}

void NetworkManager::LoadOffline() {
    if (!OfflineScene.empty() && !IsActiveScene(OfflineScene) && SceneManager::IsRegistered(OfflineScene))
        SceneManager::LoadScene(OfflineScene);
}

void NetworkManager::OnServerConnect(NetworkConnection&) {}

void NetworkManager::OnServerDisconnect(NetworkConnection& conn) {
    if (server_) server_->DestroyPlayerForConnection(conn);
}

void NetworkManager::OnServerReady(NetworkConnection& conn) {
    if (!server_) return;
    server_->SetReady(conn);
    // A connection that already has an identity keeps it, so a repeated ready message spawns no
    // second player.
    if (!conn.Identity()) OnServerAddPlayer(conn);
}

void NetworkManager::OnServerAddPlayer(NetworkConnection& conn) {
    if (!server_ || PlayerTemplate.empty()) return;
    GameObject* player = Templates::Instantiate(PlayerTemplate);
    if (!player) return;
    // The player exists before the server is asked to take it, so a refusal has to destroy it
    // here.
    if (!server_->AddPlayerForConnection(conn, *player)) Runtime::Get().Destroy(player);
}

void NetworkManager::OnClientConnect() {
    if (!client_) return;
    // The lobby of the server joined, whatever an earlier screen or attempt left in OnlineScene
    // (a typed address and a host found on the local network set none); a server that names
    // none leaves it to OnlineScene.
    const std::string& named = client_->ServerOnlineScene();
    const std::string& scene = named.empty() ? OnlineScene : named;
    // A host's client does not load the scene itself, as StartServer already sees to that. In this
    // case, as when there is nothing to load, the client is ready at once.
    if (client_->IsHost() || scene.empty() || IsActiveScene(scene)) {
        client_->Ready();
        return;
    }
    if (!SceneManager::IsRegistered(scene)) {
        Log::Warning("The online scene \"" + scene + "\" is not part of this build; staying in the current scene");
        client_->Ready();
        return;
    }
    std::weak_ptr<ClientWorld> weak = client_;
    auto op = SceneManager::LoadSceneAsync(scene);
    op->OnCompleted([weak] {
        if (auto c = weak.lock())
            if (c->Active()) c->Ready();
    });
}

void NetworkManager::OnClientDisconnect() {
    // StopClient loads the offline scene itself unless a server remains, so the direct call is for
    // a client that was already let go.
    if (client_) StopClient();
    else LoadOffline();
}

}  // namespace engine
