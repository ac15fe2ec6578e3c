#pragma once
// The screens that greet the player with letters and tutorials, and the mission dialogues' box,
// built in the menus' look: a box at the foot of the screen with the speaker's portrait, the
// line typed beside it and its next button; the letter card over the menu. Object names stay
// fixed so tests and the scripted walk reach them by path:
//   "<Tutorial>/Panel", ".../Panel/TapArea", ".../Panel/Portrait", ".../Panel/Text", ".../Panel/NextButton"
//   "LetterCard/Panel", "LetterCard/Panel/LetterText", "LetterCard/Panel/CloseButton"
//   "MissionGuide/Panel" with TapArea, Portrait, Text, NextButton and EndButton

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/frontend/Tutorials.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
class MainMissionsGuide;

namespace DialoguePanels {

// The scene-set values of one tutorial.
struct TutorialContent {
    std::string Name;  // the root object's name
    int Id = 0;
    int MissionRequired = -1;
    bool External = false;  // waits for ActivateTutorialByExternalSource
    std::vector<std::string> Lines;
    std::vector<std::string> Portraits;
    // Where the box stands: anchor (the box's corner or edge that sits on it) and offset on a
    // 1920x1080 canvas; by default the menus' lower right, where they keep no control.
    engine::Vector2 Anchor{1.f, 0.f};
    engine::Vector2 Offset{-20.f, 16.f};
    // Its canvas's place: by default just above the menu's own screen and below every screen and
    // pop-up opened over it.
    int Order = 2;
};

// The tutorial ids of the menus (one number space with the letters' ids).
inline constexpr int kMainMenuTutorial = 10, kLobbyTutorial = 11, kFirstMatchTutorial = 12, kGemNotice = 20;
inline constexpr const char* kGuidePortrait = "portrait/guide-aldous";

// A tutorial on a canvas of its own.
ShowTutorialByIndex& Tutorial(const TutorialContent& content);
// The letter card with its controller over the given letters.
LetterController& Letters(std::vector<Letter> letters);
// The mission dialogues' screen, hidden until a referee opens a dialogue.
MainMissionsGuide& MissionGuideScreen();

// The letters opened by the story missions, the main menu's tutorial and the gem repairs with
// their notice.
void AddToMainMenu(engine::Scene& scene);
// The lobby's tutorial.
void AddToLobby(engine::Scene& scene);
// Beside a lobby that hosts missions, outside its interface (which hides during a match): the
// mission dialogues' screen and the first match's tutorial, which opens when the display does.
void AddBesideLobby();

// The content, for tests.
const std::vector<Letter>& StoryLetters();
TutorialContent MainMenuTutorial();
TutorialContent LobbyTutorial();
TutorialContent FirstMatchTutorial();
TutorialContent GemNotice();

}  // namespace DialoguePanels
