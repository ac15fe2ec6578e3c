// Beginning and leaving a match on the server.

#include "game/net/PlayerController.h"

void PlayerController::CmdBeginGame() {
    if (SendCommand(&PlayerController::CmdBeginGame)) return;
    NotHandledYet("CmdBeginGame");
}

void PlayerController::CmdBeginGameGuildWar() {
    if (SendCommand(&PlayerController::CmdBeginGameGuildWar)) return;
    NotHandledYet("CmdBeginGameGuildWar");
}

void PlayerController::CmdDisconnectGame() {
    if (SendCommand(&PlayerController::CmdDisconnectGame)) return;
    NotHandledYet("CmdDisconnectGame");
}

void PlayerController::CmdLeaveMatch() {
    if (SendCommand(&PlayerController::CmdLeaveMatch)) return;
    NotHandledYet("CmdLeaveMatch");
}
