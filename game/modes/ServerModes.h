#pragma once
// What the game modes add to a match server's online scene: the filler that gives lonely ranked
// matches a bot, the keeper of bot-against-bot matches when the operator asks for some, and the
// guild store on the guild-war server (online scene "DojoLobby") only.

#include "game/net/server/MatchServerScenes.h"

namespace engine {
class GameObject;
}

namespace ServerModes {

// The operator settings: seconds a lonely ranked match waits before the first bot may join it;
// how many bot-against-bot matches the server keeps going (0: none); the minutes of a bounded soak of those matches (0: no soak, the server
// runs until stopped).
inline constexpr const char* BotFirstWaitSeconds = "BotFirstWaitSeconds";
inline constexpr const char* BotMatches = "BotMatches";
inline constexpr const char* SoakMinutes = "SoakMinutes";

void DeclareSettings();
void AddComponents(engine::GameObject& components, const MatchServerScenes::Config& config);

}  // namespace ServerModes
