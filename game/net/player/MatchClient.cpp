// The owning client's match start and end.

#include <string>

#include "game/net/PlayerController.h"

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

void PlayerController::TargetFinishGame(std::uint16_t winnerTeamIndex, std::uint16_t winnerElo,
                                        std::uint16_t loserElo) {
    if (SendTarget(&PlayerController::TargetFinishGame, winnerTeamIndex, winnerElo, loserElo)) return;
    NotHandledYet("TargetFinishGame(" + std::to_string(winnerTeamIndex) + ", " + std::to_string(winnerElo) + ", " +
                  std::to_string(loserElo) + ")");
}

void PlayerController::TargetFinishPveGame(bool winner) {
    if (SendTarget(&PlayerController::TargetFinishPveGame, winner)) return;
    NotHandledYet("TargetFinishPveGame");
}

void PlayerController::TargetFinishPveEndlessGame(std::uint16_t waveCount) {
    if (SendTarget(&PlayerController::TargetFinishPveEndlessGame, waveCount)) return;
    NotHandledYet("TargetFinishPveEndlessGame");
}

void PlayerController::TargetFinishPveRushGame(std::uint16_t waveCount, bool win) {
    if (SendTarget(&PlayerController::TargetFinishPveRushGame, waveCount, win)) return;
    NotHandledYet("TargetFinishPveRushGame");
}

void PlayerController::TargetFinishGuildWar(std::int16_t winnerCount, std::int16_t lostCount,
                                            std::int16_t diamondsReward, std::int16_t coinsRewards, bool fullReward) {
    if (SendTarget(&PlayerController::TargetFinishGuildWar, winnerCount, lostCount, diamondsReward, coinsRewards,
                   fullReward))
        return;
    NotHandledYet("TargetFinishGuildWar");
}

void PlayerController::TargetDrawGame() {
    if (SendTarget(&PlayerController::TargetDrawGame)) return;
    NotHandledYet("TargetDrawGame");
}

void PlayerController::TargetUpdateEnemiesCount(std::uint16_t currentEnemies, std::uint16_t totalEnemies) {
    if (SendTarget(&PlayerController::TargetUpdateEnemiesCount, currentEnemies, totalEnemies)) return;
    NotHandledYet("TargetUpdateEnemiesCount");
}

void PlayerController::TargetUpdateWaveCount(std::uint16_t currentWave) {
    if (SendTarget(&PlayerController::TargetUpdateWaveCount, currentWave)) return;
    NotHandledYet("TargetUpdateWaveCount");
}
