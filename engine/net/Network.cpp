/*
 * Forwards the static calls of game code to a server or client session. The session of the given
 * owner or object comes first where there is one, and the current session is the fallback. With no
 * session, spawning is refused with a warning and the queries answer zero or false.
 */
#include "engine/net/Network.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/Transport.h"

namespace engine {

bool NetworkServer::Spawn(GameObject& object, NetworkConnection* owner) {
    ServerWorld* server = owner ? owner->Server() : ServerWorld::Current();
    if (!server) {
        Log::Warning("Spawn of '" + object.Name() + "' ignored: no server is running");
        return false;
    }
    return server->Spawn(object, owner);
}

void NetworkServer::Destroy(GameObject& object) {
    NetworkIdentity* id = object.GetComponent<NetworkIdentity>();
    if (id && id->Server()) {
        id->Server()->Destroy(object);
        return;
    }
    // Reached when the object has no identity of its own or its identity has no server; the
    // runtime then destroys it directly.
    Runtime::Get().Destroy(&object);
}

int NetworkServer::ConnectionCount() {
    ServerWorld* server = ServerWorld::Current();
    return server ? server->ConnectionCount() : 0;
}

double NetworkClient::RoundTripSeconds() {
    ClientWorld* client = ClientWorld::Current();
    TransportClient* transport = client ? client->Transport() : nullptr;
    return transport ? transport->RoundTripSeconds() : 0.0;
}

bool NetworkClient::IsConnected() {
    ClientWorld* client = ClientWorld::Current();
    return client && client->IsConnected();
}

}  // namespace engine
