// The guild-war board: guilds of a rank, the selected guild, attacks and claims. The server acts
// on the connection's own account and nickname only; what a payload names of them is ignored.

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/LobbyBoards.h"
#include "game/net/server/ServerServices.h"

namespace {

// Gives null after one warning, so each caller only has to return.
GuildStore* Store(std::string_view call) {
    GuildStore* store = GuildStore::Instance();
    if (!store) engine::Log::Warning("PlayerController." + std::string(call) + ": this server has no guild store");
    return store;
}

template <class R>
bool StoreFailed(const R& result, std::string_view call, std::string_view operation) {
    // False inside a successful result is not a failure here. Callers test the value themselves
    // where it matters, as with an unknown guild.
    if (result) return false;
    engine::Log::Error("PlayerController." + std::string(call) + ": " + std::string(operation) +
                       " failed: " + result.Err().ToString());
    return true;
}

}  // namespace

// --- the owning client's senders ---

void PlayerController::GetCurrentGuildsByRank(int rank) { CmdGetCurrentGuild(static_cast<std::int16_t>(rank)); }

// The command carries 16 bits, so the id has to be at most 32767 to arrive unchanged.
void PlayerController::SetGuildWarAttempt(int guildId) { CmdSetGuildWarAttempt(static_cast<std::int16_t>(guildId)); }

// --- the server ---

void PlayerController::CmdGetCurrentGuild(std::int16_t guildRank) {
    if (SendCommand(&PlayerController::CmdGetCurrentGuild, guildRank)) return;
    // Emptied before the store is asked, so that after a missing store or a failed read no guild
    // of an earlier rank can still be selected or claimed.
    Guilds = engine::List<::GuildData>::Empty();
    GuildStore* store = Store("CmdGetCurrentGuild");
    if (!store) return;
    auto guilds = store->GetCurrentGuildsData(guildRank);
    if (StoreFailed(guilds, "CmdGetCurrentGuild", "GetCurrentGuildsData")) return;
    // The server keeps the very list it sends, because later commands refer back to it:
    // CmdSetCurrentGuild by position, ClaimGuild by guild id.
    Guilds = engine::List<::GuildData>(std::move(*guilds));
    TargetSetCurrentGuild(Guilds);
}

void PlayerController::CmdSetCurrentGuild(std::int16_t index) {
    if (SendCommand(&PlayerController::CmdSetCurrentGuild, index)) return;
    // The index comes from the client. Its sign is tested before the cast, and an empty list
    // refuses every index.
    if (index < 0 || static_cast<std::size_t>(index) >= Guilds.size()) return;
    // A copy, so the selection stays as it was when Guilds is replaced by the next listing.
    GuildData = std::make_shared<::GuildData>(Guilds[static_cast<std::size_t>(index)]);
}

void PlayerController::CmdSetGuildWarAttempt(std::int16_t guildId) {
    if (SendCommand(&PlayerController::CmdSetGuildWarAttempt, guildId)) return;
    GuildStore* store = Store("CmdSetGuildWarAttempt");
    if (!store) return;
    // The order is count, record, confirm. The count also shows whether the guild exists, so no
    // attack is recorded for an unknown one, and the client starts the fight only after the record
    // is in the store. RecordGuildWin later needs that record to accept a win.
    auto counted = store->UpdateGuildCombatCount(guildId);
    if (StoreFailed(counted, "CmdSetGuildWarAttempt", "UpdateGuildCombatCount")) return;
    if (!*counted)
        return engine::Log::Warning("PlayerController.CmdSetGuildWarAttempt: no guild " + std::to_string(guildId));
    if (StoreFailed(store->RecordGuildAttack(guildId, PlayerOnServerIndex.Get()), "CmdSetGuildWarAttempt",
                    "RecordGuildAttack"))
        return;
    TargetConfirmGuildWarStartOrder();
}

bool PlayerController::ClaimGuild(std::int16_t id, const engine::List<HeroUnlocked>& heroesToDefend) {
    GuildStore* store = Store("CmdSetClaimThisGuild");
    if (!store) return false;
    // The list shown to this connection serves only to find the guild's rank; a guild it was never
    // shown cannot be claimed.
    auto known = std::find_if(Guilds.begin(), Guilds.end(), [id](const ::GuildData& g) { return g.GuildId == id; });
    if (known == Guilds.end()) {
        engine::Log::Warning("PlayerController.CmdSetClaimThisGuild: guild " + std::to_string(id) +
                             " was not listed to this connection");
        return false;
    }
    // Read again from the store, since other players may have changed the guild after it was
    // listed. The wins are counted in this fresh copy, not in Guilds.
    auto guilds = store->GetCurrentGuildsData(known->GuildRank);
    if (StoreFailed(guilds, "CmdSetClaimThisGuild", "GetCurrentGuildsData")) return false;
    auto guild = std::find_if(guilds->begin(), guilds->end(), [id](const ::GuildData& g) { return g.GuildId == id; });
    if (guild == guilds->end()) {
        engine::Log::Warning("PlayerController.CmdSetClaimThisGuild: guild " + std::to_string(id) +
                             " is no longer in its rank");
        return false;
    }
    const std::string account = PlayerOnServerIndex.Get().str();
    // An account stands in the list once for each win, so two entries count as 2. Fewer than
    // kClaimWins refuses the claim.
    const auto wins = std::count(guild->PlayersWinnerList.begin(), guild->PlayersWinnerList.end(), account);
    if (wins < GuildStore::kClaimWins) {
        engine::Log::Warning("PlayerController.CmdSetClaimThisGuild: guild " + std::to_string(id) + " refused: " +
                             std::to_string(wins) + " of the " + std::to_string(GuildStore::kClaimWins) +
                             " wins it needs");
        return false;
    }
    // The store refuses defenders that fail the hero-record check.
    auto claimed = store->UpdateGuild(id, PlayerNickName.Get(), PlayerOnServerIndex.Get(), heroesToDefend);
    if (StoreFailed(claimed, "CmdSetClaimThisGuild", "UpdateGuild")) return false;
    // False here means that the store turned the claim down without an error.
    return *claimed;
}

void PlayerController::CmdSetClaimThisGuild(std::int16_t id, const engine::String& playerNick,
                                            const engine::String& currentPlayerDbId,
                                            const engine::List<HeroUnlocked>& heroesToDefend) {
    if (SendCommand(&PlayerController::CmdSetClaimThisGuild, id, playerNick, currentPlayerDbId, heroesToDefend)) return;
    bool result = false;
    // Whatever goes wrong in the claim, an exception included, leaves result false, so the client
    // gets exactly one answer and its board is not left waiting.
    try {
        result = ClaimGuild(id, heroesToDefend);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("PlayerController.CmdSetClaimThisGuild: ") + e.what());
    }
    TargetGuildSetupComplete(result);
}

// --- the owning client ---

void PlayerController::TargetSetCurrentGuild(const engine::List<::GuildData>& guildsData) {
    if (SendTarget(&PlayerController::TargetSetCurrentGuild, guildsData)) return;
    // With no board open the answer is dropped; the server's copy of the list remains for later
    // commands.
    if (GuildBoard* board = GuildBoard::Instance()) board->SetupGuildRankData(guildsData);
}

void PlayerController::TargetConfirmGuildWarStartOrder() {
    if (SendTarget(&PlayerController::TargetConfirmGuildWarStartOrder)) return;
    if (GuildBoard* board = GuildBoard::Instance()) board->InstantiateGuildSelectedPrefabs();
}

void PlayerController::TargetGuildSetupComplete(bool completed) {
    if (SendTarget(&PlayerController::TargetGuildSetupComplete, completed)) return;
    if (GuildBoard* board = GuildBoard::Instance()) board->GuildSetupComplete(completed);
}
