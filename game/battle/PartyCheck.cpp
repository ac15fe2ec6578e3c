// The check of a client's party spawn request: the records travel as the client sent them, and
// one bad index would stop the process that runs every match.

#include <string>

#include "engine/core/Log.h"
#include "engine/net/NetworkConnection.h"
#include "game/battle/PlayerParty.h"
#include "game/data/tables/GameData.h"
#include "game/data/tables/HeroRecordCheck.h"
#include "game/net/PlayerController.h"


// Returns the name of the first bad part of the request, or an empty string when all of it passes.
// The tests build on each other: the hero count is settled before the lists are measured against
// it, and the controller is known to exist before its index is read.
std::string PlayerParty::RequestFault(int playerIndex, const std::vector<HeroUnlocked>& heroes,
                                      const std::vector<std::uint16_t>& upgradeItems,
                                      const engine::String& matchId) const {
    constexpr std::size_t kMostHeroes = 3;
    if (heroes.empty() || heroes.size() > kMostHeroes) return "unlockedHeroes";
    // Five levels go with each hero, so a party of two must send exactly 10 values and a party of
    // three 15.
    if (upgradeItems.size() != 5 * heroes.size()) return "upgradeItems";
    const PartyRegistry* registry = PartyRegistry::Current;
    if (!registry || !PlayerController || !registry->HasMember(matchId.str(), *PlayerController)) return "matchID";
    if (playerIndex != PlayerController->PlayerIndex) return "playerIndex";
    const engine::List<SpawnPoint>* points = registry->SpawnPoints(matchId.str(), playerIndex);
    // Spawn gives hero i the point at position i, so fewer points than heroes would leave one
    // without a place.
    if (!points || points->size() < heroes.size()) return "spawn points";
    return HeroRecordsFault(heroes, kMostHeroes, "unlockedHeroes", Catalogue(), GameData::Current().PotionsDb());
}

// True lets the command go on. A refusal is logged with the command's name and the bad part, with
// -1 standing for a party that has no connection.
bool PlayerParty::CheckSpawnRequest(std::string_view command, int playerIndex, const std::vector<HeroUnlocked>& heroes,
                                    const std::vector<std::uint16_t>& upgradeItems, const engine::String& matchId) {
    const std::string fault = RequestFault(playerIndex, heroes, upgradeItems, matchId);
    if (fault.empty()) return true;
    const engine::NetworkConnection* conn = ConnectionToClient();
    engine::Log::Warning("PlayerController." + std::string(command) + " from connection " +
                         std::to_string(conn ? conn->ConnectionId() : -1) + " refused: bad " + fault);
    return false;
}

bool PlayerParty::TournamentServer() const { return PartyRegistry::Current && PartyRegistry::Current->Tournament(); }
