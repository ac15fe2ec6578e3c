#pragma once
// One conquerable guild of the guild wars. The client keeps a copy of the guild last selected on
// the board in its automatic-cast settings file. The document key of the guild store joins this
// record with the guild store.

#include <cstdint>
#include <string>

#include "engine/core/Nullable.h"
#include "game/data/records/HeroUnlocked.h"

struct GuildData {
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
    engine::String ConquestTimeDate;

    template <class V>
    void Fields(V& v) {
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
