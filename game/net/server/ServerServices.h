#pragma once
// What the player object's server side uses of the match registry (and, through it, the
// referees) and of the guild store, which come with their own code. Each installs itself when
// it starts; until then a leaving player object tells no registry and a reported guild win is
// recorded nowhere.

#include <cstddef>
#include <cstdint>

#include "engine/core/Nullable.h"
#include "engine/docdb/Result.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/net/screens/ScreenSlot.h"

class PlayerController;
class GameManager;

class MatchRegistry : public Installed<MatchRegistry> {
public:
    virtual ~MatchRegistry() = default;
    // Takes the player (or spectator) out of the match with that code; drops the match once empty.
    virtual void PlayerDisconnected(PlayerController& player, const engine::String& matchID) = 0;
    // Tells the referee of the player's match that the team of that player index is gone.
    virtual void RemoveFromAliveTeam(GameManager& referee, std::uint16_t teamIndex) = 0;
};

class GuildStore : public Installed<GuildStore> {
public:
    // Defenders of a guild: up to three fights of up to three heroes.
    static constexpr std::size_t kMostDefenders = 9;

    virtual ~GuildStore() = default;
    // One more win against the guild, by the account, which joins the guild's winners.
    virtual engine::docdb::Result<void> UpdateGuildCombatCountLost(std::int16_t guildId,
                                                                   const engine::String& playerId) = 0;
    // The claim: the account becomes the guild's holder with these defenders. Defenders come
    // from a client and are fought by every later attacker's host, so a list that fails the
    // hero-record check is refused (logged, naming the account and the first bad field) and
    // nothing is stored.
    engine::docdb::Result<void> UpdateGuild(std::int16_t id, const engine::String& playerNick,
                                            const engine::String& currentPlayerDbId,
                                            const engine::List<HeroUnlocked>& heroesToDefend);

protected:
    // Stores a claim whose defenders passed the check.
    virtual engine::docdb::Result<void> StoreGuildClaim(std::int16_t id, const engine::String& playerNick,
                                                        const engine::String& currentPlayerDbId,
                                                        const engine::List<HeroUnlocked>& heroesToDefend) = 0;
};
