// Hosting and joining a match by its code, as a player or as a spectator.

#include "game/net/PlayerController.h"

void PlayerController::CmdHostGame(const engine::String& matchId, bool publicMatch, std::int16_t gameType,
                                   const engine::String& playerId) {
    if (SendCommand(&PlayerController::CmdHostGame, matchId, publicMatch, gameType, playerId)) return;
    NotHandledYet("CmdHostGame");
}

void PlayerController::CmdHostGameSinglePlayer(const engine::String& matchId, bool publicMatch, std::int16_t gameType,
                                               const engine::String& matchScene, std::uint16_t matchMissionId,
                                               std::uint16_t playerLevel, const engine::String& playerId) {
    if (SendCommand(&PlayerController::CmdHostGameSinglePlayer, matchId, publicMatch, gameType, matchScene,
                    matchMissionId, playerLevel, playerId))
        return;
    NotHandledYet("CmdHostGameSinglePlayer");
}

void PlayerController::TargetHostGame(bool success, const engine::String& matchId, std::uint16_t playerIndex) {
    if (SendTarget(&PlayerController::TargetHostGame, success, matchId, playerIndex)) return;
    NotHandledYet("TargetHostGame");
}

void PlayerController::CmdJoinGame(const engine::String& matchId) {
    if (SendCommand(&PlayerController::CmdJoinGame, matchId)) return;
    NotHandledYet("CmdJoinGame");
}

void PlayerController::CmdJoinGamePveOnline(const engine::String& matchId, std::uint16_t playerLevel,
                                            const engine::String& serverDbId) {
    if (SendCommand(&PlayerController::CmdJoinGamePveOnline, matchId, playerLevel, serverDbId)) return;
    NotHandledYet("CmdJoinGamePveOnline");
}

void PlayerController::TargetJoinGame(bool success, const engine::String& matchId, std::uint16_t playerIndex) {
    if (SendTarget(&PlayerController::TargetJoinGame, success, matchId, playerIndex)) return;
    NotHandledYet("TargetJoinGame");
}

void PlayerController::CmdJoinGameLikeObserver(const engine::String& matchId) {
    if (SendCommand(&PlayerController::CmdJoinGameLikeObserver, matchId)) return;
    NotHandledYet("CmdJoinGameLikeObserver");
}

void PlayerController::TargetJoinGameLikeObserver(bool success, const engine::String& matchId,
                                                  std::uint16_t playerIndex) {
    if (SendTarget(&PlayerController::TargetJoinGameLikeObserver, success, matchId, playerIndex)) return;
    NotHandledYet("TargetJoinGameLikeObserver");
}
