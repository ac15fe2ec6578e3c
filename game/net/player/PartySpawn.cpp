// The party spawn request of a player or a spectator: checked, then handed to the party on the
// player object.

#include "engine/core/Log.h"
#include "game/net/PlayerController.h"
#include "game/net/player/PartyRequest.h"

namespace {

PartySpawns* PartyOf(PlayerController& player) {
    auto* party = player.gameObject().GetComponent<PartySpawns>();
    if (!party) engine::Log::Warning("PlayerController: the player object has no party to spawn");
    return party;
}

std::vector<HeroUnlocked> Records(const engine::List<HeroUnlocked>& heroes) {
    return std::vector<HeroUnlocked>(heroes.begin(), heroes.end());
}
std::vector<std::uint16_t> Levels(const engine::List<std::uint16_t>& levels) {
    return std::vector<std::uint16_t>(levels.begin(), levels.end());
}

}  // namespace

void PlayerController::CmdSpawnHero(std::int32_t playerIndex, const engine::List<HeroUnlocked>& unlockedHeroes,
                                    const engine::List<std::uint16_t>& upgradeItems) {
    if (SendCommand(&PlayerController::CmdSpawnHero, playerIndex, unlockedHeroes, upgradeItems)) return;
    if (HeroSpawn) return;
    PartySpawns* party = PartyOf(*this);
    if (!party) return;
    const auto heroes = Records(unlockedHeroes);
    const auto levels = Levels(upgradeItems);
    if (!party->CheckSpawnRequest("CmdSpawnHero", playerIndex, heroes, levels, matchID)) return;
    HeroSpawn = true;
    if (party->TournamentServer())
        party->InitializePartyTournamentRules(playerIndex, heroes, levels, matchID, ConnectionToClient());
    else
        party->InitializeParty(playerIndex, heroes, levels, matchID, ConnectionToClient());
}

void PlayerController::CmdSpawnHeroGuildWar(std::int32_t playerIndex, const engine::List<HeroUnlocked>& unlockedHeroes,
                                            const engine::List<std::uint16_t>& upgradeItems) {
    if (SendCommand(&PlayerController::CmdSpawnHeroGuildWar, playerIndex, unlockedHeroes, upgradeItems)) return;
    PartySpawns* party = PartyOf(*this);
    if (!party) return;
    const auto heroes = Records(unlockedHeroes);
    const auto levels = Levels(upgradeItems);
    if (!party->CheckSpawnRequest("CmdSpawnHeroGuildWar", playerIndex, heroes, levels, matchID)) return;
    party->InitializeParty(playerIndex, heroes, levels, matchID, ConnectionToClient());
}

void PlayerController::CmdSpawnPlayerLikeObserver() {
    if (SendCommand(&PlayerController::CmdSpawnPlayerLikeObserver)) return;
    if (HeroSpawn) return;
    PartySpawns* party = PartyOf(*this);
    if (!party) return;
    HeroSpawn = true;
    party->InitializeObserver();
}
