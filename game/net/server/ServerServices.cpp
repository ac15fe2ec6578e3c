/*
 * Checks the defending heroes of a guild claim against the game's hero and potion tables, and
 * stores the claim only if no fault is found.
 */
#include "game/net/server/ServerServices.h"

#include <span>
#include <string>

#include "engine/core/Log.h"
#include "game/data/tables/GameData.h"
#include "game/net/connect/MaskedId.h"
#include "game/data/tables/HeroRecordCheck.h"

engine::docdb::Result<bool> GuildStore::UpdateGuild(std::int16_t id, const engine::String& playerNick,
                                                    const engine::String& currentPlayerDbId,
                                                    const engine::List<HeroUnlocked>& heroesToDefend) {
    const GameData& data = GameData::Current();
    // A view of the caller's list, not a copy; it must not outlive heroesToDefend.
    const std::span<const HeroUnlocked> defenders(heroesToDefend.begin(), heroesToDefend.end());
    const std::string fault =
        HeroRecordsFault(defenders, kMostDefenders, "heroesToDefend", data.HeroDB(), data.PotionsDb());
    // An empty text means no fault. Otherwise nothing is stored, and the caller gets
    // InvalidArgument with the fault, while the log shows the account id masked.
    if (fault.empty()) return StoreGuildClaim(id, playerNick, currentPlayerDbId, heroesToDefend);
    engine::Log::Warning("The claim of guild " + std::to_string(id) + " by account " + MaskedId(currentPlayerDbId.str()) +
                         " is refused: bad " + fault);
    return engine::docdb::Error{engine::docdb::ErrorCode::InvalidArgument, "bad " + fault};
}
