/*
 * Switches the inn between its own buttons and its two boards by changing the boards' alpha and
 * input flags, not by deactivating them. Both event-quest entries fill the event panel first and
 * then show the canvas group that the boss rush uses too.
 */
#include "game/modes/ManageInn.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/modes/EventQuestBoard.h"

void ManageInn::ShowInnButtons(bool shown) {
    if (auto* back = BackToAssociationButton.get()) back->SetActive(shown);
    if (auto* back = BackToInnButton.get()) back->SetActive(!shown);
    for (const auto& button : Buttons)
        if (auto* b = button.get()) b->SetActive(shown);
}

void ManageInn::ShowBoard(engine::ui::CanvasGroup* board, bool active) {
    if (board) {
        board->SetAlpha(active ? 1.f : 0.f);
        // Alpha 0 only makes the board invisible; these two flags stop it from taking clicks.
        board->Interactable = active;
        board->BlocksRaycasts = active;
    }
    // Whatever `active`: a board, even a closing one, stands in place of the inn's buttons.
    ShowInnButtons(false);
}

void ManageInn::ShowQuestBoard(bool active) { ShowBoard(QuestBoard.get(), active); }
void ManageInn::ShowBossRushBoard(bool active) { ShowBoard(BossRushBoard.get(), active); }

void ManageInn::ShowEventQuest(int questId) {
    if (auto* panel = EventQuestBoard.get()) panel->SetupBoard(questId, false);
    ShowBossRushBoard(true);
}

void ManageInn::ShowEventQuestRushMode(int questId) {
    if (auto* panel = EventQuestBoard.get()) panel->SetupBoard(questId, true);
    ShowBossRushBoard(true);
}

void ManageInn::BackToInn() {
    // Closing a board hides the inn's buttons as well, so they are turned back on last; in another
    // order they would stay hidden.
    ShowQuestBoard(false);
    ShowBossRushBoard(false);
    ShowInnButtons(true);
}
