#include "game/battle/ServerOnly.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/net/Network.h"

bool battle::NoServer(std::string_view signature) {
    if (engine::NetworkServer::Active()) return false;
    engine::Log::Warning("[Server] function '" + std::string(signature) + "' called when server was not active");
    return true;
}

bool battle::NoClient(std::string_view signature) {
    if (engine::NetworkClient::Active()) return false;
    engine::Log::Error("[Client] function '" + std::string(signature) + "' called when client was not active");
    return true;
}
