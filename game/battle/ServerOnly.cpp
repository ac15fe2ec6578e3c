/*
 * Decides whether an operation runs on the side it belongs to, and logs a refusal so that the
 * caller can return when a guard gives true. A running server is required first, then the object's
 * identity decides, because one process may hold both server and client copies.
 */
#include "game/battle/ServerOnly.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkIdentity.h"

bool battle::OnServersObject(const engine::Component& of) {
    // Tested before the search through the parents, which is skipped when no server runs.
    if (!engine::NetworkServer::Active()) return false;
    return OnServersObject(of.gameObject().GetComponentInParent<engine::NetworkIdentity>());
}

bool battle::OnServersObject(const engine::NetworkIdentity* id) {
    if (!engine::NetworkServer::Active()) return false;
    if (!id || id->IsServer()) return true;
    return id->Client() == nullptr;  // a client's copy has its client world
}

bool battle::NoServer(const engine::Component& on, std::string_view signature) {
    return NoServer(nullptr, on, signature);
}

bool battle::NoServer(const engine::NetworkIdentity* known, const engine::Component& on, std::string_view signature) {
    // An identity on the object itself is the one the walk up from it would find first.
    if (known ? OnServersObject(known) : OnServersObject(on)) return false;
    engine::Log::Warning("[Server] function '" + std::string(signature) + "' called when server was not active");
    return true;
}

// Looks at the process alone, so it cannot tell a client's copy from a server's.
bool battle::NoClient(std::string_view signature) {
    if (engine::NetworkClient::Active()) return false;
    engine::Log::Error("[Client] function '" + std::string(signature) + "' called when client was not active");
    return true;
}
