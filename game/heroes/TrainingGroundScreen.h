#pragma once
// The training ground's scene in the style pack's look: the 3D stage with the selected hero and
// the training field with its scarecrow, the hero panel, the hero's skill tree, the training
// controls and their pop-ups; and its control on the main menu.

#include <string>

namespace engine {
class Scene;
}

namespace TrainingGroundScreen {

inline constexpr const char* SceneSetting = "TrainingGroundScene";
inline constexpr const char* DefaultSceneName = "TrainingGround";

void DeclareSettings();
// The scene's name: its setting, or the default when the setting is empty or undeclared.
std::string SceneName();

void Build(engine::Scene& scene);
// The control on a built main menu's panel (its canvas "MainMenu" with the panel "Menu"), shown
// only to a player who owns a hero.
void AddToMainMenu(engine::Scene& scene);

}  // namespace TrainingGroundScreen
