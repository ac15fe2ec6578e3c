#pragma once
// The guild-war server's store of conquerable guilds: one GuildData document per guild in
// collection "GuildData" of database "QzvGuildData", and one document per attack an account
// ordered and has not yet reported a win of in collection "GuildWarAttempts" of the same
// database, so that a restart of the server loses none.
//
// Every operation reads the database afresh and answers a Result: an unreachable or failing
// database is an Error, never "no guild". A guild is found by its GuildId; when no document or
// more than one carries the id, nothing is written (a count answers false, a reported win is
// refused with an Error naming the reason). Operations block the caller until the database has
// answered; inserts are acknowledged.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/docdb/Store.h"
#include "engine/docdb/TypedCollection.h"
#include "game/data/records/GuildData.h"
#include "game/net/server/ServerServices.h"

class ManageGuildWarData : public engine::Component, public GuildStore {
public:
    template <class T>
    using Result = engine::docdb::Result<T>;

    static constexpr const char* DatabaseName = GuildData::DatabaseName;
    static constexpr const char* CollectionName = GuildData::CollectionName;
    static constexpr const char* AttemptsCollectionName = "GuildWarAttempts";

    // Where Start opens the store: a "mongodb://" URI, or the folder of the embedded database;
    // empty means the persistent data folder.
    std::string Endpoint;

    // Opens the store (Start does it with Endpoint). Until one succeeds, every operation answers
    // the error of the last attempt.
    Result<void> Open(std::string_view endpoint);
    Result<void> Open(std::shared_ptr<engine::docdb::Store> store);

    Result<std::vector<GuildData>> GetCurrentGuildsData(int guildRank) override;
    Result<bool> UpdateGuildCombatCount(std::int16_t id) override;
    Result<void> UpdateGuildCombatCountLost(std::int16_t guildId, const engine::String& playerId) override;
    Result<void> RecordGuildAttack(std::int16_t guildId, const engine::String& playerId) override;
    Result<bool> UseGuildAttack(std::int16_t guildId, const engine::String& playerId) override;

    // A test guild held by the account `id` with these defenders, every number 0, nickname
    // "Test", stamped now; stored (acknowledged) and answered with its new record id.
    Result<GuildData> AddNewGuild(const engine::String& id, const engine::List<HeroUnlocked>& heroUnlocked);
    // True when a guild's record id is the object id written in `id`; false when none is, when
    // the text is no object id, and when the store fails.
    bool ExistGuild(std::string_view id);
    // The guild whose record id is the object id written in `id`, or none; an Error for a text
    // that is no object id.
    Result<std::optional<GuildData>> GetGuildById(std::string_view id);

    void Start() override;
    void OnDestroy() override;

protected:
    Result<bool> StoreGuildClaim(std::int16_t id, const engine::String& playerNick,
                                 const engine::String& currentPlayerDbId,
                                 const engine::List<HeroUnlocked>& heroesToDefend) override;

private:
    // The single guild of that id; NotFound or MultipleMatches errors otherwise.
    Result<GuildData> FindSingle(std::int16_t id);
    // The same for a change: none (nothing to write) when no guild or two guilds have the id,
    // the second case logged.
    Result<std::optional<GuildData>> FindToChange(std::int16_t id, const char* operation);
    Result<bool> ReplaceGuild(const GuildData& guild);

    std::shared_ptr<engine::docdb::Store> store_;
    std::optional<engine::docdb::TypedCollection<GuildData>> guilds_;
    std::shared_ptr<engine::docdb::Collection> attempts_;
    engine::docdb::Error openError_{engine::docdb::ErrorCode::Unavailable, "the guild store is not open"};
};
