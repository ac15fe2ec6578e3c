#pragma once
// Texts a menu shows once: letters (one translated text on a card, opened by a completed
// mission) and tutorials (translated lines typed out beside the guide's portrait, optionally
// gated by a completed mission). Both record their id in DataUser::TutorialsIndex, one number
// space for the two, and save. A third, simpler form shows a help object once per device,
// remembered in the local preferences.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvent.h"
#include "game/data/records/TutorialPanel.h"
#include "game/frontend/LineTyping.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui
class SetTranslationAtStart;

struct Letter {
    int Id = 0;                      // also its translation key, as a decimal text
    std::uint16_t QuestRequired = 0;  // the mission that must be complete
};

// The letter card: fills itself when it starts (TranslateAtStart) from TextId.
class ShowLetter : public engine::Component {
public:
    bool TranslateAtStart = true;
    std::string TextId;
    engine::Ptr<engine::GameObject> LetterPanel;
    engine::Ptr<engine::ui::Text> LetterText;

    void ActivateLetter() { ActivateLetter(TextId); }
    // The word of `textId`, with every "\n" written in the table (backslash, n) a line break.
    void ActivateLetter(const std::string& textId);

public:
    void Start() override;
};

class LetterController : public engine::Component {
public:
    std::vector<Letter> Letters;  // in display priority order
    engine::Ptr<::ShowLetter> ShowLetter;

    // Every letter not yet shown whose mission is complete is recorded and saved; the card
    // shows the last of them, since it fills itself when it starts, after this loop.
    void ShowAvailableLetter();

public:
    void Start() override;
};

class ShowTutorialByIndex : public engine::Component, public TutorialPanel, public LineTyping {
public:
    bool ActivateByExternalInput = false;
    int TutorialIndex = 0;
    int MissionRequired = -1;  // negative: none
    float TutorialTimer = 1.f;
    engine::Ptr<engine::ui::Image> AvatarImage;
    engine::Ptr<engine::GameObject> Panel;
    engine::Ptr<engine::ui::CanvasGroup> CanvasGroupPanel;
    int CurrentDialogIndex = 0;
    std::vector<std::string> TranslationDialogKey;
    std::vector<std::string> DialogSprite;  // a picture per line; shorter, or empty entries, keep the last
    engine::Ptr<engine::ui::Text> DialogText;
    engine::Ptr<SetTranslationAtStart> TranslationComponent;
    std::vector<engine::Ptr<engine::GameObject>> ActivateGameObjects;  // the controls shown after a line
    std::vector<engine::Ptr<engine::GameObject>> HideThisGameObjects;  // hidden while the tutorial is open
    engine::ui::UiEvent<> EndEvent;

    // The opening: gates, then the panel on and locked, the first line after TutorialTimer,
    // taps and buttons 1 s after that.
    void ActivateTutorial();
    // Starts it from outside (the gem repairs), only while this object is switched on.
    void ActivateTutorialByExternalSource() override;
    // The next line, or the end after the last: recorded, saved, EndEvent, this object off.
    void StartDialog();
    // A tap on the panel: the first makes the line fast, the second writes it whole.
    void ShowFullText();
    void NormalSpeed();
    void ActivateDeactivateGameObjects(bool active);
    void ActivateEndEventByButton() { EndEvent.Invoke(); }
    void ChangeDialog(const std::string& key);
    void ChangeText(const std::string& textContent, float delayBetweenChars);
    void Start_PlayText();
    engine::Routine PlayText();
    void EndCurrentDialog();

    bool Fast() const { return _fastTest; }

public:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Opening();

    bool _fastTest = false;
    bool _stopFor = false;
    engine::RoutineHandle typing_;
    engine::RoutineHandle opening_;
    engine::ui::UiEvent<>::Id endListener_ = 0;
};

// A help object shown once per device: the first start stores 1 under PlayerPrefKey.
class ShowTutorialByPlayerPref : public engine::Component {
public:
    std::string PlayerPrefKey = "Tutorial X";
    engine::Ptr<engine::GameObject> TutorialToShow;

public:
    void Start() override;
};
