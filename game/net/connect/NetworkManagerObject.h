#pragma once
// The one network manager object of a process: tagged "NetworkManager", kept across scenes,
// with its reliable-UDP transport and the player template, and the local-network discovery on
// its first child. Making it registers the wire form of the game's types.

#include <cstdint>

class GameNetworkManager;

struct NetworkManagerObject {
    // `answerDiscovery`: a host on this object answers local-network discovery requests while
    // its server runs (a client's local games do; a dedicated server does not).
    static GameNetworkManager& Create(std::uint16_t port, bool answerDiscovery);
};
