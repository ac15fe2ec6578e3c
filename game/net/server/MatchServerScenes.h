#pragma once
// The match server's scenes: the start scene with the network manager and the start component
// (which starts the server on a process without graphics), and the online scene whose server
// components start with the server: the ranking store and the match registry.

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class GameObject;
}

struct MatchServerScenes {
    static constexpr const char* StartScene = "MatchServer";

    struct Config {
        std::uint16_t Port = 7777;
        std::string OnlineScene = "RegionLobby";
        // Where the ranking store lives: empty for the embedded store in the data folder.
        std::string DatabaseUri;
        // The game modes' own server components (the guild store of the guild-war server, ...),
        // added to the same object after the ranking store and the registry.
        std::function<void(engine::GameObject& components, const Config& config)> AddModeComponents;
    };

    static void Register(const Config& config);
    // The online scene's server components, for any scene that holds them.
    static void BuildServerComponents(const Config& config);
};
