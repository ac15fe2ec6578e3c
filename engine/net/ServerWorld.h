#pragma once
// The server side of one network session: its transport, its connections, the objects it has
// spawned and who sees them. Several can live in one process (a dedicated server and a host in
// one test, or a new host after a stop); each polls its transport in the frame-start hook and
// sends dirty state in the late hook at its synchronisation interval.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/net/Calls.h"
#include "engine/net/Guid.h"
#include "engine/net/HelloGate.h"
#include "engine/net/LogLimiter.h"
#include "engine/net/NetworkConnection.h"
#include "engine/net/NetworkTransform.h"
#include "engine/net/ServerGuards.h"
#include "engine/net/Transport.h"
#include "engine/net/Wire.h"

namespace engine {

class ClientWorld;
class GameObject;
class NetworkBehaviour;
class NetworkIdentity;
class NetworkTransform;

class ServerWorld : public std::enable_shared_from_this<ServerWorld> {
    friend class NetworkConnection;

public:
    struct Settings {
        std::uint16_t Port = 7777;
        int MaxConnections = 4000;
        double SyncInterval = 0.05;
        // The grid positions and headings of moving objects are sent on; clients learn it
        // when they connect.
        PoseGrid Grid;
        WireLimits Limits;
        // Named in the welcome: the lobby scene its clients load.
        std::string OnlineScene;
        ServerGuards Guards = ServerGuards::Default();
    };
    // Bytes of the tick states queued for clients, by what they carry (the rest of what the
    // transport sends is framing, spawns and calls).
    // Bytes queued for remote connections, by kind (each connection's copy counted).
    struct Traffic {
        std::uint64_t PoseBytes = 0;
        std::uint64_t FieldBytes = 0;  // the components' changes: masks and values
        std::uint64_t SpawnBytes = 0;  // spawn messages whole, their full forms included
        std::uint64_t FullFormBytes = 0;  // of those, the components' full forms
        std::uint64_t DespawnBytes = 0;
        std::uint64_t CallBytes = 0;  // client calls and target calls
    };
    // What the owner (the network manager) does at each step; a step without a handler does
    // the default shown.
    struct Events {
        std::function<void(NetworkConnection&)> Connected;     // nothing
        std::function<void(NetworkConnection&)> Disconnected;  // DestroyPlayerForConnection
        std::function<void(NetworkConnection&)> Ready;         // SetReady
    };

    ServerWorld(std::unique_ptr<TransportServer> transport, Settings settings, Events events = {});
    ~ServerWorld();
    ServerWorld(const ServerWorld&) = delete;
    ServerWorld& operator=(const ServerWorld&) = delete;

    // Listens; false (and a log line) when the port cannot be had.
    bool Start();
    // Stops listening, stops every spawned object on the server and destroys those made from
    // templates; scene objects stay in their scene, unspawned.
    void Stop();
    bool Active() const { return active_; }
    std::uint16_t Port() const;
    Settings& Config() { return settings_; }
    TransportServer& Transport() { return *transport_; }

    // --- connections ---
    std::vector<NetworkConnection*> Connections() const;  // the local one included
    int ConnectionCount() const { return static_cast<int>(connections_.size()); }
    NetworkConnection* FindConnection(int connectionId) const;
    NetworkConnection* LocalConnection() const { return local_; }
    bool HasLocalClient() const { return local_ != nullptr; }
    // Marks a connection ready and spawns for it what it sees.
    void SetReady(NetworkConnection& conn);
    void Disconnect(NetworkConnection& conn);

    // --- objects ---
    // Spawns an object (with a NetworkIdentity on its root) on every client that sees it.
    bool Spawn(GameObject& object, NetworkConnection* owner = nullptr);
    // Removes the object from every client and destroys it.
    void Destroy(GameObject& object);
    // Spawns the player object of a connection with the connection as owner.
    bool AddPlayerForConnection(NetworkConnection& conn, GameObject& player);
    // Destroys every object the connection owns.
    void DestroyPlayerForConnection(NetworkConnection& conn);
    // Spawns the networked objects of the loaded scenes that are not spawned yet.
    void SpawnSceneObjects();
    NetworkIdentity* Find(std::uint32_t netId) const;
    const std::unordered_map<std::uint32_t, NetworkIdentity*>& Spawned() const { return spawned_; }

    // --- frame ---
    void Poll();
    void Tick();
    // Sends every dirty object's changes and every moved object's position now.
    void SyncNow();
    void Flush();

    // The server that game code means when it names none: the one delivering a message, else
    // the one started last.
    const Traffic& TrafficSent() const { return traffic_; }

    static ServerWorld* Current();
    static bool AnyActive();

    // --- used by identities, behaviours and the host's client ---
    void OnGroupChanged(NetworkIdentity& identity, const Guid& oldGroup);
    void MarkDirty(NetworkIdentity& identity);
    void OnIdentityDestroyed(NetworkIdentity& identity);
    void SendClientRpc(NetworkIdentity& identity, int behaviour, const CallInfo& call, const Writer& payload);
    void SendTarget(NetworkIdentity& identity, int behaviour, const CallInfo& call, const Writer& payload);
    // A command from a connection (a message, or the host's client directly). Throws
    // WireError for a malformed payload.
    void ReceiveCommand(NetworkConnection& from, std::uint32_t netId, int behaviour, std::uint32_t callId,
                        Reader& payload);
    // The Ready message of a connection (or of the host's client).
    void ReceiveReady(NetworkConnection& conn);
    NetworkConnection* AttachLocalClient(ClientWorld& client);
    void DetachLocalClient();

private:
    void HandleEvent(TransportEvent& e);
    void HandleMessage(NetworkConnection& conn, Reader& msg);
    // Admission (ServerAdmission.cpp): who may wait for its hello, who is served, and what is
    // refused to whom.
    void AdmitConnection(int connectionId);
    void Greet(NetworkConnection& conn, Reader& hello);
    void CloseSilentConnections();
    void Refuse(NetworkConnection& from, LogLevel level, std::string_view kind, std::string_view text);
    // Runs a command's handler; the lines it logs count against its connection's limits.
    void RunCommand(NetworkConnection& from, const CallInfo& call, NetworkBehaviour& target, Reader& payload);
    net::Conduct& ConductOf(NetworkConnection& conn);
    void FlushWarnings(bool all);
    void ForgetAdmission(NetworkConnection& conn);
    void CloseRequested();
    void CloseForError(NetworkConnection& conn, const std::string& why);
    // Tells a client of another protocol version why it is not served, logs it, and closes
    // its connection.
    void RefuseVersion(NetworkConnection& conn, const std::string& why);
    void RemoveConnection(NetworkConnection& conn);
    std::unique_ptr<NetworkConnection> MakeConnection(int id);

    bool Sees(const NetworkConnection& conn, const NetworkIdentity& object) const;
    void Refresh(NetworkConnection& conn, NetworkIdentity& object);
    void RefreshView(NetworkConnection& conn, std::vector<NetworkIdentity*> objects);
    void AddObserver(NetworkConnection& conn, NetworkIdentity& object);
    void RemoveObserver(NetworkConnection& conn, NetworkIdentity& object, bool sendDespawn);
    void Unspawn(NetworkIdentity& identity);
    void IndexGroup(NetworkIdentity& identity, const Guid& oldGroup, bool add);
    void IndexConnectionGroup(NetworkConnection& conn, const Guid* oldGroup, const Guid* newGroup);
    std::vector<NetworkConnection*> CandidatesFor(const NetworkIdentity& object, const Guid& group) const;
    void CandidatesFor(const NetworkIdentity& object, const Guid& group, std::vector<NetworkConnection*>& out) const;

    void SendSpawn(NetworkConnection& conn, NetworkIdentity& object);
    void SyncObject(NetworkIdentity& identity);
    // Queues one object's entry for its remote observers: the pose parts just written to pose_
    // and the changes of those of `components` that changed; clears their changes.
    void SyncEntry(std::uint32_t netId, std::uint8_t poseParts, std::span<NetworkBehaviour* const> components,
                   std::span<NetworkConnection* const> observers);
    void AppendState(NetworkConnection& conn, std::uint32_t netId, const Writer& entry);
    void CloseState(NetworkConnection& conn);
    void MarkPending(NetworkConnection& conn);
    void Queue(NetworkConnection& conn, Channel channel, const Writer& message);
    void FlushConnection(NetworkConnection& conn);
    static void PrefetchConnections(const std::vector<NetworkConnection*>& list, std::size_t i);

    std::unique_ptr<TransportServer> transport_;
    Settings settings_;
    Events events_;
    bool active_ = false;
    Runtime::HookId pollHook_ = 0, tickHook_ = 0;
    double lastSync_ = 0;
    std::uint32_t syncSequence_ = 0;
    std::uint32_t stateTick_ = 0;  // rises at the end of each tick's states
    std::uint32_t nextNetId_ = 1;

    std::map<int, std::unique_ptr<NetworkConnection>> connections_;
    NetworkConnection* local_ = nullptr;
    ClientWorld* localClient_ = nullptr;
    std::unordered_map<std::uint32_t, NetworkIdentity*> spawned_;
    std::unordered_map<Guid, std::unordered_set<NetworkIdentity*>, GuidHash> objectsByGroup_;
    std::unordered_set<NetworkIdentity*> ungrouped_;  // seen by every ready connection
    std::unordered_map<Guid, std::unordered_set<NetworkConnection*>, GuidHash> connectionsByGroup_;
    std::vector<NetworkIdentity*> dirty_;
    std::vector<NetworkConnection*> spawnCandidates_;  // kept for the next spawn's list
    std::vector<NetworkIdentity*> syncing_;  // the dirty list being sent
    // The spawned objects that move, each with what the tick reads of it in one record, so that
    // the walk reads the records in order and asks for the object's own memory only where it
    // changed: its id, whether a component changed, copies of its component and observer lists
    // (while they are short; a longer one is read from the object), its body with the version of
    // the body's last pose looked at, and the pose its clients have.
    static constexpr std::size_t kKeptBehaviours = 4;
    static constexpr std::size_t kKeptObservers = 4;
    struct Moving {
        NetworkIdentity* object;
        const engine::Transform* body;
        std::uint64_t bodyVersion;
        GridPose sent;
        std::uint32_t netId;
        bool dirty;  // a component's fields or lists changed since they were last sent
        std::uint8_t behaviourCount;
        std::uint16_t observerCount;
        NetworkBehaviour* behaviours[kKeptBehaviours];
        NetworkConnection* observers[kKeptObservers];
    };
    std::span<NetworkBehaviour* const> BehavioursOf(const Moving& m) const;
    std::span<NetworkConnection* const> ObserversOf(const Moving& m) const;
    // Copies the object's observer list into its record, when it moves.
    void KeepObservers(NetworkIdentity& identity);
    bool Dirty(const NetworkIdentity& identity) const;
    static void PrefetchMoving(const Moving& m, int stage);
    std::vector<Moving> moving_;
    std::vector<NetworkConnection*> pending_;  // connections with something queued
    std::vector<int> closingIds_;              // connections asked to close
    std::vector<TransportEvent> events_buffer_;
    Writer scratch_;
    Writer part_;
    std::vector<int> callObservers_;  // the receivers of the calls being sent, innermost last
    Writer pose_;
    Writer spareBatch_;  // lent to a batch whose State message needs a longer count
    Traffic traffic_;

    net::HelloGate helloGate_;
    int greetedRemote_ = 0;
    // Lines about peers the server turns away, which a peer can make repeat without end.
    net::LogLimiter admissionLog_{"The server", 5, 10.0};
    // Connections whose refusals are counted and not yet summed up in the log.
    std::vector<int> holdingWarnings_;
};

}  // namespace engine
