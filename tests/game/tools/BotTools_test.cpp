#include "game/tools/db/BotTools.h"

#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "engine/docdb/Records.h"
#include "engine/docdb/Store.h"
#include "engine/io/Json.h"
#include "game/data/tables/GameData.h"
#include "tests/game/tools/ToolsProcess.h"

namespace {

using engine::docdb::Collection;
using engine::docdb::Document;
using engine::docdb::Filter;

const GameData& Tables() {
    static GameData::LoadResult loaded = GameData::Load(std::string(CV_SOURCE_DIR) + "/assets");
    return *loaded.Data;
}

// Passes every call on and keeps the fields each search asked for.
class RecordingCollection : public Collection {
public:
    explicit RecordingCollection(std::shared_ptr<Collection> inner) : inner_(std::move(inner)) {}
    std::vector<engine::docdb::Fields> Asked;

    const std::string& Name() const override { return inner_->Name(); }
    engine::docdb::Result<std::optional<Document>> FindOne(const Filter& f, const engine::docdb::Fields& fields) override {
        Asked.push_back(fields);
        return inner_->FindOne(f, fields);
    }
    engine::docdb::Result<std::vector<Document>> Find(const Filter& f, const engine::docdb::FindOptions& o,
                                                      const engine::docdb::Fields& fields) override {
        Asked.push_back(fields);
        return inner_->Find(f, o, fields);
    }
    engine::docdb::Result<std::int64_t> Count(const Filter& f) override { return inner_->Count(f); }
    engine::docdb::Result<engine::docdb::ObjectId> InsertOne(const Document& d) override { return inner_->InsertOne(d); }
    engine::docdb::Result<std::vector<engine::docdb::ObjectId>> InsertMany(const std::vector<Document>& d) override {
        return inner_->InsertMany(d);
    }
    engine::docdb::Result<std::optional<Document>> FindOneAndReplace(const Filter& f, const Document& d) override {
        return inner_->FindOneAndReplace(f, d);
    }
    engine::docdb::Result<bool> ReplaceOne(const Filter& f, const Document& d) override { return inner_->ReplaceOne(f, d); }
    engine::docdb::Result<bool> DeleteOne(const Filter& f) override { return inner_->DeleteOne(f); }

private:
    std::shared_ptr<Collection> inner_;
};

// An owned hero as the shipped bots own them, at a level.
HeroUnlocked Owned(std::uint16_t index, std::uint16_t level) {
    HeroUnlocked h = Tables().BotDb().Bots[0].HeroUnlocks[0];
    h.Index = index;
    h.Level = level;
    return h;
}

struct Account {
    std::string Nick;
    int Level;
    int MaxHonor;
    std::vector<HeroUnlocked> Heroes;
    std::vector<std::uint16_t> Team;
};

void Store(Collection& c, const Account& a) {
    UserOnServer u;
    u.Id = engine::docdb::ObjectId::New();
    u.Nick = a.Nick;
    u.UserEmail = a.Nick + "@mail.org";
    u.UserPassWord = "secret";
    u.DataUserOnDb.PlayerGlobalLevel = a.Level;
    u.DataUserOnDb.HonorPoints = static_cast<std::uint16_t>(a.MaxHonor - 5);
    u.DataUserOnDb.MaxHonorPoint = static_cast<std::uint16_t>(a.MaxHonor);
    u.DataUserOnDb.UnlockedHeroes = engine::List<HeroUnlocked>(a.Heroes);
    u.DataUserOnDb.HeroesOnTeams = engine::List<std::uint16_t>(a.Team);
    ASSERT_TRUE(c.InsertOne(engine::docdb::ToDocument(u)));
}

class BotExport : public ::testing::Test {
protected:
    void SetUp() override {
        auto store = engine::docdb::OpenStore(home.Path("db"), "QzvUserData");
        ASSERT_TRUE(store);
        store_ = std::move(store).Value();
        accounts = *store_->GetCollection("GameUsers_copy");
    }
    AssetsCopy home;
    std::unique_ptr<engine::docdb::Store> store_;
    std::shared_ptr<Collection> accounts;
};

TEST_F(BotExport, TurnsTheBestTeamsIntoBotsAndNamesTheAccountsItSkips) {
    engine::test::World w;
    const Account fixture[] = {
        {"Ten", 10, 5000, {Owned(1, 10)}, {1}},
        {"Eleven", 11, 1200, {Owned(2, 11)}, {2}},
        {"Strong", 40, 1800, {Owned(4, 40), Owned(3, 36), Owned(5, 20)}, {3, 5}},
        {"Empty", 20, 1700, {Owned(6, 20)}, {}},
        {"Stranger", 20, 1600, {Owned(6, 20)}, {7}},
        {"Broken", 20, 1500, {Owned(900, 20)}, {900}},
        {"Mid", 35, 1400, {Owned(8, 35)}, {8}},
    };
    for (const Account& a : fixture) Store(*accounts, a);
    RecordingCollection recording(accounts);
    GetAllUserPartyOnDb tool;
    ASSERT_EQ(tool.GetPlayers(recording).ExitCode, 0);
    ASSERT_EQ(recording.Asked.size(), 1u);
    EXPECT_EQ(recording.Asked[0], (engine::docdb::Fields{"Nick", "DataUserOnDb"}));
    ASSERT_EQ(tool.UserOnServer.size(), 6u);  // level 10 is never exported
    EXPECT_EQ(tool.UserOnServer[0].Nick.str(), "Strong");
    tool.SetBotsFromDb(7, Tables().HeroDB(), Tables().PotionsDb().Potions.size());
    ASSERT_EQ(tool.BotDb.Bots.size(), 3u);
    const Bot& strong = tool.BotDb.Bots[0];
    EXPECT_EQ(strong.BotName.str(), "Strong");
    EXPECT_EQ(strong.BotElo, 1795);
    EXPECT_EQ(strong.BotLevel, 36);  // the highest of its team, not of all it owns
    EXPECT_EQ(std::vector<std::uint16_t>(strong.HeroesOnParty.begin(), strong.HeroesOnParty.end()),
              (std::vector<std::uint16_t>{3, 5}));
    EXPECT_EQ(strong.HeroUnlocks[0].Index, 3);
    EXPECT_EQ(strong.HeroUnlocks[1].Level, 20);
    EXPECT_EQ(tool.BotDb.Bots[1].BotName.str(), "Mid");
    EXPECT_EQ(tool.BotDb.Bots[2].BotName.str(), "Eleven");
    for (const char* nick : {"Skipped Empty: its team is empty", "Skipped Stranger: its team names a hero it does not own",
                             "Skipped Broken: bot: bot.HeroesOnParty[0]"})
        EXPECT_TRUE(w.Logged(nick)) << nick;
    tool.SortByPlayerPartyLevel();
    ASSERT_EQ(tool.BotDb_45.Bots.size(), 1u);
    EXPECT_EQ(tool.BotDb_45.Bots[0].BotName.str(), "Strong");
    ASSERT_EQ(tool.BotDb_0_35.Bots.size(), 2u);
    EXPECT_EQ(tool.BotDb_0_35.Bots[0].BotName.str(), "Mid");
}

TEST_F(BotExport, KeepsTheFiveHundredBestInDatabaseOrderAmongEquals) {
    for (int i = 0; i < 503; ++i) Store(*accounts, {"P" + std::to_string(i), 20, i < 3 ? 100 : 900, {Owned(1, 20)}, {1}});
    GetAllUserPartyOnDb tool;
    ASSERT_EQ(tool.GetPlayers(*accounts).ExitCode, 0);
    ASSERT_EQ(tool.UserOnServer.size(), 500u);
    EXPECT_EQ(tool.UserOnServer[0].Nick.str(), "P3");
    EXPECT_EQ(tool.UserOnServer[499].Nick.str(), "P502");
}

TEST_F(BotExport, TheWrittenTablesLoadInTheGame) {
    Store(*accounts, {"Strong", 40, 1800, {Owned(4, 40)}, {4}});
    Store(*accounts, {"Mid", 30, 1400, {Owned(8, 30)}, {8}});
    store_.reset();
    AssetsCopy assets;
    const std::string table = assets.Path("tables/Bots.json");
    const std::string db = " --db '" + home.Path("db") + "'";
    ToolsOutcome dry = RunTools(home, "bots export --out '" + table + "'" + db);
    EXPECT_EQ(dry.Code, 0) << dry.Output;
    ToolsOutcome r = RunTools(home, "bots export --apply --seed 3 --out '" + table + "'" + db);
    ASSERT_EQ(r.Code, 0) << r.Output;
    EXPECT_NE(r.Output.find("already holds 15 bots"), std::string::npos) << r.Output;
    GameData::LoadResult loaded = GameData::Load(assets.Root());
    ASSERT_TRUE(loaded.Data) << loaded.Error;
    EXPECT_EQ(loaded.Data->BotDb().Bots.size(), 17u);
    EXPECT_EQ(loaded.Data->BotDb().Bots[15].BotName.str(), "Strong");
    ToolsOutcome split = RunTools(home, "bots split '" + table + "' --apply --low '" + home.Path("low.json") + "' --high '" +
                                            home.Path("high.json") + "'");
    ASSERT_EQ(split.Code, 0) << split.Output;
    BotDb high;
    engine::json::JsonError err;
    ASSERT_TRUE(engine::json::LoadJsonFile(home.Path("high.json"), high, err)) << err.ToString();
    for (const Bot& b : high.Bots) EXPECT_GE(b.BotLevel, 36);
}

}  // namespace
