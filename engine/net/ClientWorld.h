#pragma once
// The client side of one network session. A remote client keeps its own copies (replicas) of
// the objects its server shows it, as separate scene objects; the host's own client shares the
// server's objects and only marks them as seen. Several can live in one process (a server and
// two clients in one test).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/net/Calls.h"
#include "engine/net/NetworkConnection.h"
#include "engine/net/NetworkTransform.h"
#include "engine/net/Transport.h"
#include "engine/net/Wire.h"

namespace engine {

class NetworkIdentity;
class ServerWorld;

class ClientWorld : public std::enable_shared_from_this<ClientWorld> {
public:
    // What a test sees of every client call and target call a client copy receives, with its
    // arguments unread, before the handler runs. None in the game.
    static inline std::function<void(const NetworkBehaviour& receiver, const CallInfo& call, Reader arguments)>
        CallReceived;

    struct Settings {
        // Templates a server may make this client instantiate (ids of Templates::IdOf).
        std::unordered_set<std::uint32_t> SpawnableTemplates;
        WireLimits Limits;
        // Real seconds a remote connection may take until the server's welcome; then it is
        // given up as refused. 0: wait as long as the transport does.
        double ConnectTimeout = 8.0;
    };
    struct Events {
        std::function<void()> Connected;
        // A refused or lost connection, or one closed by this side through its connection.
        std::function<void(const std::string& reason)> Disconnected;
    };

    // A remote client over a transport.
    ClientWorld(std::unique_ptr<TransportClient> transport, Settings settings, Events events = {});
    // The host's own client of `host`.
    ClientWorld(ServerWorld& host, Settings settings, Events events = {});
    ~ClientWorld();
    ClientWorld(const ClientWorld&) = delete;
    ClientWorld& operator=(const ClientWorld&) = delete;

    // Starts connecting (the host's client connects to its server at the next poll).
    void Connect(const std::string& address, std::uint16_t port);
    // Tears the session down at once, without a Disconnected event: every replica is stopped
    // and removed.
    void Stop();
    // Closes the connection at the end of the current message; Disconnected follows.
    void RequestDisconnect(const std::string& reason = "disconnected");

    bool Active() const { return active_; }
    bool IsConnected() const { return connected_; }
    bool IsHost() const { return host_ != nullptr; }
    NetworkConnection& Connection() { return connection_; }
    TransportClient* Transport() { return transport_.get(); }
    double ServerSyncInterval() const { return syncInterval_; }
    // The online scene the server named in its welcome ("" when it names none).
    const std::string& ServerOnlineScene() const { return serverOnlineScene_; }
    // The grid of positions and headings the server sends on.
    const PoseGrid& ServerGrid() const { return grid_; }

    // Tells the server that this client's scene is loaded: its view and player follow.
    void Ready();
    NetworkIdentity* Find(std::uint32_t netId) const;
    NetworkIdentity* LocalPlayer() const { return localPlayer_; }
    const std::unordered_map<std::uint32_t, NetworkIdentity*>& Spawned() const { return spawned_; }

    void Poll();
    void Tick();
    void Flush();

    static ClientWorld* Current();
    static bool AnyActive();

    // --- used by behaviours and the host's server ---
    void SendCommand(NetworkIdentity& identity, int behaviour, const CallInfo& call, const Writer& payload);
    void LocalSpawn(NetworkIdentity& identity, bool owner, bool localPlayer);
    void LocalDespawn(NetworkIdentity& identity);
    void LocalCall(NetworkIdentity& identity, int behaviour, std::uint32_t callId, const std::uint8_t* payload,
                   std::size_t size);
    void OnReplicaDestroyed(NetworkIdentity& identity);
    void OnHostStopped();

private:
    void HandleEvent(TransportEvent& e);
    void HandleMessage(Reader& msg);
    void HandleSpawn(Reader& r);
    void HandleDespawn(Reader& r);
    void HandleState(Reader& r);
    void HandleCall(std::uint32_t netId, int behaviour, std::uint32_t callId, Reader& payload);
    void StartObject(NetworkIdentity& identity);
    void StopObject(NetworkIdentity& identity);
    void RemoveReplica(NetworkIdentity& identity);
    void CollectSceneObjects();
    void TearDown();
    void Deactivate();
    void Close(bool flush);
    void Queue(Channel channel, const Writer& message);
    void SendBatch();
    void Lost(const std::string& reason);

    std::unique_ptr<TransportClient> transport_;
    ServerWorld* host_ = nullptr;
    Settings settings_;
    Events events_;
    NetworkConnection connection_;
    bool active_ = false;
    bool connected_ = false;  // welcomed by the server
    bool pendingLocalConnect_ = false;
    std::string pendingLost_;  // the host's server stopped: reported at the next poll
    bool disconnectRequested_ = false;
    std::string disconnectReason_;
    double syncInterval_ = 0.05;
    std::string serverOnlineScene_;
    double connectStarted_ = 0;
    PoseGrid grid_;
    Runtime::HookId pollHook_ = 0, tickHook_ = 0;
    std::unordered_map<std::uint32_t, NetworkIdentity*> spawned_;
    std::unordered_map<std::uint64_t, NetworkIdentity*> sceneObjects_;  // unclaimed, by scene id
    NetworkIdentity* localPlayer_ = nullptr;
    std::vector<TransportEvent> events_buffer_;
};

}  // namespace engine
