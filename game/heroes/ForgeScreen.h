#pragma once
// The forge's scene laid out in the style pack's look (cards, item panel, upgrade view, gem view,
// the socket and merge panels and their pop-ups, the currency header and the way back), and its
// control on the main menu.

namespace engine {
class Scene;
}

namespace ForgeScreen {

inline constexpr const char* SceneName = "Forge";

void Build(engine::Scene& scene);
// The forge's control on a built main menu (its canvas "MainMenu").
void AddToMainMenu(engine::Scene& scene);

}  // namespace ForgeScreen
