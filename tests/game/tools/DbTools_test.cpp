// The ranking and legacy tools through the built executable against an embedded store in a
// temporary folder, and the migration stepped in time.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

#include "engine/core/Log.h"
#include "engine/core/TestWorld.h"
#include "engine/docdb/Store.h"
#include "engine/docdb/TypedCollection.h"
#include "engine/io/Paths.h"
#include "game/data/accounts/ManageUserDataOnBd.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/ServerData.h"
#include "game/tools/db/LegacyTools.h"
#include "tests/engine/io/TempDir.h"
#include "tests/game/tools/FailingStore.h"
#include "tests/game/tools/ToolsProcess.h"

namespace {

class DbTools : public ::testing::Test {
protected:
    ToolsOutcome Tools(const std::string& args) { return RunTools(home, args); }
    std::string Db() const { return " --db '" + home.Path("db") + "'"; }

    // A test account at that rating; its id.
    std::string Add(const std::string& nick, int honor) {
        ToolsOutcome r = Tools("ranking add-test " + nick + " " + std::to_string(honor) + Db() + " --apply");
        EXPECT_EQ(r.Code, 0) << r.Output;
        for (const UserData& u : Users())
            if (u.Nick.str() == nick) return u.Id.ToHex();
        ADD_FAILURE() << "no " << nick;
        return {};
    }

    std::vector<UserData> Users() const {
        auto store = engine::docdb::OpenStore(home.Path("db"), "Qzv");
        EXPECT_TRUE(store) << store.Err().ToString();
        auto users = (*store)->GetCollection("QzvUsers");
        auto all = engine::docdb::TypedCollection<UserData>(*users).Find(engine::docdb::Filter());
        EXPECT_TRUE(all);
        return *all;
    }

    std::string Documents() const {
        std::string out;
        for (const char* db : {"Qzv", "TestDB"}) {
            auto store = engine::docdb::OpenStore(home.Path("db"), db);
            for (const char* name : {"QzvUsers", "collectionName"}) {
                auto c = (*store)->GetCollection(name);
                auto docs = (*c)->Find(engine::docdb::Filter());
                for (const auto& d : *docs) out += d.ToJson() + "\n";
            }
        }
        return out;
    }

    int HonorOf(const std::string& id) const {
        for (const UserData& u : Users())
            if (u.Id.ToHex() == id) return u.HonorPoints;
        return -1;
    }

    AssetsCopy home;
};

TEST_F(DbTools, DryRunsWriteNothingAndUsageErrorsExitTwo) {
    const std::string id = Add("Alice", 1800);
    const std::string before = Documents();
    for (const std::string& args : std::vector<std::string>{"ranking add Bob 3", "ranking set-honor " + id + " 10", "ranking add-test Cy 5",
                                    "ranking season-reset --plan '" + home.Path("plan.json") + "'"}) {
        ToolsOutcome r = Tools(args + Db());
        EXPECT_EQ(r.Code, 0) << args << r.Output;
        EXPECT_NE(r.Output.find("Dry run"), std::string::npos) << args;
        EXPECT_EQ(Documents(), before) << args;
    }
    for (const std::string& args : std::vector<std::string>{"ranking show " + id, "ranking exists " + id, "ranking add Bob 3 --apply",
                                    "ranking set-honor " + id + " x" + Db(), "ranking set-honor " + id + " 70000" + Db(),
                                    "ranking best --from -1" + Db(), "legacy migrate", "db smoke-test", "ranking"}) {
        ToolsOutcome r = Tools(args);
        EXPECT_EQ(r.Code, 2) << args << ": " << r.Output;
    }
}

TEST_F(DbTools, ReadsAndWritesThroughTheRankingStore) {
    const std::string id = Add("Alice", 1200);
    struct Case {
        std::string args;
        int code;
        std::string line;
    };
    const Case cases[] = {
        {"ranking exists " + id, 0, "True"},
        {"ranking exists nonsense", 0, "False"},
        {"ranking show " + id, 0, id + " | Alice | 1200"},
        {"ranking show 5f103eb05cd7c9dd4515e0b9", 0, "no account"},
        {"ranking set-honor " + id + " 1333 --apply", 0, "Set " + id + " to 1333"},
        {"ranking show " + id, 0, id + " | Alice | 1333"},
        {"ranking set-honor 5f103eb05cd7c9dd4515e0b9 5 --apply", 1, "no account has the id"},
        {"ranking add Bob 7 --apply", 0, "Added "},
        {"db smoke-test", 0, "hope5"},
    };
    for (const Case& c : cases) {
        ToolsOutcome r = Tools(c.args + Db());
        EXPECT_EQ(r.Code, c.code) << c.args << r.Output;
        EXPECT_NE(r.Output.find(c.line), std::string::npos) << c.args << ": " << r.Output;
        EXPECT_NE(r.Output.find("Database: "), std::string::npos) << c.args;
    }
}

TEST_F(DbTools, BestListsTwentyAboveTenFromARow) {
    for (int i = 0; i < 25; ++i) Add("P" + std::to_string(i), 11 + i);
    Add("Ten", 10);
    ToolsOutcome first = Tools("ranking best" + Db());
    EXPECT_NE(first.Output.find("Qzv\n"), std::string::npos);
    EXPECT_NE(first.Output.find("P24 | 35\n"), std::string::npos);
    EXPECT_NE(first.Output.find("P5 | 16\n"), std::string::npos);
    EXPECT_EQ(first.Output.find("P4 | 15\n"), std::string::npos);
    ToolsOutcome rest = Tools("ranking best --from 20" + Db());
    EXPECT_NE(rest.Output.find("P0 | 11\n"), std::string::npos);
    EXPECT_EQ(rest.Output.find("Ten"), std::string::npos);
}

TEST_F(DbTools, SeasonResetAppliesItsPlanOnceAndKeepsRatingsChangedMeanwhile) {
    struct Account {
        const char* nick;
        int honor;
        int after;
    };
    const Account accounts[] = {{"At1500", 1500, 1500}, {"At1501", 1501, 1500}, {"At2100", 2100, 1500},
                                {"At2101", 2101, 1501}, {"Best3000", 3000, 2400}, {"Playing", 1900, 1777}};
    std::map<std::string, std::string> ids;
    for (const Account& a : accounts) ids[a.nick] = Add(a.nick, a.honor);
    ASSERT_EQ(Tools("ranking set-honor " + ids["Best3000"] + " 2101 --apply" + Db()).Code, 0);
    const std::string plan = home.Path("plan.json");
    ToolsOutcome dry = Tools("ranking season-reset --plan '" + plan + "'" + Db());
    ASSERT_EQ(dry.Code, 0) << dry.Output;
    EXPECT_NE(dry.Output.find("user: 5"), std::string::npos) << dry.Output;
    struct stat st {};
    ASSERT_EQ(::stat(plan.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A match ends between the plan and its application.
    ASSERT_EQ(Tools("ranking set-honor " + ids["Playing"] + " 1777 --apply" + Db()).Code, 0);
    ToolsOutcome applied = Tools("ranking season-reset --apply --plan '" + plan + "'" + Db());
    ASSERT_EQ(applied.Code, 0) << applied.Output;
    EXPECT_NE(applied.Output.find("Written 4, skipped 1"), std::string::npos) << applied.Output;
    EXPECT_NE(applied.Output.find("Skipped " + ids["Playing"]), std::string::npos);
    for (const Account& a : accounts)
        EXPECT_EQ(HonorOf(ids[a.nick]), std::string(a.nick) == "Best3000" ? 1501 : a.after) << a.nick;
    for (const UserData& u : Users())
        if (u.Nick.str() == "Best3000") EXPECT_EQ(u.HigherHonorPoints, 3000);
    const std::string once = Documents();
    ToolsOutcome again = Tools("ranking season-reset --apply --plan '" + plan + "'" + Db());
    EXPECT_EQ(again.Code, 0);
    EXPECT_NE(again.Output.find("Written 0"), std::string::npos) << again.Output;
    EXPECT_EQ(Documents(), once);
    ToolsOutcome elsewhere = Tools("ranking season-reset --apply --plan '" + plan + "' --db '" + home.Path("other") + "'");
    EXPECT_EQ(elsewhere.Code, 1);
    EXPECT_NE(elsewhere.Output.find("the plan is for database Qzv on"), std::string::npos) << elsewhere.Output;
}

// Each nickname's rating and best rating in the ranking store of that folder.
std::map<std::string, std::pair<int, int>> Ratings(const std::string& dir) {
    auto store = engine::docdb::OpenStore(dir, "Qzv");
    auto all = engine::docdb::TypedCollection<UserData>(*(*store)->GetCollection("QzvUsers")).Find(engine::docdb::Filter());
    std::map<std::string, std::pair<int, int>> out;
    for (const UserData& u : *all) out[u.Nick.str()] = {u.HonorPoints, u.HigherHonorPoints};
    return out;
}

TEST(SeasonResetFailure, AStoreFailingMidwayThenASecondApplyEqualsOneCleanApply) {
    engine::test::TempDir clean, failed;
    for (const std::string& dir : {clean.Path(), failed.Path()}) {
        ManageUserDataOnBd store;
        ASSERT_TRUE(store.Open(dir));
        for (int honor : {1400, 1600, 2000, 2500, 3000, 1800})
            ASSERT_TRUE(store.AddNewUserFromOldDb(engine::String("N" + std::to_string(honor)), 0, honor));
        RankingCommand dry;
        dry.Db.Where = dir;
        ASSERT_EQ(SeasonReset(dry, dir + "/plan.json").ExitCode, 0);
    }
    RankingCommand c;
    c.Apply = true;
    c.Db.Where = clean.Path();
    ASSERT_EQ(SeasonReset(c, clean.Path() + "/plan.json").ExitCode, 0);
    const auto once = Ratings(clean.Path());

    c.Db.Where = failed.Path();
    c.Db.Wrap = toolstest::FailAfter(2);
    {
        engine::LogCapture log;
        ToolResult r = SeasonReset(c, failed.Path() + "/plan.json");
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_NE(r.Error.find("the store failed"), std::string::npos) << r.Error;
        EXPECT_TRUE(log.Contains("Written 2 before the failure"));
        EXPECT_FALSE(log.Contains("already reset"));
    }
    EXPECT_NE(Ratings(failed.Path()), once);
    c.Db.Wrap = nullptr;
    ASSERT_EQ(SeasonReset(c, failed.Path() + "/plan.json").ExitCode, 0);
    EXPECT_EQ(Ratings(failed.Path()), once);
}

TEST_F(DbTools, ADescriptorsPasswordIsInNoOutput) {
    const std::string desc = home.Path("ranking.json");
    AssetsCopy::Write(desc, R"({"Url": "mongodb://ops:s3cretPw@127.0.0.1:1/?serverSelectionTimeoutMS=200&connectTimeoutMS=200", "Db": "Qzv"})");
    const std::string other = home.Path("other.json");
    AssetsCopy::Write(other, R"({"Url": "mongodb://ops:s3cretPw@127.0.0.1:1/?serverSelectionTimeoutMS=200", "Db": "Elsewhere"})");
    for (const std::string& args :
         {std::string("ranking exists 5f103eb05cd7c9dd4515e0b9"), std::string("ranking show 5f103eb05cd7c9dd4515e0b9"),
          std::string("ranking best"), std::string("ranking add A 1 --apply"),
          std::string("ranking season-reset --plan '") + home.Path("p.json") + "'", std::string("db smoke-test")}) {
        for (const std::string& d : {desc, other}) {
            ToolsOutcome r = Tools(args + " --db @'" + d + "'");
            EXPECT_EQ(r.Output.find("s3cretPw"), std::string::npos) << args << ": " << r.Output;
            EXPECT_EQ(r.Code, 1) << args << r.Output;
        }
    }
    ToolsOutcome onLine = Tools("ranking best --db 'mongodb://ops:s3cretPw@127.0.0.1:1/'");
    EXPECT_EQ(onLine.Code, 1);
    EXPECT_NE(onLine.Output.find("password in --db"), std::string::npos);
    EXPECT_EQ(onLine.Output.find("s3cretPw"), std::string::npos);
    ToolsOutcome refused = Tools("ranking exists 5f103eb05cd7c9dd4515e0b9 --db @'" + other + "'");
    EXPECT_NE(refused.Output.find("names database \"Elsewhere\""), std::string::npos) << refused.Output;
}

// The legacy list as the tools find it in the data folder.
void WriteLegacyList(const AssetsCopy& home, const std::vector<std::pair<std::string, int>>& users) {
    engine::Paths::SetPersistentDataPath(home.Path("data"));
    DataStore::ServerData = std::make_shared<ServerData>();
    DataStore::ServerData->ServerUsers.Ensure();
    std::uint16_t id = 0;
    for (const auto& [name, rating] : users)
        DataStore::ServerData->ServerUsers.push_back(ServerUser(id++, name, static_cast<std::uint16_t>(rating)));
    ASSERT_TRUE(DataStore::ServerSave());
    DataStore::ServerData.reset();
}

TEST_F(DbTools, TheLegacyListListsTheBestAndPurgesTheUnrated) {
    ToolsOutcome none = Tools("legacy list");
    EXPECT_EQ(none.Code, 1);
    EXPECT_NE(none.Output.find("=== Server Build Data created ==="), std::string::npos);
    EXPECT_NE(none.Output.find("no legacy ranking list"), std::string::npos);

    std::vector<std::pair<std::string, int>> users{{"Zero", 0}};
    for (int i = 0; i < 3500; ++i) users.push_back({"U" + std::to_string(i), 1 + i % 1000});
    WriteLegacyList(home, users);
    ToolsOutcome list = Tools("legacy list");
    ASSERT_EQ(list.Code, 0) << list.Output.substr(0, 300);
    EXPECT_NE(list.Output.find("=== Server Build Data loaded ==="), std::string::npos);
    EXPECT_NE(list.Output.find("U999 :1000\nU1999 :1000\n"), std::string::npos);
    EXPECT_EQ(list.Output.find("Zero :0"), std::string::npos);  // 3000 rows, all better than 0
    EXPECT_EQ(Tools("legacy purge-zero").Code, 0);
    EXPECT_EQ(Tools("legacy purge-zero --apply").Code, 0);
    DataStore::LoadServerData();
    ASSERT_TRUE(DataStore::ServerData);
    EXPECT_EQ(DataStore::ServerData->ServerUsers.size(), 3500u);
    EXPECT_EQ(DataStore::ServerData->ServerUsers[0].UserName.str(), "U0");
    DataStore::ServerData.reset();

    WriteLegacyList(home, {{"B", 5}, {"Nil", 0}, {"A", 9}});
    ToolsOutcome small = Tools("legacy list");
    EXPECT_NE(small.Output.find("A :9\nB :5\nNil :0"), std::string::npos) << small.Output;
}

TEST(TestDb, MigratesUsersFrom100SpacedAndOnlyOnce) {
    engine::test::World w;
    AssetsCopy home;
    ManageUserDataOnBd store;
    ASSERT_TRUE(store.Open(home.Path("db")));
    const std::vector<ServerUser> users{ServerUser(1, "Low", 99), ServerUser(2, "Hundred", 100), ServerUser(3, "High", 2000)};
    auto run = [&] {
        auto& migration = w.Spawn<TestDb>();
        migration.Store = &store;
        migration.Users = users;
        migration.Adding = true;
        migration.MigrateAllDataToServer();
        return &migration;
    };
    TestDb* first = run();
    w.Frame(0.01f);
    EXPECT_EQ(first->Added, 0);  // Low is skipped, but its 0.3 s still pass
    w.Advance(0.3f, 0.01f);
    EXPECT_EQ(first->Added, 1);
    w.Advance(0.3f, 0.01f);
    EXPECT_EQ(first->Added, 2);
    EXPECT_TRUE(first->Adding);
    w.Advance(0.31f, 0.01f);
    EXPECT_TRUE(first->Done);
    EXPECT_FALSE(first->Adding);
    for (const ServerUser& u : {users[1], users[2]}) {
        auto taken = store.ExistPlayerWhitOldId(u.UserName, static_cast<std::int16_t>(u.UserId));
        ASSERT_TRUE(taken);
        EXPECT_TRUE(*taken) << u.UserName.str();
    }
    TestDb* second = run();
    w.Advance(1.f, 0.01f);
    EXPECT_EQ(second->Added, 0);
    EXPECT_EQ(second->Skipped, 2);

    auto& idle = w.Spawn<TestDb>();
    idle.Store = &store;
    idle.Users = users;
    idle.MigrateAllDataToServer();
    w.Frame();
    EXPECT_TRUE(idle.Done);
    EXPECT_FALSE(idle.Adding);
    EXPECT_EQ(idle.Added + idle.Skipped, 0);
}

}  // namespace
