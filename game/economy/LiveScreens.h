#pragma once
// The main menu's live features: the news button with its badge and panel, the gift-code panel,
// the profile card with its share buttons, and the rating prompt.

namespace engine {
class Scene;
}

namespace LiveScreens {
// Adds them to the main menu's canvas "MainMenu".
void AddToMainMenu(engine::Scene& scene);
}  // namespace LiveScreens
