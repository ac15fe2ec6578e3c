#pragma once
// One conquerable guild of the guild wars: a document of the guild-war server's guild store, a
// payload of the guild-war board, and the client's copy of the guild last selected on the board
// (kept in its automatic-cast settings file).
//
// Document form: element names are the field names, Id is the key "_id", the 16-bit numbers are
// 32-bit integers, the defenders embedded documents and the winners an array of texts. Id is the
// store's key only: it is not part of the record on the network.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Nullable.h"
#include "engine/docdb/ObjectId.h"
#include "engine/io/DateTime.h"
#include "game/data/accounts/ObjectIdJson.h"
#include "game/data/records/HeroUnlocked.h"

struct GuildData {
    static constexpr const char* DatabaseName = "QzvGuildData";
    static constexpr const char* CollectionName = "GuildData";

    engine::docdb::ObjectId Id;
    std::int16_t GuildId = 0;
    std::int16_t GuildTeamRequirements = 0;
    std::int16_t GuildPlayersByTeamRequirements = 0;
    std::int16_t GuildRank = 0;
    std::int16_t CoinsRewards = 0;
    std::int16_t DiamondsRewards = 0;
    engine::String CurrentPlayerNick;
    engine::String CurrentPlayerDbId;
    std::int16_t WinTimes = 0;
    std::int16_t Battles = 0;
    engine::List<HeroUnlocked> CurrentHeroDefenders;
    engine::List<std::string> PlayersWinnerList;
    // The last claim: the guild-war server's local clock reading, labelled UTC, as the invariant
    // text "MM/dd/yyyy HH:mm:ss".
    engine::String ConquestTimeDate;

    void SetConquestTime(const engine::DateTime& localReading) { ConquestTimeDate = localReading.ToInvariantString(); }
    // Nothing when the text is absent or not of that form.
    std::optional<engine::DateTime> ConquestTime() const {
        return engine::DateTime::ParseInvariant(ConquestTimeDate.str(), engine::DateTimeKind::Utc);
    }

    template <class V>
    void Fields(V& v) {
        v("Id", Id);
        v("GuildId", GuildId);
        v("GuildTeamRequirements", GuildTeamRequirements);
        v("GuildPlayersByTeamRequirements", GuildPlayersByTeamRequirements);
        v("GuildRank", GuildRank);
        v("CoinsRewards", CoinsRewards);
        v("DiamondsRewards", DiamondsRewards);
        v("CurrentPlayerNick", CurrentPlayerNick);
        v("CurrentPlayerDbId", CurrentPlayerDbId);
        v("WinTimes", WinTimes);
        v("Battles", Battles);
        v("CurrentHeroDefenders", CurrentHeroDefenders);
        v("PlayersWinnerList", PlayersWinnerList);
        v("ConquestTimeDate", ConquestTimeDate);
    }

    bool operator==(const GuildData&) const = default;
};
