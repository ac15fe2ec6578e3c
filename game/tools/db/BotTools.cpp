/*
 * Makes bots out of account teams and splits a bot table by level. An export loads the game
 * tables, reads the output file if it exists, fills UserOnServer through GetPlayers, and lets
 * SetBotsFromDb append the usable teams to BotDb before WriteBots saves the whole table. A split
 * reads a table into BotDb, and SortByPlayerPartyLevel deals its bots into the two level tables.
 * The steps hand data on through the public members of GetAllUserPartyOnDb, so their order
 * matters.
 */
#include "game/tools/db/BotTools.h"

#include <algorithm>
#include <random>

#include "engine/core/Log.h"
#include "engine/docdb/Records.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "game/data/tables/AssetsRoot.h"
#include "game/data/tables/GameData.h"
#include "game/data/tables/TableSet.h"
#include "game/tools/JsonLayout.h"

namespace {

using engine::docdb::Filter;
using engine::docdb::Value;

constexpr const char* kAccountCopy = "GameUsers_copy";

ToolResult StoreFailed(const engine::docdb::Error& e) { return ToolResult::Failed("the store failed: " + e.ToString()); }

// Why an account cannot become a bot; empty when it can.
std::string Unusable(const BotSource& account, const Bot& bot, const HeroDB& heroes, std::size_t potionCount) {
    if (account.DataUserOnDb.HeroesOnTeams.empty()) return "its team is empty";
    // SetBotsFromDb adds at most one owned hero for each team entry, so a shorter list means an
    // entry without a match: a team of 3 with 2 found is refused.
    if (bot.HeroUnlocks.size() != bot.HeroesOnParty.size()) return "its team names a hero it does not own";
    return CheckBotRecord(bot, heroes, potionCount);
}

bool ReadBots(const std::string& path, BotDb& out, std::string& why) {
    engine::json::JsonError err;
    // A missing field is an error, so an incomplete table is refused and not filled up with
    // defaults.
    if (engine::json::LoadJsonFile(path, out, err, {.MissingFieldIsError = true})) return true;
    why = err.ToString();
    return false;
}

ToolResult WriteBots(const std::string& path, const BotDb& db) {
    if (auto r = engine::Files::Save(path, LayoutJson(BuildLayoutNode(db))); !r) return ToolResult::Failed(r.Error);
    engine::Log::Info(path + ": " + std::to_string(db.Bots.size()) + " bots");
    return {};
}

}  // namespace

ToolResult GetAllUserPartyOnDb::GetPlayers(const DbTarget& db) {
    auto store = db.Open("QzvUserData", kAccountCopy);
    if (!store) return ToolResult::Failed("the account copy cannot be opened: " + store.Err().ToString());
    auto accounts = (*store)->GetCollection(kAccountCopy);
    if (!accounts) return StoreFailed(accounts.Err());
    return GetPlayers(**accounts);
}

ToolResult GetAllUserPartyOnDb::GetPlayers(engine::docdb::Collection& accounts) {
    // The level test is strict: 10 is left out, 11 is in. Only the two fields BotSource reads are
    // asked for.
    auto docs = accounts.Find(Filter().Gt("DataUserOnDb.PlayerGlobalLevel", Value(std::int32_t{kFromLevel})), {},
                                  {"Nick", "DataUserOnDb"});
    if (!docs) return StoreFailed(docs.Err());
    // Cleared for a new reading, while Skipped keeps counting across calls and on into
    // SetBotsFromDb.
    UserOnServer.clear();
    for (const auto& doc : *docs) {
        BotSource account;
        engine::docdb::Error error;
        if (!engine::docdb::FromDocument(doc, account, error)) {
            ++Skipped;
            engine::Log::Warning("Skipped an account that does not read: " + error.ToString());
            continue;
        }
        UserOnServer.push_back(std::move(account));
    }
    // All matches are sorted before the cut, so the 500 kept are those of highest MaxHonorPoint;
    // the stable sort leaves ties in the order the store returned them.
    std::stable_sort(UserOnServer.begin(), UserOnServer.end(), [](const BotSource& a, const BotSource& b) {
        return a.DataUserOnDb.MaxHonorPoint > b.DataUserOnDb.MaxHonorPoint;
    });
    if (UserOnServer.size() > static_cast<std::size_t>(kAccounts)) UserOnServer.resize(kAccounts);
    return {};
}

std::uint16_t GetAllUserPartyOnDb::GetBiggerPartyLevel(const engine::List<HeroUnlocked>& heroes) {
    // Stays 0 for a list without heroes.
    std::uint16_t best = 0;
    for (const HeroUnlocked& h : heroes) best = std::max(best, h.Level);
    return best;
}

void GetAllUserPartyOnDb::SetBotsFromDb(std::uint64_t seed, const HeroDB& heroes, std::size_t potionCount) {
    // Pointers are sorted, not the accounts, so UserOnServer keeps its rating order; it must not
    // be changed while they are in use.
    std::vector<const BotSource*> byLevel;
    for (const BotSource& a : UserOnServer) byLevel.push_back(&a);
    std::stable_sort(byLevel.begin(), byLevel.end(), [](const BotSource* a, const BotSource* b) {
        return a->DataUserOnDb.PlayerGlobalLevel > b->DataUserOnDb.PlayerGlobalLevel;
    });
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> difficulty(0, 3);
    BotDb.Bots.Ensure();
    for (const BotSource* account : byLevel) {
        Bot bot;
        // Drawn before the checks, so a skipped account uses up a draw too: with the same seed and
        // accounts, a refusal does not shift the difficulty of the bots after it.
        bot.DifficultLevel = static_cast<IaDifficultLevel>(difficulty(random));
        bot.BotName = account->Nick;
        bot.BotElo = account->DataUserOnDb.HonorPoints;
        bot.HeroesOnParty = account->DataUserOnDb.HeroesOnTeams;
        bot.HeroesOnParty.Ensure();
        bot.HeroUnlocks.Ensure();
        // Heroes are copied in team order, and the first owned entry with the index wins. Team 4,
        // 9 with 9, 2, 4 owned gives 4, 9; an index that is not owned adds nothing and is caught
        // by Unusable below.
        for (std::uint16_t index : bot.HeroesOnParty)
            for (const HeroUnlocked& owned : account->DataUserOnDb.UnlockedHeroes)
                if (owned.Index == index) {
                    bot.HeroUnlocks.push_back(owned);
                    break;
                }
        // Taken from the team's heroes only, so a higher hero left out of the team does not raise
        // the bot's level.
        bot.BotLevel = GetBiggerPartyLevel(bot.HeroUnlocks);
        if (std::string why = Unusable(*account, bot, heroes, potionCount); !why.empty()) {
            ++Skipped;
            engine::Log::Warning("Skipped " + account->Nick.str() + ": " + why);
            continue;
        }
        BotDb.Bots.push_back(std::move(bot));
    }
}

void GetAllUserPartyOnDb::SortByPlayerPartyLevel() {
    // Both results are emptied first, so a repeated call does not double the bots.
    BotDb_0_35.Bots = {};
    BotDb_0_35.Bots.Ensure();
    BotDb_45.Bots = {};
    BotDb_45.Bots.Ensure();
    std::vector<const Bot*> byLevel;
    for (const Bot& b : BotDb.Bots) byLevel.push_back(&b);
    std::stable_sort(byLevel.begin(), byLevel.end(), [](const Bot* a, const Bot* b) { return a->BotLevel > b->BotLevel; });
    // Level 35 goes low and 36 high. Walking the sorted pointers keeps each table highest first,
    // and BotDb keeps its own order because the bots are copied.
    for (const Bot* b : byLevel) (b->BotLevel < kHighFromLevel ? BotDb_0_35 : BotDb_45).Bots.push_back(*b);
}

ToolResult ExportBots(const DbTarget& db, const std::string& outFile, std::uint64_t seed, bool apply) {
    GameData::LoadResult tables = GameData::Load(AssetsRoot());
    if (!tables.Data) return ToolResult::Failed("the game's tables do not load: " + tables.Error);
    GetAllUserPartyOnDb tool;
    if (engine::Files::Exists(outFile)) {
        std::string why;
        // The old bots must be in BotDb before the new ones are added, because WriteBots saves the
        // whole table and would otherwise drop them. Old and new are not compared, so exporting
        // the same accounts again adds them again.
        if (!ReadBots(outFile, tool.BotDb, why)) return ToolResult::Failed("the bot table does not read: " + why);
        if (!tool.BotDb.Bots.empty())
            engine::Log::Warning(outFile + " already holds " + std::to_string(tool.BotDb.Bots.size()) +
                                 " bots; the new ones follow them");
    }
    if (auto r = tool.GetPlayers(db); r.ExitCode) return r;
    // Lets the log count only the additions: 20 bots read and 65 afterwards gives 45 new.
    const std::size_t before = tool.BotDb.Bots.size();
    tool.SetBotsFromDb(seed, tables.Data->HeroDB(), tables.Data->PotionsDb().Potions.size());
    engine::Log::Info("Bots: " + std::to_string(tool.BotDb.Bots.size() - before) + " new from " +
                      std::to_string(tool.UserOnServer.size()) + " accounts, " + std::to_string(tool.Skipped) + " skipped");
    // Everything but the save has run by now, so a dry run shows the counts and skip warnings of
    // its own full pass.
    if (!apply) {
        engine::Log::Info("Dry run: nothing was written (add --apply to write)");
        return {};
    }
    return WriteBots(outFile, tool.BotDb);
}

ToolResult SplitBots(const std::string& file, const std::string& low, const std::string& high, bool apply) {
    GetAllUserPartyOnDb tool;
    std::string why;
    if (!ReadBots(file, tool.BotDb, why)) return ToolResult::Failed("the bot table does not read: " + why);
    tool.SortByPlayerPartyLevel();
    if (!apply) {
        engine::Log::Info("Would write " + std::to_string(tool.BotDb_0_35.Bots.size()) + " bots to " + low + " and " +
                          std::to_string(tool.BotDb_45.Bots.size()) + " to " + high);
        engine::Log::Info("Dry run: nothing was written (add --apply to write)");
        return {};
    }
    // The high table is tried only once the low one is saved.
    if (auto r = WriteBots(low, tool.BotDb_0_35); r.ExitCode) return r;
    return WriteBots(high, tool.BotDb_45);
}
