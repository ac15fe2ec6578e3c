#pragma once
// The account screen drawn over the save connection's player object: the device's nickname,
// e-mail and last save, the save, restore and delete buttons, the creation and restore forms,
// every answer's pop-up and the loading panel. Password fields show only their mask, and what is
// typed reaches the screen's logic, which keeps only the cipher text.

#include <string>

class SavePlayer;

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace AccountScreen {

// The scene of the save connection, opened from the settings screen.
inline constexpr const char* SceneName = "AccountSave";

// The screen hook of the save connection's player template: on the device's own player object,
// once it starts, the screen is drawn (the server's copy and other connections' objects have none).
void Dress(engine::GameObject& playerObject, SavePlayer& player);
// Builds the screen as root canvases (hidden until the player object shows it) and sets the
// player's screen fields.
void Draw(SavePlayer& player);
// The save scene on a device: the connection to the save server with the drawn screen, and a
// waiting canvas with the way back to the main menu until the screen shows.
void BuildScene(engine::Scene& scene);

}  // namespace AccountScreen
