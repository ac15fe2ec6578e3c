#pragma once
// What the game modes add to a match server's online scene: the filler that gives lonely ranked
// matches a bot, and the guild store on the guild-war server (online scene "DojoLobby") only.

#include "game/net/server/MatchServerScenes.h"

namespace engine {
class GameObject;
}

namespace ServerModes {

// The operator setting: seconds a lonely ranked match waits before the first bot may join it.
inline constexpr const char* BotFirstWaitSeconds = "BotFirstWaitSeconds";

void AddComponents(engine::GameObject& components, const MatchServerScenes::Config& config);

}  // namespace ServerModes
