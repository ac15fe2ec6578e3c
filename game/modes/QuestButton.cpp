/*
 * Ties one line of the board to its mission: a click passes the line to the board, which answers
 * by calling Selected on each of its lines. SetupMission has to come first, since Selected and the
 * board both read the mission it copies.
 */
#include "game/modes/QuestButton.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/modes/QuestBoard.h"

void QuestButton::SelectThisMission() {
    if (::QuestBoard* board = QuestBoard.get()) board->SelectThisMission(*this);
}

void QuestButton::SetupMission(const ::Mission& mission) {
    Mission = mission;
    if (auto* label = MissionName.get()) {
        label->KeyWord = mission.MissionName.str();
        label->TranslateText();
    }
    if (auto* text = MissionNameText.get()) text->color = mission.MainMission ? NormalMainMissionColor : NormalColor;
    if (auto* box = CheckBoxImage.get())
        box->color = mission.MainMission ? SelectedMainMissionColor : engine::ui::Color::White();
}

void QuestButton::Selected(bool selected) {
    // Ticking swaps only the sprite; the box keeps the colour that SetupMission gave it.
    if (auto* box = CheckBoxImage.get()) box->SpriteName = selected ? SelectedSprite : NormalSprite;
    if (auto* text = MissionNameText.get()) {
        if (Mission.MainMission) text->color = selected ? SelectedMainMissionColor : NormalMainMissionColor;
        else text->color = selected ? SelectedColor : NormalColor;
    }
}
