#pragma once
// What the player object's spawn commands use of its party, which comes with the battle code:
// the check of a spawn request and the three spawns. The party component on the player object
// implements it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Nullable.h"
#include "engine/net/NetworkBehaviour.h"
#include "game/data/records/HeroUnlocked.h"

namespace engine {
class NetworkConnection;
}

class PartySpawns : public engine::NetworkBehaviour {
public:
    // A client's request as sent: false (after a warning naming the command, the connection and
    // the first bad field) when it must not be spawned.
    virtual bool CheckSpawnRequest(std::string_view command, int playerIndex, const std::vector<HeroUnlocked>& heroes,
                                   const std::vector<std::uint16_t>& upgradeItems, const engine::String& matchId) = 0;
    // This process is the tournament server.
    virtual bool TournamentServer() const = 0;
    virtual void InitializeParty(int playerIndex, const std::vector<HeroUnlocked>& unlockedHeroes,
                                 const std::vector<std::uint16_t>& upgradeItems, const engine::String& matchId,
                                 engine::NetworkConnection* conn) = 0;
    virtual void InitializePartyTournamentRules(int playerIndex, const std::vector<HeroUnlocked>& unlockedHeroes,
                                                const std::vector<std::uint16_t>& upgradeItems,
                                                const engine::String& matchId, engine::NetworkConnection* conn) = 0;
    virtual void InitializeObserver() = 0;
};
