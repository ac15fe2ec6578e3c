#pragma once
// The opening and closing dialogues of a story mission on the device that hosts it: the box
// (ShowDialogText) types each line beside its speaker's portrait and then shows the next-line
// button, or the end button after the last line; a tap speeds the line up. The guide
// (MainMissionsGuide) is the referee's dialogue service: it takes the mission, opens a dialogue
// and, when the box's end event fires, hides itself and tells the referee once per dialogue
// (which starts the mission after the opening and announces the win after the closing one).
// Holding "Cancel" fires the end event every frame it is held.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Nullable.h"
#include "engine/ui/UiEvent.h"
#include "game/data/tables/Mission.h"
#include "game/frontend/LineTyping.h"
#include "game/modes/MissionGuide.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

class ShowDialogText : public engine::Component, public LineTyping {
public:
    int CurrentDialogIndex = 0;
    std::vector<Dialog> Dialogues;
    engine::Ptr<engine::ui::Image> Avatar;
    engine::Ptr<engine::ui::Text> DialogText;
    engine::Ptr<engine::GameObject> NextButton, EndButton;
    bool FastText = false;
    engine::ui::UiEvent<> EndEvent;

    void SetupDialog(std::vector<Dialog> dialogs) { Dialogues = std::move(dialogs); }
    void StartDialog();
    // Types one line; the speaker is that of the line at CurrentDialogIndex.
    void StartDialog(const std::string& dialogText);
    // The next-line button: nothing once every line was shown.
    void Next();
    void SpeedDialog() { FastText = true; }
    void ActivateEndEventByButton() { EndEvent.Invoke(); }
    void EndDialogLine();
    void EndCurrentDialog();
    engine::Routine PlayText();

public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::RoutineHandle typing_;
    engine::ui::UiEvent<>::Id endListener_ = 0;
};

class MainMissionsGuide : public engine::Component, public MissionGuide {
public:
    engine::Ptr<engine::ui::CanvasGroup> CanvasGroup;
    const ::Mission* Mission = nullptr;
    engine::Ptr<::ShowDialogText> ShowDialogText;

    void SetupMainMission(const ::Mission& mission) { Mission = &mission; }
    void StartDialog() override;
    void StartEndDialog() override;
    void ActivateCanvasGroup(bool active);
    void ForceEndDialog();
    // A dialogue is open and not yet ended.
    bool Showing() const { return open_; }

    // The referee's service.
    void SetMission(const ::Mission& mission) override { SetupMainMission(mission); }
    bool HasLines(bool closing) const override;
    void SetEndEvent(std::function<void()> onEnd) override { onEnd_ = std::move(onEnd); }

public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Open(const engine::List<Dialog>& lines);
    // The end event's binding: once per opened dialogue, hide and tell the referee.
    void EndOfDialogue();

    std::function<void()> onEnd_;
    bool open_ = false;
    engine::ui::UiEvent<>::Id binding_ = 0;
};
