// The owning client's match start and end.

#include <string>

#include "game/net/PlayerController.h"

// Forwards four match-start calls for the owning client. Each method offers itself, with its
// arguments, to SendTarget and stops when that returns true; otherwise the call runs here and does
// nothing but report its own name through NotHandledYet.
void PlayerController::TargetStartGameGuildWarPlayer(std::uint16_t currentTurn) {
    if (SendTarget(&PlayerController::TargetStartGameGuildWarPlayer, currentTurn)) return;
    NotHandledYet("TargetStartGameGuildWarPlayer");
}

void PlayerController::TargetBeginGame() {
    if (SendTarget(&PlayerController::TargetBeginGame)) return;
    NotHandledYet("TargetBeginGame");
}

void PlayerController::TargetStartGuildWarGame() {
    if (SendTarget(&PlayerController::TargetStartGuildWarGame)) return;
    NotHandledYet("TargetStartGuildWarGame");
}

void PlayerController::TargetBeginGameLikeObserver() {
    if (SendTarget(&PlayerController::TargetBeginGameLikeObserver)) return;
    NotHandledYet("TargetBeginGameLikeObserver");
}
