// --check-store: the integrity check of a server's embedded store files, for an operator (the
// stock sqlite3 tool cannot check them: their indexes use the store's own functions).

#include <cstdio>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "engine/docdb/Store.h"
#include "engine/io/Paths.h"
#include "engine/io/Settings.h"
#include "game/data/accounts/ManageUserDataOnBd.h"
#include "game/data/records/GuildData.h"
#include "game/data/saveserver/ManageSaveData.h"

// The process kind picks the databases, and each one is checked even after an earlier one failed,
// so the operator sees the whole picture in one run. Exit code 2 means no check was made (a
// client, or a MongoDB store), 1 that at least one database failed, 0 that each one reported "ok".
int RunCheckStore(const LaunchOptions& options) {
    std::vector<std::string> databases;
    switch (options.Kind) {
        case ProcessKind::SaveServer: databases = {std::string(ManageSaveData::DatabaseName)}; break;
        case ProcessKind::MatchServer: databases = {ManageUserDataOnBd::DatabaseName, GuildData::DatabaseName}; break;
        case ProcessKind::Client:
            std::fprintf(stderr, "cindervault: --check-store checks a server's store: add --server or --save-server\n");
            return 2;
    }
    // An empty DatabaseUri stands for the embedded store, so the check falls back to the
    // persistent data folder.
    std::string where = engine::Settings::GetString("DatabaseUri");
    if (where.empty()) where = engine::Paths::PersistentDataPath();
    if (engine::docdb::IsMongoUri(where)) {
        std::fprintf(stderr, "cindervault: the store is a MongoDB server, which checks its own data (its validate "
                             "command); --check-store checks embedded stores only\n");
        return 2;
    }
    int failed = 0;
    for (const std::string& name : databases) {
        auto report = engine::docdb::CheckStore(where, name);
        if (!report) {
            std::printf("%s: cannot be checked: %s\n", name.c_str(), report.Err().ToString().c_str());
            ++failed;
            continue;
        }
        std::printf("%s: %s\n", name.c_str(), report->c_str());
        // The report is text, and only exactly "ok" passes. With "ok" for the first match server
        // database and a damage report for the second, failed ends at 1 and so does the exit code.
        if (*report != "ok") ++failed;
    }
    return failed == 0 ? 0 : 1;
}
