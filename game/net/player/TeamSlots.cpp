// Lobby slots and readiness, with the player index's hook.

#include <string>

#include "game/net/PlayerController.h"

void PlayerController::CmdSetInitialTeam() {
    if (SendCommand(&PlayerController::CmdSetInitialTeam)) return;
    NotHandledYet("CmdSetInitialTeam");
}

void PlayerController::CmdSetObserverOnMatch() {
    if (SendCommand(&PlayerController::CmdSetObserverOnMatch)) return;
    NotHandledYet("CmdSetObserverOnMatch");
}

void PlayerController::CmdSelectTeam(std::uint16_t teamSlot) {
    if (SendCommand(&PlayerController::CmdSelectTeam, teamSlot)) return;
    NotHandledYet("CmdSelectTeam");
}

void PlayerController::CmdReadyToPlay() {
    if (SendCommand(&PlayerController::CmdReadyToPlay)) return;
    NotHandledYet("CmdReadyToPlay");
}

void PlayerController::RpcSelectTeamSlot(std::uint16_t teamSlot) {
    if (SendClientRpc(&PlayerController::RpcSelectTeamSlot, teamSlot)) return;
    NotHandledYet("RpcSelectTeamSlot");
}

void PlayerController::RpcSelectTeamSlotObserver(std::uint16_t teamSlot) {
    if (SendClientRpc(&PlayerController::RpcSelectTeamSlotObserver, teamSlot)) return;
    NotHandledYet("RpcSelectTeamSlotObserver");
}

void PlayerController::RpcReadyToPlay() {
    if (SendClientRpc(&PlayerController::RpcReadyToPlay)) return;
    NotHandledYet("RpcReadyToPlay");
}

void PlayerController::RpcNotReadyToPlay() {
    if (SendClientRpc(&PlayerController::RpcNotReadyToPlay)) return;
    NotHandledYet("RpcNotReadyToPlay");
}

void PlayerController::ChangePlayerIndexUi(std::uint16_t oldValue, std::uint16_t newValue) {
    NotHandledYet("ChangePlayerIndexUi(" + std::to_string(oldValue) + ", " + std::to_string(newValue) + ")");
}
