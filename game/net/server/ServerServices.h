#pragma once
// What the player object's server side uses of the match registry (and, through it, the
// referees) and of the guild store, which come with their own code. Each installs itself when
// it starts; until then a leaving player object tells no registry, a reported guild win is
// recorded nowhere and the guild-war board's requests go unanswered.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Nullable.h"
#include "engine/docdb/Result.h"
#include "game/data/records/GuildData.h"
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

// The guild-war server's guilds. A missing guild is an answer (false, or an empty list), a
// failing database an error.
class GuildStore : public Installed<GuildStore> {
public:
    // Defenders of a guild: up to three fights of up to three heroes.
    static constexpr std::size_t kMostDefenders = 9;
    // How often an account must stand among a guild's winners to claim it.
    static constexpr int kClaimWins = 20;

    virtual ~GuildStore() = default;
    // Every guild of the rank, in the store's order.
    virtual engine::docdb::Result<std::vector<GuildData>> GetCurrentGuildsData(int guildRank) = 0;
    // One more attack ordered against the guild; false when the store holds no such guild.
    virtual engine::docdb::Result<bool> UpdateGuildCombatCount(std::int16_t id) = 0;
    // One more win against the guild, by the account, which joins the guild's winners.
    virtual engine::docdb::Result<void> UpdateGuildCombatCountLost(std::int16_t guildId,
                                                                   const engine::String& playerId) = 0;

    // The attacks an account ordered and has not yet reported a win of, kept with the guilds so
    // that they outlive a restart of the server: a reported perfect win counts only against
    // one of them.
    virtual engine::docdb::Result<void> RecordGuildAttack(std::int16_t guildId, const engine::String& playerId) = 0;
    // Uses up one recorded attack of the account on the guild; false when there is none.
    virtual engine::docdb::Result<bool> UseGuildAttack(std::int16_t guildId, const engine::String& playerId) = 0;

    // The claim: the account becomes the guild's holder with these defenders, a fresh count of
    // attacks and wins and the time of the claim, when it stands at least 20 times among the
    // guild's winners; false (nothing stored) when it does not or there is no such guild.
    // Defenders come from a client and are fought by every later attacker's host, so a list
    // that fails the hero-record check is refused with an error (logged, naming the account and
    // the first bad field) and nothing is stored.
    engine::docdb::Result<bool> UpdateGuild(std::int16_t id, const engine::String& playerNick,
                                            const engine::String& currentPlayerDbId,
                                            const engine::List<HeroUnlocked>& heroesToDefend);

protected:
    // Stores a claim whose defenders passed the check; false as UpdateGuild.
    virtual engine::docdb::Result<bool> StoreGuildClaim(std::int16_t id, const engine::String& playerNick,
                                                        const engine::String& currentPlayerDbId,
                                                        const engine::List<HeroUnlocked>& heroesToDefend) = 0;
};
