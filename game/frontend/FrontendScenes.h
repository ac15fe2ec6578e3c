#pragma once
// The front end's scenes: the splash of the boot scene, the nickname scene with the first hero,
// the main menu, the lobbies, and the placeholder of the honor shop,
// each with a way back.

#include <string>

class ShowEconomyStats;
class MatchMaker;

namespace engine {
class GameObject;
class Scene;
}

namespace FrontendScenes {

inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* NickScene = "NickScene";
inline constexpr const char* BazaarOnline = "BazaarOnline";
inline constexpr const char* ConnectionMenu = "Offline";

// The player level from which the main menu's multiplayer button opens the connection menu: the
// level a new player starts at.
inline constexpr int kMultiplayerLevel = 3;
// The levels of the online missions of the connection menu and of the lobby's honor shop.
inline constexpr int kOnlineMissionsLevel = 5;
inline constexpr int kHonorShopLevel = 4;

// The boot scene's players (music, interface sounds) and its splash, which loads the first
// screen beside itself and then closes.
void BuildSplash(engine::Scene& scene);
void BuildNickScene(engine::Scene& scene);
void BuildMainMenu(engine::Scene& scene);
// The honor shop's scene until it exists: says where the player is and leads to the main menu.
void BuildBazaarPlaceholder(engine::Scene& scene);
// A lobby scene: the lobby screen with its lists and ranking board; its Leave leaves the server.
// A local-network lobby checks no energy. The lobby of a ranked online server passes its registry,
// whose call to arms the lobby counts down.
void BuildLobby(engine::Scene& scene, bool lanLobby, MatchMaker* callToArms = nullptr);
// Adds the online-missions button with its level gate to the connection menu.
void AddToConnectionMenu(engine::Scene& scene);
// The currency header at the top right of a screen's canvas.
ShowEconomyStats& CurrencyHeader(engine::GameObject& canvas);
// What every front-end scene carries: its fade and a click sound on every control.
void Dress(engine::Scene& scene);

}  // namespace FrontendScenes
