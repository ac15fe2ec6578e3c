// Searching a match to join, and its answer.

#include "game/net/PlayerController.h"

void PlayerController::CmdSearchGame(std::int16_t gameType, std::uint16_t playerLeague,
                                     std::uint16_t maxPlayerOnTeamLevel, const engine::String& playerId) {
    if (SendCommand(&PlayerController::CmdSearchGame, gameType, playerLeague, maxPlayerOnTeamLevel, playerId)) return;
    NotHandledYet("CmdSearchGame");
}

void PlayerController::CmdSearchGamePve(std::int16_t gameType, std::uint16_t playerLeague,
                                        std::uint16_t maxPlayerOnTeamLevel, const engine::String& playerId) {
    if (SendCommand(&PlayerController::CmdSearchGamePve, gameType, playerLeague, maxPlayerOnTeamLevel, playerId))
        return;
    NotHandledYet("CmdSearchGamePve");
}

void PlayerController::TargetSearchGame(bool success, const engine::String& matchId, std::uint16_t playerIndex) {
    if (SendTarget(&PlayerController::TargetSearchGame, success, matchId, playerIndex)) return;
    NotHandledYet("TargetSearchGame");
}
