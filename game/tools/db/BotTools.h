#pragma once
// The bot tables made from strong players' teams: the accounts of a copy of the account database
// ("QzvUserData" / "GameUsers_copy") become bots with their heroes exactly as owned, and a bot
// table can be split by level.

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/saveserver/UserOnServer.h"
#include "game/data/tables/Bot.h"
#include "game/data/tables/Hero.h"
#include "game/tools/ToolResult.h"
#include "game/tools/db/DbTarget.h"

// What the export reads of an account: its nickname and its records, never its e-mail address,
// password or id.
struct BotSource {
    engine::String Nick;
    ::DataUserOnDb DataUserOnDb;
    template <class V>
    void Fields(V& v) {
        v("Nick", Nick);
        v("DataUserOnDb", DataUserOnDb);
    }
};

class GetAllUserPartyOnDb {
public:
    static constexpr int kAccounts = 500;
    static constexpr int kFromLevel = 10;   // accounts above this level
    static constexpr int kHighFromLevel = 36;

    std::vector<BotSource> UserOnServer;
    ::BotDb BotDb;
    ::BotDb BotDb_0_35;
    ::BotDb BotDb_45;

    // The 500 accounts of highest best rating above level 10, database order among equals.
    ToolResult GetPlayers(const DbTarget& db);
    ToolResult GetPlayers(engine::docdb::Collection& accounts);
    // One bot per account, best level first, appended to BotDb. An account whose team is empty,
    // names a hero it does not own or fails the loader's bot checks is skipped and named.
    void SetBotsFromDb(std::uint64_t seed, const HeroDB& heroes, std::size_t potionCount);
    static std::uint16_t GetBiggerPartyLevel(const engine::List<HeroUnlocked>& heroes);
    // BotDb's bots by level, highest first: below 36 into BotDb_0_35, the rest into BotDb_45.
    void SortByPlayerPartyLevel();

    int Skipped = 0;
};

ToolResult ExportBots(const DbTarget& db, const std::string& outFile, std::uint64_t seed, bool apply);
ToolResult SplitBots(const std::string& file, const std::string& low, const std::string& high, bool apply);
