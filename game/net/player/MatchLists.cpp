// The lists of matches to watch and of public missions to join.

#include "game/net/PlayerController.h"

void PlayerController::CmdGetMatchesByType(std::uint16_t type) {
    if (SendCommand(&PlayerController::CmdGetMatchesByType, type)) return;
    NotHandledYet("CmdGetMatchesByType");
}

void PlayerController::TargetUpdateCurrentMatchToWatch(const engine::List<std::shared_ptr<Match>>& matches) {
    if (SendTarget(&PlayerController::TargetUpdateCurrentMatchToWatch, matches)) return;
    NotHandledYet("TargetUpdateCurrentMatchToWatch");
}

void PlayerController::CmdGetPublicPveMatches(std::uint16_t playerLevel) {
    if (SendCommand(&PlayerController::CmdGetPublicPveMatches, playerLevel)) return;
    NotHandledYet("CmdGetPublicPveMatches");
}

void PlayerController::TargetUpdateCurrentPveMatchesList(const engine::List<std::shared_ptr<Match>>& matches) {
    if (SendTarget(&PlayerController::TargetUpdateCurrentPveMatchesList, matches)) return;
    NotHandledYet("TargetUpdateCurrentPveMatchesList");
}
