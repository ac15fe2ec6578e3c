#pragma once
// The operator's settings of the connections: the addresses, ports and online scenes of the
// region, tournament and local-network games on the client, and the match server's own port and
// online scene. Only the guild-war server's port and scene and "localhost" are fixed in code.

#include <cstdint>
#include <string>
#include <string_view>

struct ConnectionSettings {
    static constexpr const char* MasterServerAddressEu = "MasterServerAddressEu";
    static constexpr const char* MasterServerAddressAmerica = "MasterServerAddressAmerica";
    static constexpr const char* MasterServerPort = "MasterServerPort";
    static constexpr const char* OnlineSceneLobby = "OnlineSceneLobby";
    static constexpr const char* TournamentServerAddress = "TournamentServerAddress";
    static constexpr const char* TournamentPort = "TournamentPort";
    static constexpr const char* TournamentSceneOnline = "TournamentSceneOnline";
    static constexpr const char* LanSceneLobby = "LanSceneLobby";
    static constexpr const char* LanPort = "LanPort";
    static constexpr const char* MatchServerPort = "MatchServerPort";
    static constexpr const char* MatchServerOnlineScene = "MatchServerOnlineScene";
    static constexpr const char* ConnectTimeout = "ConnectTimeout";
    // A developer's switch: the connection menu also draws the local-network discovery panel.
    static constexpr const char* DeveloperDiscoveryPanel = "DeveloperDiscoveryPanel";

    // Declares them all with their defaults, so that --help lists them.
    static void Declare();
    // A port setting; a value outside 1..65535 falls back to the default with a warning.
    static std::uint16_t Port(std::string_view name);
    static std::string Text(std::string_view name);
    // Seconds a connection attempt may take before it counts as failed.
    static float ConnectTimeoutSeconds();
};
