#pragma once
// The legacy local ranking list ("CindervaultServerData" in the data folder): listing it, purging
// its unrated users and migrating it into the ranking database.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/data/accounts/ManageUserDataOnBd.h"
#include "game/data/records/ServerUser.h"
#include "game/tools/ToolResult.h"
#include "game/tools/db/RankingTools.h"

class LoadAllDataRanking {
public:
    // Loads the list as created: "=== Server Build Data loaded ===" or "=== Server Build Data
    // created ===" when there is no file.
    LoadAllDataRanking();
    bool Loaded() const;

    std::string Ranking;
    std::vector<ServerUser> ServerUsers;

    // The 3000 best users, each appended to Ranking as "{name} :{rating}\n".
    void GetRanking();
    // Keeps the users rated above 0, in their order, and saves the file.
    bool DeleteUserZero();
    bool SaveServerData();
};

// Lists the 3000 best; a missing list is refused.
ToolResult LegacyList();
// Removes the users rated 0; without `apply` only counts them.
ToolResult LegacyPurgeZero(bool apply);

// Moves the users rated 100 or more into the ranking store, one every 0.3 s, while Adding is set;
// a user whose nickname and legacy id are already stored is skipped (two would break the account
// check's take-over of legacy accounts).
class TestDb : public engine::Component {
public:
    static constexpr int kMigratedFrom = 100;
    static constexpr float kSpacingSeconds = 0.3f;

    ManageUserDataOnBd* Store = nullptr;
    std::vector<ServerUser> Users;
    bool Adding = false;
    bool Done = false;
    int Added = 0, Skipped = 0, Failed = 0;

    void MigrateAllDataToServer();
    engine::Routine AddNewUser(std::vector<ServerUser> users);
};

// The migration as the tool runs it: the legacy list into the command's ranking store. Without
// `Apply` only counts what would move; with it runs the spaced inserts in a frame loop until
// they end or the process is asked to stop.
ToolResult MigrateLegacyList(const RankingCommand& c);
