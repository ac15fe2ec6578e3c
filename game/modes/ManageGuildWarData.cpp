/*
 * Keeps the guilds of the guild war and the players' attack attempts in two collections of a
 * document store. Open fills both handles or neither, and an operation that finds its handle empty
 * returns the error kept from opening. A change to a guild reads the record by its number, alters
 * it in memory and writes it back whole by its document id. Claims depend on the wins recorded
 * earlier by UpdateGuildCombatCountLost.
 */
#include "game/modes/ManageGuildWarData.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/docdb/Filter.h"
#include "engine/io/Clock.h"
#include "engine/io/Paths.h"

namespace {

using engine::docdb::Error;
using engine::docdb::ErrorCode;
using engine::docdb::Filter;
using engine::docdb::MakeError;
using engine::docdb::Value;

// The 16-bit number is widened because the store's integers here are 32-bit; RecordGuildAttack
// writes its GuildId the same way.
Filter ByGuildId(std::int16_t id) { return Filter().Eq("GuildId", Value(static_cast<std::int32_t>(id))); }

Filter AttemptOf(std::int16_t guildId, const engine::String& playerId) {
    return Filter().Eq("GuildId", Value(static_cast<std::int32_t>(guildId))).Eq("PlayerId", Value(playerId.str()));
}

}  // namespace

void ManageGuildWarData::Start() {
    Install(*this);
    // A failed opening is logged and does not stop the component; later calls report the kept
    // error.
    if (auto r = Open(Endpoint); !r) engine::Log::Error("The guild store cannot be opened: " + r.Err().ToString());
}

void ManageGuildWarData::OnDestroy() { Uninstall(*this); }

ManageGuildWarData::Result<void> ManageGuildWarData::Open(std::string_view endpoint) {
    // An empty endpoint means a store in the game's persistent data folder.
    std::string where = endpoint.empty() ? engine::Paths::PersistentDataPath() : std::string(endpoint);
    auto store = engine::docdb::OpenStore(where, DatabaseName);
    if (!store) {
        // The old handles are dropped on failure too, so no call goes on working with the previous
        // store.
        guilds_.reset();
        attempts_.reset();
        store_.reset();
        openError_ = store.Err();
        return store.Err();
    }
    return Open(std::shared_ptr<engine::docdb::Store>(std::move(store).Value()));
}

// Needs a non-null store. The collections are released before the store they came from is
// replaced.
ManageGuildWarData::Result<void> ManageGuildWarData::Open(std::shared_ptr<engine::docdb::Store> store) {
    guilds_.reset();
    attempts_.reset();
    store_ = std::move(store);
    auto guilds = store_->GetCollection(CollectionName);
    if (!guilds) return openError_ = guilds.Err();
    auto attempts = store_->GetCollection(AttemptsCollectionName, {{{{"GuildId", "PlayerId"}}}});
    if (!attempts) return openError_ = attempts.Err();
    // Both handles are set after both collections have opened, so a failure of the second leaves
    // the guilds closed as well.
    guilds_.emplace(*guilds);
    attempts_ = *attempts;
    return {};
}

ManageGuildWarData::Result<std::vector<GuildData>> ManageGuildWarData::GetCurrentGuildsData(int guildRank) {
    if (!guilds_) return openError_;
    return guilds_->Find(Filter().Eq("GuildRank", Value(static_cast<std::int32_t>(guildRank))));
}

// Searches for all matches rather than the first, so that two guilds with one number are reported
// instead of one being picked silently.
ManageGuildWarData::Result<GuildData> ManageGuildWarData::FindSingle(std::int16_t id) {
    if (!guilds_) return openError_;
    auto found = guilds_->Find(ByGuildId(id));
    if (!found) return found.Err();
    if (found->empty()) return MakeError(ErrorCode::NotFound, "no guild " + std::to_string(id));
    if (found->size() > 1)
        return MakeError(ErrorCode::MultipleMatches, std::to_string(found->size()) + " guilds have the id " +
                                                         std::to_string(id));
    return std::move(found->front());
}

// Separates "nothing to change" from a failure: a missing guild gives an empty optional, and so
// does a duplicated number after a log entry, while other errors are passed on.
ManageGuildWarData::Result<std::optional<GuildData>> ManageGuildWarData::FindToChange(std::int16_t id,
                                                                                    const char* operation) {
    auto guild = FindSingle(id);
    if (guild) return std::optional<GuildData>(std::move(*guild));
    if (guild.Err().Code == ErrorCode::NotFound) return std::optional<GuildData>();
    if (guild.Err().Code != ErrorCode::MultipleMatches) return guild.Err();
    engine::Log::Error(std::string("ManageGuildWarData.") + operation + ": " + guild.Err().Message + ": nothing written");
    return std::optional<GuildData>();
}

// Uses guilds_ unchecked, so callers must have found the guild through FindSingle first. The
// result tells whether a record was there to replace.
ManageGuildWarData::Result<bool> ManageGuildWarData::ReplaceGuild(const GuildData& guild) {
    return guilds_->ReplaceOne(Filter::ById(guild.Id), guild);
}

ManageGuildWarData::Result<bool> ManageGuildWarData::UpdateGuildCombatCount(std::int16_t id) {
    auto guild = FindToChange(id, "UpdateGuildCombatCount");
    if (!guild) return guild.Err();
    if (!*guild) return false;
    ++(*guild)->Battles;
    return ReplaceGuild(**guild);
}

ManageGuildWarData::Result<void> ManageGuildWarData::UpdateGuildCombatCountLost(std::int16_t guildId,
                                                                                const engine::String& playerId) {
    // Unlike the battle count, a missing or duplicated guild is an error here, because the caller
    // has a win to record.
    auto guild = FindSingle(guildId);
    if (!guild) return guild.Err();
    ++guild->WinTimes;
    // One entry is added per win, repeats included: a player with three wins is listed three
    // times, and StoreGuildClaim counts those entries.
    guild->PlayersWinnerList.Add(playerId.str());
    auto replaced = ReplaceGuild(*guild);
    if (!replaced) return replaced.Err();
    // The guild was found a moment ago but was gone when the write came.
    if (!*replaced) return MakeError(ErrorCode::NotFound, "guild " + std::to_string(guildId) + " went away");
    return {};
}

ManageGuildWarData::Result<void> ManageGuildWarData::RecordGuildAttack(std::int16_t guildId,
                                                                       const engine::String& playerId) {
    if (!attempts_) return openError_;
    engine::docdb::Document attempt;
    attempt.AppendInt32("GuildId", guildId).AppendString("PlayerId", playerId.str());
    auto id = attempts_->InsertOne(attempt);
    if (!id) return id.Err();
    return {};
}

// Looking for the attempt and using it up are one delete, so no separate read is needed; false
// means the player had none recorded.
ManageGuildWarData::Result<bool> ManageGuildWarData::UseGuildAttack(std::int16_t guildId,
                                                                    const engine::String& playerId) {
    if (!attempts_) return openError_;
    return attempts_->DeleteOne(AttemptOf(guildId, playerId));
}

// Gives the guild to a new holder. False means that nothing was claimed: no single guild of that
// number, too few wins, or a wrong number of defenders.
ManageGuildWarData::Result<bool> ManageGuildWarData::StoreGuildClaim(std::int16_t id, const engine::String& playerNick,
                                                                     const engine::String& currentPlayerDbId,
                                                                     const engine::List<HeroUnlocked>& heroesToDefend) {
    auto found = FindToChange(id, "UpdateGuild");
    if (!found) return found.Err();
    if (!*found) return false;
    GuildData* guild = &**found;
    const std::string account = currentPlayerDbId.str();
    // Counts this account's own entries, so wins of other players do not help the claim.
    const auto wins = std::count(guild->PlayersWinnerList.begin(), guild->PlayersWinnerList.end(), account);
    if (wins < kClaimWins) return false;
    // Every fight of the war is fought by a full team of defenders, in fight order.
    const std::size_t defenders = static_cast<std::size_t>(std::max<int>(guild->GuildTeamRequirements, 0)) *
                                  static_cast<std::size_t>(std::max<int>(guild->GuildPlayersByTeamRequirements, 0));
    // Three teams of five players need exactly 15 heroes. Negative requirements were raised to 0
    // first, since converting them to an unsigned size would give a huge number.
    if (heroesToDefend.size() != defenders) {
        engine::Log::Warning("ManageGuildWarData.UpdateGuild: the claim of guild " + std::to_string(id) + " names " +
                             std::to_string(heroesToDefend.size()) + " defenders where the guild needs " +
                             std::to_string(defenders) + ": nothing claimed");
        return false;
    }
    guild->CurrentPlayerNick = playerNick;
    guild->CurrentPlayerDbId = currentPlayerDbId;
    // The counters and the winner list start over with the new holder, so the wins behind this
    // claim cannot serve for another.
    guild->WinTimes = 0;
    guild->Battles = 0;
    guild->CurrentHeroDefenders = heroesToDefend;
    guild->PlayersWinnerList = engine::List<std::string>();
    guild->SetConquestTime(engine::Clock::LocalNow());
    return ReplaceGuild(*guild);
}

// The id is the holder's account, not the guild's number; fields not set here keep the defaults of
// GuildData.
ManageGuildWarData::Result<GuildData> ManageGuildWarData::AddNewGuild(const engine::String& id,
                                                                      const engine::List<HeroUnlocked>& heroUnlocked) {
    if (!guilds_) return openError_;
    GuildData guild;
    guild.CurrentPlayerNick = "Test";
    guild.CurrentPlayerDbId = id;
    guild.CurrentHeroDefenders = heroUnlocked;
    guild.SetConquestTime(engine::Clock::LocalNow());
    auto stored = guilds_->InsertOne(guild);
    if (!stored) return stored.Err();
    return guild;
}

// Errors also answer false: a malformed id or a closed store looks the same as a missing guild.
bool ManageGuildWarData::ExistGuild(std::string_view id) {
    auto guild = GetGuildById(id);
    return guild && guild->has_value();
}

// Takes the text of the document id, not the guild number. A malformed id is an error, whereas a
// well-formed one that matches nothing gives an empty optional.
ManageGuildWarData::Result<std::optional<GuildData>> ManageGuildWarData::GetGuildById(std::string_view id) {
    auto objectId = engine::docdb::ObjectId::Parse(id);
    if (!objectId) return objectId.Err();
    if (!guilds_) return openError_;
    return guilds_->FindOne(Filter::ById(*objectId));
}
