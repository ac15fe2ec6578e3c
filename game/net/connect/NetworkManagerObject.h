#pragma once
// The one network manager object of a process: tagged "NetworkManager", kept across scenes,
// with its reliable-UDP transport and the player template, and the local-network discovery on
// its first child. Making it registers the wire form of the game's types.

#include <cstdint>
#include <functional>

class GameNetworkManager;

struct NetworkManagerObject {
    // `answerDiscovery`: a host on this object answers local-network discovery requests while
    // its server runs (a client's local games do; a dedicated server does not).
    static GameNetworkManager& Create(std::uint16_t port, bool answerDiscovery);
    // A part every object made from now on gets (the client's ping overlay), given by the layers
    // above; a part added twice under one name is kept once.
    static void AddPart(const char* name, std::function<void(GameNetworkManager&)> part);
};
