#include "game/tools/db/LegacyTools.h"

#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Runtime.h"
#include "engine/core/Routine.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/ServerData.h"
#include "game/tools/db/Progress.h"

namespace {

constexpr int kListed = 3000;

}  // namespace

LoadAllDataRanking::LoadAllDataRanking() {
    if (DataStore::ExistServerSaved()) {
        engine::Log::Info("=== Server Build Data loaded ===");
        DataStore::LoadServerData();
    } else {
        engine::Log::Info("=== Server Build Data created ===");
        DataStore::ServerData.reset();
    }
}

bool LoadAllDataRanking::Loaded() const { return DataStore::ServerData != nullptr; }

void LoadAllDataRanking::GetRanking() {
    ServerUsers.clear();
    if (!Loaded()) return;
    for (ServerUser* row : DataStore::ServerData->GetBestUsers(kListed)) {
        ServerUsers.push_back(*row);
        Ranking += row->UserName.str() + " :" + std::to_string(row->UserRating) + "\n";
    }
}

bool LoadAllDataRanking::DeleteUserZero() {
    if (!Loaded()) return false;
    engine::List<ServerUser> kept;
    kept.Ensure();
    for (const ServerUser& row : DataStore::ServerData->ServerUsers)
        if (row.UserRating != 0) kept.push_back(row);
    ServerUsers.assign(kept.begin(), kept.end());
    DataStore::ServerData->ServerUsers = std::move(kept);
    return SaveServerData();
}

bool LoadAllDataRanking::SaveServerData() { return DataStore::ServerSave(); }

ToolResult LegacyList() {
    LoadAllDataRanking list;
    if (!list.Loaded())
        return ToolResult::Failed("no legacy ranking list (" + DataStore::serverData_file +
                                  ") in the data folder, or it holds something else");
    list.GetRanking();
    std::string text = list.Ranking;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty()) engine::Log::Info(text);
    return {};
}

ToolResult LegacyPurgeZero(bool apply) {
    LoadAllDataRanking list;
    if (!list.Loaded())
        return ToolResult::Failed("no legacy ranking list (" + DataStore::serverData_file + ") in the data folder");
    int zero = 0;
    for (const ServerUser& row : DataStore::ServerData->ServerUsers) zero += row.UserRating == 0;
    if (!apply) {
        engine::Log::Info("Would remove " + std::to_string(zero) + " of " +
                          std::to_string(DataStore::ServerData->ServerUsers.size()) + " users, rated 0");
        engine::Log::Info("Dry run: nothing was written (add --apply to write)");
        return {};
    }
    if (!list.DeleteUserZero()) return ToolResult::Failed("the legacy ranking list could not be saved");
    engine::Log::Info("Removed " + std::to_string(zero) + " users rated 0");
    return {};
}

void TestDb::MigrateAllDataToServer() { StartCoroutine(AddNewUser(Users)); }

engine::Routine TestDb::AddNewUser(std::vector<ServerUser> users) {
    if (!Adding || !Store) {
        Done = true;
        co_return;
    }
    Progress progress(users.size());
    std::size_t done = 0;
    for (const ServerUser& user : users) {
        progress.Step(done++);
        if (user.UserRating >= kMigratedFrom) {
            auto stored = Store->ExistPlayerWhitOldId(user.UserName, static_cast<std::int16_t>(user.UserId));
            if (!stored) {
                ++Failed;
                engine::Log::Error("The store failed after " + std::to_string(Added) + " users: " + stored.Err().ToString());
            } else if (*stored) {
                ++Skipped;
                engine::Log::Info("Skipped " + user.UserName.str() + ": already stored");
            } else if (auto r = Store->AddNewUserFromOldDb(user.UserName, user.UserId, user.UserRating); !r) {
                ++Failed;
                engine::Log::Error("The store failed after " + std::to_string(Added) + " users: " + r.Err().ToString());
            } else {
                ++Added;
            }
        }
        co_await engine::WaitForSeconds(kSpacingSeconds);
    }
    Adding = false;
    Done = true;
}

ToolResult MigrateLegacyList(const RankingCommand& c) {
    LoadAllDataRanking list;
    if (!list.Loaded())
        return ToolResult::Failed("no legacy ranking list (" + DataStore::serverData_file + ") in the data folder");
    list.GetRanking();
    ManageUserDataOnBd store;
    if (auto r = OpenRanking(c, store); r.ExitCode != 0) return r;
    // Every user of the list, not only the listed 3000.
    std::vector<ServerUser> users(DataStore::ServerData->ServerUsers.begin(), DataStore::ServerData->ServerUsers.end());
    if (!c.Apply) {
        int moving = 0, stored = 0;
        for (const ServerUser& u : users) {
            if (u.UserRating < TestDb::kMigratedFrom) continue;
            auto exists = store.ExistPlayerWhitOldId(u.UserName, static_cast<std::int16_t>(u.UserId));
            if (!exists) return ToolResult::Failed("the store failed: " + exists.Err().ToString());
            ++(*exists ? stored : moving);
        }
        engine::Log::Info("Would add " + std::to_string(moving) + " users (" + std::to_string(stored) +
                          " already stored) of " + std::to_string(users.size()) + ", taking " +
                          std::to_string(static_cast<int>(users.size() * TestDb::kSpacingSeconds)) + " s");
        engine::Log::Info("Dry run: nothing was written (add --apply to write)");
        return {};
    }
    auto& holder = engine::Runtime::Get().CreateObject("TestDb");
    auto& migration = holder.AddComponent<TestDb>();
    migration.Store = &store;
    migration.Users = users;
    migration.Adding = true;
    migration.MigrateAllDataToServer();
    engine::MainLoop::Run({}, [&] { return !migration.Done && !(c.Stop && c.Stop->load()); });
    engine::Log::Info("Added " + std::to_string(migration.Added) + ", skipped " + std::to_string(migration.Skipped) +
                      " (already stored), failed " + std::to_string(migration.Failed));
    const bool done = migration.Done;
    engine::Runtime::Get().DestroyImmediate(&holder);
    if (!done) return ToolResult::Failed("stopped before the end; running it again adds only the rest");
    if (migration.Failed > 0) return ToolResult::Failed(std::to_string(migration.Failed) + " users could not be added");
    return {};
}
