#pragma once
// Builds the lobby screen on a lobby scene's canvas: the host, join and search panel, the match
// lobby with its four slots, the searching overlay, the blocking panels, the loading panel with
// its versus display, the two match lists and the ranking board.

namespace engine {
class GameObject;
}

class UILobby;

namespace LobbyScreenBuilder {

// The rows of the lists and the board.
inline constexpr int kSpectateRows = 5;
inline constexpr int kMissionRows = 4;

UILobby& Build(engine::GameObject& canvas, bool lanLobby);

}  // namespace LobbyScreenBuilder
