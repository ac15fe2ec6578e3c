#pragma once
// What game code calls without naming a session: the server (or client) delivering the
// current message, else the one started last. Objects that are already networked go to their
// own session.

#include "engine/core/GameObject.h"
#include "engine/net/ClientWorld.h"
#include "engine/net/NetworkConnection.h"
#include "engine/net/ServerWorld.h"

namespace engine {

class NetworkServer {
public:
    // A server runs in this process.
    static bool Active() { return ServerWorld::AnyActive(); }
    static ServerWorld* World() { return ServerWorld::Current(); }
    // Spawns on the owner's server, else on the current one; false (and a warning) when no
    // server runs.
    static bool Spawn(GameObject& object, NetworkConnection* owner = nullptr);
    // Removes the object from its server's clients and destroys it (also without a server).
    static void Destroy(GameObject& object);
    static int ConnectionCount();
};

class NetworkClient {
public:
    static bool Active() { return ClientWorld::AnyActive(); }
    static ClientWorld* World() { return ClientWorld::Current(); }
    static bool IsConnected();
    // The current client's round trip to its server in seconds; 0 without one.
    static double RoundTripSeconds();
};

}  // namespace engine
