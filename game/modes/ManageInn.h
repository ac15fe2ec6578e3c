#pragma once
// The inn: its own buttons, and the quest board and the event panel shown one at a time over it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class EventQuestBoard;

namespace engine::ui {
class CanvasGroup;
}

class ManageInn : public engine::Component {
public:
    engine::Ptr<engine::ui::CanvasGroup> QuestBoard, BossRushBoard;
    engine::Ptr<::EventQuestBoard> EventQuestBoard;
    engine::Ptr<engine::GameObject> BackToAssociationButton, BackToInnButton;
    std::vector<engine::Ptr<engine::GameObject>> Buttons;

    void ShowQuestBoard(bool active);
    void ShowBossRushBoard(bool active);
    void ShowEventQuest(int questId);
    void ShowEventQuestRushMode(int questId);
    void BackToInn();

private:
    void ShowBoard(engine::ui::CanvasGroup* board, bool active);
    void ShowInnButtons(bool shown);
};
