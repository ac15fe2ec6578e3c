// The party spawn request of a player or a spectator.

#include "game/net/PlayerController.h"

void PlayerController::CmdSpawnHero(std::int32_t playerIndex, const engine::List<HeroUnlocked>& unlockedHeroes,
                                    const engine::List<std::uint16_t>& upgradeItems) {
    if (SendCommand(&PlayerController::CmdSpawnHero, playerIndex, unlockedHeroes, upgradeItems)) return;
    NotHandledYet("CmdSpawnHero");
}

void PlayerController::CmdSpawnHeroGuildWar(std::int32_t playerIndex, const engine::List<HeroUnlocked>& unlockedHeroes,
                                            const engine::List<std::uint16_t>& upgradeItems) {
    if (SendCommand(&PlayerController::CmdSpawnHeroGuildWar, playerIndex, unlockedHeroes, upgradeItems)) return;
    NotHandledYet("CmdSpawnHeroGuildWar");
}

void PlayerController::CmdSpawnPlayerLikeObserver() {
    if (SendCommand(&PlayerController::CmdSpawnPlayerLikeObserver)) return;
    NotHandledYet("CmdSpawnPlayerLikeObserver");
}
