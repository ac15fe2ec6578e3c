#pragma once
// The network manager of a scene: starts and stops the server, the client or both (a host,
// whose own client shares the server's objects), with its transport (a Transport component on
// the same object unless another is given), its address, its online and offline scenes, the
// player template spawned for every accepted connection and the templates a server may spawn
// on its clients. A subclass reacts to connections through the virtual notifications, each
// of which does the layer's own handling when not replaced.
//
// Several managers can run in one process (a dedicated server and clients in one test); for
// that, leave the clients' online and offline scenes empty or equal to the server's scene,
// since a scene switch is for the whole process.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/net/ClientWorld.h"
#include "engine/net/NetworkConnection.h"
#include "engine/net/ServerWorld.h"
#include "engine/net/Transport.h"
#include "engine/net/Wire.h"

namespace engine {

class NetworkManager : public Component {
public:
    std::string NetworkAddress = "localhost";
    // Loaded by a server when it starts and by a client once connected (unless already active).
    // A server names it to every client it accepts, and the client loads the scene so named
    // (its own OnlineScene only when the server names none).
    std::string OnlineScene;
    // Loaded after a lost or refused connection, and when the server stops.
    std::string OfflineScene;
    std::string PlayerTemplate;
    std::vector<std::string> SpawnTemplates;
    // Most clients a server serves at once. Its default: 100 for a client that hosts, the
    // operator's setting on the dedicated servers (4,000 unless set).
    int MaxConnections = DefaultMaxConnections();
    static int& DefaultMaxConnections() {
        static int limit = 100;
        return limit;
    }
    // Seconds between two sends of dirty state and positions.
    float SyncInterval = 0.05f;
    // Real seconds a client's connection attempt may take before it counts as failed.
    float ConnectTimeout = 8.f;
    bool PersistAcrossScenes = true;
    WireLimits Limits;
    // What the server allows one peer (hello deadline, decode budget, refusals).
    ServerGuards Guards = ServerGuards::Default();
    // The transport; when null, the first Transport component of this object.
    Transport* ActiveTransport = nullptr;

    bool StartServer();
    void StopServer();
    // Starts connecting to NetworkAddress at the transport's port; a failure is reported by
    // OnClientDisconnect, never thrown.
    void StartClient();
    void StopClient();
    bool StartHost();
    void StopHost();

    bool IsServerActive() const { return server_ && server_->Active(); }
    bool IsClientActive() const { return client_ && client_->Active(); }
    bool IsClientConnected() const { return client_ && client_->IsConnected(); }
    bool IsHost() const { return IsServerActive() && client_ && client_->IsHost(); }
    // The port the server listens on (the real one when the transport's port was 0).
    std::uint16_t ServerPort() const { return server_ ? server_->Port() : 0; }
    int ConnectionCount() const { return server_ ? server_->ConnectionCount() : 0; }
    ServerWorld* Server() const { return server_.get(); }
    ClientWorld* Client() const { return client_.get(); }
    const std::string& LastDisconnectReason() const { return lastDisconnectReason_; }

    // --- notifications ---
    virtual void OnStartServer() {}
    virtual void OnStopServer() {}
    virtual void OnStartHost() {}
    virtual void OnStopHost() {}
    virtual void OnStartClient() {}
    virtual void OnStopClient() {}
    // Server side: a client connected (its hello was valid).
    virtual void OnServerConnect(NetworkConnection& conn);
    // Server side: a client left. Default: its objects are destroyed.
    virtual void OnServerDisconnect(NetworkConnection& conn);
    // Server side: a client loaded its scene. Default: it is made ready and gets its player.
    virtual void OnServerReady(NetworkConnection& conn);
    // Default: the player template is spawned with the connection as owner.
    virtual void OnServerAddPlayer(NetworkConnection& conn);
    // Client side: connected. Default: the online scene is loaded, then the client is ready.
    virtual void OnClientConnect();
    // Client side: the connection was lost or refused. Default: the client stops and the
    // offline scene is loaded.
    virtual void OnClientDisconnect();

    void Awake() override;
    void OnDestroy() override;

private:
    Transport* FindTransport();
    ClientWorld::Settings ClientSettings() const;
    void LoadOffline();
    ClientWorld::Events ClientEvents(std::string address, std::uint16_t port);

    std::shared_ptr<ServerWorld> server_;
    std::shared_ptr<ClientWorld> client_;
    std::string lastDisconnectReason_;
};

}  // namespace engine
