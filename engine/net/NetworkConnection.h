#pragma once
// One connection between a server and a client. On the server there is one per client (the
// host's own client included, as the local connection); on a client, the one to its server.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/net/Conduct.h"
#include "engine/net/Protocol.h"

namespace engine {

class NetworkIdentity;
class ServerWorld;
class ClientWorld;

class NetworkConnection {
public:
    int ConnectionId() const { return id_; }
    const std::string& Address() const { return address_; }
    // The client has loaded its scene and receives spawns.
    bool IsReady() const { return ready_; }
    // The host's own client: its messages are short-circuited.
    bool IsLocal() const { return local_; }
    // The player object of this connection, or null.
    NetworkIdentity* Identity() const { return player_; }
    // Objects spawned with this connection as owner (server side).
    const std::unordered_set<NetworkIdentity*>& OwnedObjects() const { return owned_; }
    // Objects this connection currently sees (server side).
    const std::unordered_set<NetworkIdentity*>& Observing() const { return observing_; }
    ServerWorld* Server() const { return server_; }
    ClientWorld* Client() const { return client_; }
    // Why the connection ended ("" while it is open).
    const std::string& CloseReason() const { return closeReason_; }
    // Closes the connection (at the end of the current message on the receiving side).
    void Disconnect();

private:
    friend class ServerWorld;
    friend class ClientWorld;

    // What the server's tick reads of every connection, together.
    int id_ = 0;
    bool local_ = false;
    bool pending_ = false;  // listed among the connections with something to send
    // The State message being written in place at the end of the reliable batch this tick: where
    // it begins (kNoState: none), the tick it belongs to, and the last object id in it.
    static constexpr std::size_t kNoState = ~std::size_t{0};
    std::size_t stateAt_ = kNoState;
    std::uint32_t stateTick_ = 0;
    std::uint32_t stateLastId_ = 0;
    net::Batch reliable_;
    net::Batch unreliable_;

    std::string address_;
    std::string closeReason_;
    bool ready_ = false;
    bool greeted_ = false;  // its hello was valid
    bool closing_ = false;
    ServerWorld* server_ = nullptr;
    ClientWorld* client_ = nullptr;
    NetworkIdentity* player_ = nullptr;
    std::unordered_set<NetworkIdentity*> owned_;
    std::unordered_set<NetworkIdentity*> observing_;
    std::unique_ptr<net::Conduct> conduct_;  // made at its first refused message
};

}  // namespace engine
