#pragma once
// The ranking database's maintenance tools, over the ranking store's own operations so that its
// rank keys follow every write. Nothing is written without `apply`: a dry run reads, counts and
// says what it would change.

#include <atomic>
#include <cstdint>
#include <string>

#include "game/tools/ToolResult.h"
#include "game/tools/db/DbTarget.h"

struct RankingCommand {
    DbTarget Db;
    bool Apply = false;
    // Set from outside (SIGINT, SIGTERM): long work stops after the write in hand.
    const std::atomic<bool>* Stop = nullptr;
};

class ManageUserDataOnBd;

// Opens the ranking store on the command's database (printing database, collection and host),
// or says why it cannot.
ToolResult OpenRanking(const RankingCommand& c, ManageUserDataOnBd& store);

// "True" or "False".
ToolResult RankingExists(const RankingCommand& c, const std::string& id);
// "{Id} | {Nick} | {HonorPoints}", or "no account".
ToolResult RankingShow(const RankingCommand& c, const std::string& id);
ToolResult RankingAdd(const RankingCommand& c, const std::string& nick, std::int32_t oldId);
ToolResult RankingSetHonor(const RankingCommand& c, const std::string& id, std::uint16_t honor);
// The database name, then "Nick | HonorPoints" for up to 20 accounts above 10 honor points, best
// first, from row `from`. A descriptor's database is the one listed.
ToolResult RankingBest(const RankingCommand& c, int from);
// A test account with that rating.
ToolResult RankingAddTest(const RankingCommand& c, const std::string& nick, std::uint16_t honor);

// The season reset: every account above 1500 loses 600, down to 1500 at least. The dry run
// writes the plan (database, host, and per account its id, the rating read and the new one) to
// `planFile`, readable by its owner only; `apply` applies that plan and nothing else, each write
// made only while the account still has the rating read, so a match that ended in between keeps
// its result, and applying a plan again finishes an interrupted run and changes nothing more.
ToolResult SeasonReset(const RankingCommand& c, const std::string& planFile);

// Inserts "hope5" into "TestDB"/"collectionName" and names every document there.
ToolResult DbSmokeTest(const DbTarget& db);
