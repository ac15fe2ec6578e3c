// Ranking pages and the rating after a ranked match, with the rating fields' hooks.

#include <string>

#include "game/net/PlayerController.h"

void PlayerController::CmdUpdateRanking(const engine::String& userId, std::uint16_t page) {
    if (SendCommand(&PlayerController::CmdUpdateRanking, userId, page)) return;
    NotHandledYet("CmdUpdateRanking");
}

void PlayerController::TargetUpdateRanking(const engine::List<ServerUser>& bestUsers, std::uint16_t playerRank) {
    if (SendTarget(&PlayerController::TargetUpdateRanking, bestUsers, playerRank)) return;
    NotHandledYet("TargetUpdateRanking");
}

void PlayerController::CmdSavePlayerEloOnServer(const engine::String& userId, const engine::String& nickName,
                                                std::uint16_t newElo) {
    if (SendCommand(&PlayerController::CmdSavePlayerEloOnServer, userId, nickName, newElo)) return;
    NotHandledYet("CmdSavePlayerEloOnServer");
}

void PlayerController::TargetUpdateRank(const engine::List<ServerUser>& bestUsers, std::uint16_t playerRank) {
    if (SendTarget(&PlayerController::TargetUpdateRank, bestUsers, playerRank)) return;
    NotHandledYet("TargetUpdateRank");
}

void PlayerController::TargetSetNewServerId(std::int16_t serverId) {
    if (SendTarget(&PlayerController::TargetSetNewServerId, serverId)) return;
    NotHandledYet("TargetSetNewServerId");
}

void PlayerController::ChangePlayerElo(std::uint16_t oldValue, std::uint16_t newValue) {
    NotHandledYet("ChangePlayerElo(" + std::to_string(oldValue) + ", " + std::to_string(newValue) + ")");
}

void PlayerController::ChangePlayerMaxElo(std::uint16_t oldValue, std::uint16_t newValue) {
    NotHandledYet("ChangePlayerMaxElo(" + std::to_string(oldValue) + ", " + std::to_string(newValue) + ")");
}
