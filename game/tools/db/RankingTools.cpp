#include "game/tools/db/RankingTools.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/docdb/TypedCollection.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "game/data/accounts/ManageUserDataOnBd.h"
#include "game/tools/db/Progress.h"

namespace {

using engine::docdb::Filter;
using engine::docdb::Value;

constexpr std::int32_t kSeasonFloor = 1500;
constexpr std::int32_t kSeasonLoss = 600;
constexpr std::int32_t kBestAbove = 10;
constexpr int kBestRows = 20;

struct PlanEntry {
    std::string Id;
    std::int32_t Read = 0;
    std::int32_t New = 0;
    template <class V>
    void Fields(V& v) {
        v("Id", Id);
        v("Read", Read);
        v("New", New);
    }
};

struct ResetPlan {
    std::string Database;
    std::string Host;
    std::vector<PlanEntry> Accounts;
    template <class V>
    void Fields(V& v) {
        v("Database", Database);
        v("Host", Host);
        v("Accounts", Accounts);
    }
};

}  // namespace

ToolResult OpenRanking(const RankingCommand& c, ManageUserDataOnBd& store) {
    auto opened = c.Db.Open(ManageUserDataOnBd::DatabaseName, ManageUserDataOnBd::CollectionName);
    if (!opened) return ToolResult::Failed("the ranking store cannot be opened: " + opened.Err().ToString());
    if (auto r = store.Open(std::shared_ptr<engine::docdb::Store>(std::move(opened).Value())); !r)
        return ToolResult::Failed("the ranking store cannot be opened: " + r.Err().ToString());
    return {};
}

namespace {

ToolResult StoreFailed(const engine::docdb::Error& e) { return ToolResult::Failed("the store failed: " + e.ToString()); }

void DryRunNote() { engine::Log::Info("Dry run: nothing was written (add --apply to write)"); }

// Saves a file that only its owner can read: the temporary file is created so already.
engine::FileResult SavePrivate(const std::string& path, const std::string& text) {
    mode_t old = ::umask(077);
    engine::FileResult r = engine::Files::Save(path, text);
    ::umask(old);
    if (r) ::chmod(path.c_str(), 0600);
    return r;
}

ToolResult WritePlan(const RankingCommand& c, ManageUserDataOnBd& store, const std::string& planFile) {
    if (planFile.empty()) return ToolResult::Failed("--plan FILE is needed: the dry run writes the plan there");
    auto opened = c.Db.Open(ManageUserDataOnBd::DatabaseName, ManageUserDataOnBd::CollectionName);
    if (!opened) return ToolResult::Failed("the ranking store cannot be opened: " + opened.Err().ToString());
    auto users = (*opened)->GetCollection(ManageUserDataOnBd::CollectionName);
    if (!users) return StoreFailed(users.Err());
    auto found = engine::docdb::TypedCollection<UserData>(*users).Find(Filter().Gt("HonorPoints", Value(kSeasonFloor)));
    if (!found) return StoreFailed(found.Err());
    (void)store;
    engine::Log::Info("user: " + std::to_string(found->size()));
    ResetPlan plan{ManageUserDataOnBd::DatabaseName, c.Db.Host(), {}};
    for (const UserData& u : *found) {
        std::int32_t next = std::max(u.HonorPoints - kSeasonLoss, kSeasonFloor);
        plan.Accounts.push_back({u.Id.ToHex(), u.HonorPoints, static_cast<std::uint16_t>(next)});
    }
    if (auto r = SavePrivate(planFile, engine::json::ToText(plan, 2)); !r) return ToolResult::Failed(r.Error);
    engine::Log::Info("The plan for " + std::to_string(plan.Accounts.size()) + " accounts is in " + planFile);
    DryRunNote();
    return {};
}

ToolResult ApplyPlan(const RankingCommand& c, ManageUserDataOnBd& store, const std::string& planFile) {
    if (planFile.empty()) return ToolResult::Failed("--apply needs --plan FILE, the plan a dry run wrote");
    ResetPlan plan;
    engine::json::JsonError err;
    if (!engine::json::LoadJsonFile(planFile, plan, err, {.MissingFieldIsError = true}))
        return ToolResult::Failed("the plan does not read: " + err.ToString());
    if (plan.Database != ManageUserDataOnBd::DatabaseName || plan.Host != c.Db.Host())
        return ToolResult::Failed("the plan is for database " + plan.Database + " on " + plan.Host + ", not " +
                                  ManageUserDataOnBd::DatabaseName + " on " + c.Db.Host());
    if (auto r = OpenRanking(c, store); r.ExitCode != 0) return r;
    std::size_t written = 0, already = 0, failed = 0;
    std::vector<std::string> changed;
    Progress progress(plan.Accounts.size());
    std::size_t done = 0;
    for (const PlanEntry& e : plan.Accounts) {
        if (c.Stop && c.Stop->load()) {
            engine::Log::Info("Written " + std::to_string(written) + ", skipped " + std::to_string(changed.size()) +
                              ", already reset " + std::to_string(already));
            return ToolResult::Failed("stopped after " + std::to_string(done) + " of " +
                                      std::to_string(plan.Accounts.size()) + " accounts; apply the plan again to finish");
        }
        auto r = store.UpdateHonorPointsIfUnchanged(e.Id, e.Read, static_cast<std::uint16_t>(e.New));
        if (!r) {
            if (r.Err().Code == engine::docdb::ErrorCode::NotFound) {
                ++failed;
                engine::Log::Warning("No account " + e.Id + " any more");
            } else {
                engine::Log::Info("Written " + std::to_string(written) + " before the failure");
                return StoreFailed(r.Err());
            }
        } else if (*r) {
            ++written;
        } else {
            auto now = store.GetUserById(e.Id);
            if (now && *now && (*now)->HonorPoints == e.New) ++already;
            else changed.push_back(e.Id);
        }
        progress.Step(++done);
    }
    for (const std::string& id : changed) engine::Log::Info("Skipped " + id + ": its rating changed since the plan");
    engine::Log::Info("Written " + std::to_string(written) + ", skipped " + std::to_string(changed.size()) +
                      " (rating changed since the plan), already reset " + std::to_string(already) + ", failed " +
                      std::to_string(failed));
    return {};
}

}  // namespace

ToolResult RankingExists(const RankingCommand& c, const std::string& id) {
    ManageUserDataOnBd store;
    if (auto r = OpenRanking(c, store); r.ExitCode != 0) return r;
    auto exists = store.ExistPlayer(id);
    if (!exists) return StoreFailed(exists.Err());
    engine::Log::Info(*exists ? "True" : "False");
    return {};
}

ToolResult RankingShow(const RankingCommand& c, const std::string& id) {
    ManageUserDataOnBd store;
    if (auto r = OpenRanking(c, store); r.ExitCode != 0) return r;
    auto user = store.GetUserById(id);
    if (!user) return StoreFailed(user.Err());
    if (!*user) engine::Log::Info("no account");
    else engine::Log::Info((*user)->Id.ToHex() + " | " + (*user)->Nick.str() + " | " + std::to_string((*user)->HonorPoints));
    return {};
}

ToolResult RankingAdd(const RankingCommand& c, const std::string& nick, std::int32_t oldId) {
    ManageUserDataOnBd store;
    if (auto r = OpenRanking(c, store); r.ExitCode != 0) return r;
    if (nick.find_first_not_of(" \t") == std::string::npos) return ToolResult::Failed("the nickname is empty");
    if (!c.Apply) {
        engine::Log::Info("Would add \"" + nick + "\" with legacy id " + std::to_string(oldId));
        DryRunNote();
        return {};
    }
    auto user = store.AddNewUser(engine::String(nick), oldId);
    if (!user) return StoreFailed(user.Err());
    engine::Log::Info("Added " + user->Id.ToHex());
    return {};
}

ToolResult RankingSetHonor(const RankingCommand& c, const std::string& id, std::uint16_t honor) {
    ManageUserDataOnBd store;
    if (auto r = OpenRanking(c, store); r.ExitCode != 0) return r;
    auto user = store.GetUserById(id);
    if (!user) return StoreFailed(user.Err());
    if (!*user) return ToolResult::Failed("no account has the id " + id);
    if (!c.Apply) {
        engine::Log::Info("Would set " + id + " from " + std::to_string((*user)->HonorPoints) + " to " + std::to_string(honor));
        DryRunNote();
        return {};
    }
    if (auto r = store.UpdateHonorPointsById(id, honor); !r) return StoreFailed(r.Err());
    engine::Log::Info("Set " + id + " to " + std::to_string(honor));
    return {};
}

ToolResult RankingBest(const RankingCommand& c, int from) {
    if (from < 0) return ToolResult::Failed("--from must be 0 or more");
    auto opened = c.Db.Open(ManageUserDataOnBd::DatabaseName, ManageUserDataOnBd::CollectionName, true);
    if (!opened) return ToolResult::Failed("the ranking store cannot be opened: " + opened.Err().ToString());
    engine::Log::Info((*opened)->DatabaseName());
    auto users = (*opened)->GetCollection(ManageUserDataOnBd::CollectionName);
    if (!users) return StoreFailed(users.Err());
    auto found = engine::docdb::TypedCollection<UserData>(*users).Find(Filter().Gt("HonorPoints", Value(kBestAbove)));
    if (!found) return StoreFailed(found.Err());
    std::stable_sort(found->begin(), found->end(),
                     [](const UserData& a, const UserData& b) { return a.HonorPoints > b.HonorPoints; });
    for (std::size_t i = static_cast<std::size_t>(from); i < found->size() && i < static_cast<std::size_t>(from) + kBestRows; ++i)
        engine::Log::Info((*found)[i].Nick.str() + " | " + std::to_string((*found)[i].HonorPoints));
    return {};
}

ToolResult RankingAddTest(const RankingCommand& c, const std::string& nick, std::uint16_t honor) {
    ManageUserDataOnBd store;
    if (auto r = OpenRanking(c, store); r.ExitCode != 0) return r;
    if (!c.Apply) {
        engine::Log::Info("Would add the test account \"" + nick + "\" at " + std::to_string(honor));
        DryRunNote();
        return {};
    }
    if (auto r = store.AddNewUserFromOldDb(engine::String(nick), 0, honor); !r) return StoreFailed(r.Err());
    engine::Log::Info("Added the test account \"" + nick + "\"");
    return {};
}

ToolResult SeasonReset(const RankingCommand& c, const std::string& planFile) {
    ManageUserDataOnBd store;
    return c.Apply ? ApplyPlan(c, store, planFile) : WritePlan(c, store, planFile);
}

ToolResult DbSmokeTest(const DbTarget& db) {
    auto opened = db.Open("TestDB", "collectionName");
    if (!opened) return ToolResult::Failed("the test database cannot be opened: " + opened.Err().ToString());
    auto models = (*opened)->GetCollection("collectionName");
    if (!models) return StoreFailed(models.Err());
    engine::docdb::Document doc;
    doc.Append("name", Value(std::string("hope5")));
    doc.Append("ActiveConnection", Value(std::int32_t{0}));
    doc.Append("Username", Value(std::string()));
    doc.Append("Email", Value(std::string()));
    doc.Append("ShaPassword", Value(std::string()));
    if (auto id = (*models)->InsertOne(doc); !id) return StoreFailed(id.Err());
    auto all = (*models)->Find(Filter());
    if (!all) return StoreFailed(all.Err());
    for (const auto& d : *all)
        if (auto name = d.Get("name"); name && name->String()) engine::Log::Info(*name->String());
    return {};
}
