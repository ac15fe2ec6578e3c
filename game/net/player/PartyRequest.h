#pragma once
// What the player object uses of its party, which comes with the battle code: the check of a
// spawn request and the spawns on the server, and on the owning client what the match start
// does with it. The party component on the player object implements it.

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
    // A bot's party on the server: no owner, the levels as given.
    virtual void InitializePartyLikeIa(int playerIndex, const std::vector<HeroUnlocked>& unlockedHeroes,
                                       const std::vector<std::uint16_t>& upgradeItems,
                                       const engine::String& matchId) = 0;

    // --- the owning client's match start ---
    // The server told the owner that its party is there (on the server: a bot's party is).
    virtual bool PartyIsReady() const = 0;
    // Before each guild-war fight's request, so its wait is for that fight's party.
    virtual void ResetReady() = 0;
    // The match camera: a new one from the party's camera template, the scene's main camera
    // gone (fresh), or the one already in the scene for a later guild-war fight.
    virtual void CreatePartyCamera(bool fresh) = 0;
    // Selects the party's first hero, when there is one.
    virtual void SelectFirstHero() = 0;
    // Shows the party's heroes in the allies' colours on this client.
    virtual void SetAlliedPlayerColors() = 0;
};
