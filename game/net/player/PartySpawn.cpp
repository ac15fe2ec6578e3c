// The party spawn request of a player or a spectator: checked, then handed to the party on the
// player object.

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/net/NetworkConnection.h"
#include "game/net/Match.h"
#include "game/net/PlayerController.h"
#include "game/net/player/PartyRequest.h"
#include "game/net/server/MatchMaker.h"

namespace {

// Finds the party component on the player's own game object. The result may be null, and the
// warning is already logged by then, so callers only have to return.
PartySpawns* PartyOf(PlayerController& player) {
    auto* party = player.gameObject().GetComponent<PartySpawns>();
    if (!party) engine::Log::Warning("PlayerController: the player object has no party to spawn");
    return party;
}

// The network layer delivers its own list type while PartySpawns takes vectors, so the rows are
// copied in their order; Levels does the same for the upgrade levels.
std::vector<HeroUnlocked> Records(const engine::List<HeroUnlocked>& heroes) {
    return std::vector<HeroUnlocked>(heroes.begin(), heroes.end());
}
std::vector<std::uint16_t> Levels(const engine::List<std::uint16_t>& levels) {
    return std::vector<std::uint16_t>(levels.begin(), levels.end());
}

// Returns nothing, so a command can refuse and leave in one statement. A player without a client
// connection is logged as connection -1.
void Refuse(PlayerController& player, std::string_view command, std::string_view why) {
    const engine::NetworkConnection* conn = player.ConnectionToClient();
    engine::Log::Warning("PlayerController." + std::string(command) + " from connection " +
                         std::to_string(conn ? conn->ConnectionId() : -1) + " refused: " + std::string(why));
}

}  // namespace

void PlayerController::CmdSpawnHero(std::int32_t playerIndex, const engine::List<HeroUnlocked>& unlockedHeroes,
                                    const engine::List<std::uint16_t>& upgradeItems) {
    // True means the call went out as a command, so this copy stops here; everything below runs
    // only where the command is carried out.
    if (SendCommand(&PlayerController::CmdSpawnHero, playerIndex, unlockedHeroes, upgradeItems)) return;
    if (HeroSpawn) return Refuse(*this, "CmdSpawnHero", "the party is spawned already");
    PartySpawns* party = PartyOf(*this);
    if (!party) return;
    const auto heroes = Records(unlockedHeroes);
    const auto levels = Levels(upgradeItems);
    if (!party->CheckSpawnRequest("CmdSpawnHero", playerIndex, heroes, levels, matchID)) return;
    // Set only after the request has passed its check, so a refused request leaves the player free
    // to send another. From here on a second CmdSpawnHero or CmdSpawnPlayerLikeObserver is turned
    // down.
    HeroSpawn = true;
    if (party->TournamentServer())
        party->InitializePartyTournamentRules(playerIndex, heroes, levels, matchID, ConnectionToClient());
    else
        party->InitializeParty(playerIndex, heroes, levels, matchID, ConnectionToClient());
}

// A guild war spawns one party per fight: the request is allowed once after each fight start
// this player was sent, and only in a begun guild war.
void PlayerController::CmdSpawnHeroGuildWar(std::int32_t playerIndex, const engine::List<HeroUnlocked>& unlockedHeroes,
                                            const engine::List<std::uint16_t>& upgradeItems) {
    if (SendCommand(&PlayerController::CmdSpawnHeroGuildWar, playerIndex, unlockedHeroes, upgradeItems)) return;
    // Null when there is no match registry in this process; the next test then refuses the request
    // just as it does for a player in no match.
    const std::shared_ptr<Match> match = MatchMaker::instance ? MatchMaker::instance->MatchOfMember(*this) : nullptr;
    if (!match || !match->inMatch || match->GameType != MatchGameType::GuildWar)
        return Refuse(*this, "CmdSpawnHeroGuildWar", "not in a begun guild war");
    if (!GuildWarSpawnAllowed) return Refuse(*this, "CmdSpawnHeroGuildWar", "this fight's party is spawned already");
    PartySpawns* party = PartyOf(*this);
    if (!party) return;
    const auto heroes = Records(unlockedHeroes);
    const auto levels = Levels(upgradeItems);
    if (!party->CheckSpawnRequest("CmdSpawnHeroGuildWar", playerIndex, heroes, levels, matchID)) return;
    // Used up only by a request that passed the check: a bad one can be corrected and sent again
    // within the same fight. HeroSpawn is not touched here, since it would block the parties of
    // later fights.
    GuildWarSpawnAllowed = false;
    party->InitializeParty(playerIndex, heroes, levels, matchID, ConnectionToClient());
}

void PlayerController::CmdSpawnPlayerLikeObserver() {
    if (SendCommand(&PlayerController::CmdSpawnPlayerLikeObserver)) return;
    // The flag is shared with CmdSpawnHero, so of these two commands only the first accepted one
    // takes effect on a player object.
    if (HeroSpawn) return Refuse(*this, "CmdSpawnPlayerLikeObserver", "the spectator is in already");
    PartySpawns* party = PartyOf(*this);
    if (!party) return;
    HeroSpawn = true;
    party->InitializeObserver();
}
