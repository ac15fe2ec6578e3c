#pragma once
// What the game modes add to a match server's online scene: the guild store on the guild-war
// server (online scene "DojoLobby") only.

#include "game/net/server/MatchServerScenes.h"

namespace engine {
class GameObject;
}

namespace ServerModes {

void AddComponents(engine::GameObject& components, const MatchServerScenes::Config& config);

}  // namespace ServerModes
