#pragma once
// The automatic-skill settings in the front end's look: three hero rows of a portrait, four
// skill switches and a switch-all button, the two general switches under them. One instance on
// the pause panel of a match, one in a pop-up of the main menu.

#include "engine/core/Math.h"

class AutomaticHeroSettings;
namespace engine {
class GameObject;
}

// The screen as the object "AutomaticHeroSettings" under `parent`, filling an area of `size`.
AutomaticHeroSettings& BuildAutomaticHeroSettings(engine::GameObject& parent, engine::Vector2 size, bool inGameMenu);

// The main menu's button and the pop-up "AutomaticSkillsPopup" that shows the saved team's
// settings; closing the pop-up writes them to the device.
void AddAutomaticSkillsToMainMenu(engine::GameObject& mainCanvas);
