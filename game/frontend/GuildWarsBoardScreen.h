#pragma once
// The guild-war lobby's board and its team preparation, built over the lobby screen.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class GuildWarsBoard;

namespace GuildWarsBoardScreen {

// The guild buttons of one rank, the defender pictures of a panel, and the pool of the
// preparation (at least as many as the heroes a player can own).
inline constexpr int kGuildButtons = 6;
inline constexpr int kDefenderPictures = 9;

GuildWarsBoard& Build();
// The board over the lobby that the guild-war lobby scene has built.
void AddToLobby(engine::Scene& scene);

}  // namespace GuildWarsBoardScreen
