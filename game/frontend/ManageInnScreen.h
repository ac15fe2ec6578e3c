#pragma once
// The inn of a lobby that hosts missions: its own buttons (story, online, event and endless
// boards, the event quest, the boss rush and the first floor's levels), the quest board, the
// event and boss-rush panel and the not-enough-energy pop-up, on a layer opened from the lobby's
// bottom row.

#include <cstdint>

class UILobby;
struct LevelsDb;

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace ManageInnScreen {

// The quests the inn's event buttons name.
inline constexpr int kEventQuest = 2001;
inline constexpr int kBossRushQuest = 7001;
// The first floor's level buttons.
inline constexpr int kLevelButtons = 4;

// Builds the inn beside the lobby on `canvas` (the lobby's own canvas, which gets the button
// that opens it). The region lobby's board starts as the online board.
void Build(engine::GameObject& canvas, UILobby& lobby, const LevelsDb& levels, bool lanLobby);
// The inn over the game's mission table beside the lobby screen a lobby scene has built.
void AddToLobby(engine::Scene& scene, bool lanLobby);

}  // namespace ManageInnScreen
