#pragma once
// The operator's settings of a server's match registry: which kind of server it is (ranked
// region server, tournament server, host of missions), the arena scenes lobby-hosted matches
// are drawn from (the player objects read the same setting) and the call-to-arms hours. The
// defaults make a ranked region server.

#include <string>
#include <vector>

#include "game/net/server/MatchMaker.h"

struct MatchMakerSettings {
    static constexpr const char* Tournament = "Tournament";
    static constexpr const char* PveMatchMaker = "PveMatchMaker";
    static constexpr const char* OnlineMatchMaker = "OnlineMatchMaker";
    static constexpr const char* PvpScenes = "PvpScenes";
    static constexpr const char* CallToArmsStartTime = "CallToArmsStartTime";
    static constexpr const char* CallToArmsDurationTime = "CallToArmsDurationTime";
    static constexpr const char* GameManagerPrefab = "GameManagerPrefab";
    static constexpr const char* GameManagerPrefabEndless = "GameManagerPrefabEndless";
    static constexpr const char* GameManagerPrefabGuildWar = "GameManagerPrefabGuildWar";
    static constexpr const char* GameManagerPrefabPvE = "GameManagerPrefabPvE";
    static constexpr const char* TimeToEndSetting = "TimeToEnd";
    static constexpr const char* MatchListRows = "MatchListRows";

    // Declares them with their defaults, so that --help lists them (again: nothing changes).
    static void Declare();
    // The registry values of the server's online scene.
    static MatchMaker::SceneValues ServerValues();
    // The arena scenes, from the comma-separated setting.
    static std::vector<std::string> ArenaScenes();
    // The arena referee's time limit in seconds; a value that is not above 0 takes the default.
    static float TimeToEnd();
};
