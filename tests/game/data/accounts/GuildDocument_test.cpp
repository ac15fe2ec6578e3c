/*
 * Checks the three forms a guild record takes: the database document, the JSON of local files and
 * the text that holds its conquest time. Claimed supplies a filled record, and a default GuildData
 * serves as the opposite case, where absent values must stay absent. The first tests convert in
 * memory only. The last one writes both records to a real store through TypedCollection and
 * compares what comes back, once for each backend.
 */
#include <gtest/gtest.h>

#include "engine/docdb/Records.h"
#include "engine/docdb/TypedCollection.h"
#include "engine/io/Json.h"
#include "game/data/records/GuildData.h"
#include "tests/game/data/accounts/RankingStoreFixture.h"

namespace ranking_test {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::docdb::ElementType;
using engine::docdb::Filter;
using engine::docdb::ObjectId;

// A record with the values that are easiest to lose on the way: a negative reward, a winner listed
// twice, and two defenders of which only the first has gems. Id is left empty, so a test that
// needs a key must set one or insert the record.
GuildData Claimed() {
    GuildData g;
    g.GuildId = 12;
    g.GuildTeamRequirements = 2;
    g.GuildPlayersByTeamRequirements = 3;
    g.GuildRank = 1;
    g.CoinsRewards = 300;
    g.DiamondsRewards = -2;
    g.CurrentPlayerNick = "Ana";
    g.CurrentPlayerDbId = ObjectId::New().ToHex();
    g.WinTimes = 2;
    g.Battles = 5;
    HeroUnlocked hero(4, 12, 1, 0, 3, 2, 0, -1, 0, -1, 0, 5, 1);
    hero.GemsEquipped = {7, 9};
    g.CurrentHeroDefenders = {hero, HeroUnlocked(5, 1, 0, 0, 0, -1, 0, -1, 0, -1, 0, -1, 0)};
    g.PlayersWinnerList = {"a", "a"};
    g.SetConquestTime(DateTime(2024, 7, 3, 14, 5, 9, DateTimeKind::Local));
    return g;
}

TEST(GuildDocument, ElementsAreTheFieldNamesWithThirtyTwoBitNumbersAndEmbeddedDefenders) {
    GuildData g = Claimed();
    g.Id = ObjectId::New();
    auto doc = engine::docdb::ToDocument(g);
    // The expected elements in their stored order. The loop compares by position, so moving a
    // field in the record's description fails here just as renaming it does.
    const std::vector<std::pair<std::string, ElementType>> form = {
        {"_id", ElementType::ObjectId},
        {"GuildId", ElementType::Int32},
        {"GuildTeamRequirements", ElementType::Int32},
        {"GuildPlayersByTeamRequirements", ElementType::Int32},
        {"GuildRank", ElementType::Int32},
        {"CoinsRewards", ElementType::Int32},
        {"DiamondsRewards", ElementType::Int32},
        {"CurrentPlayerNick", ElementType::String},
        {"CurrentPlayerDbId", ElementType::String},
        {"WinTimes", ElementType::Int32},
        {"Battles", ElementType::Int32},
        {"CurrentHeroDefenders", ElementType::Array},
        {"PlayersWinnerList", ElementType::Array},
        {"ConquestTimeDate", ElementType::String},
    };
    // An assertion that stops the test, because the loop below indexes Keys() by the length of
    // this table.
    ASSERT_EQ(doc.Keys().size(), form.size()) << doc.ToJson();
    for (std::size_t i = 0; i < form.size(); ++i) {
        EXPECT_EQ(doc.Keys()[i], form[i].first);
        EXPECT_EQ(doc.TypeOf(form[i].first), form[i].second) << form[i].first;
    }
    auto defenders = doc.Get("CurrentHeroDefenders")->Array()->Values();
    ASSERT_EQ(defenders.size(), 2u);
    const auto& first = *defenders[0].Document();
    EXPECT_EQ(first.Keys().front(), "Index");
    EXPECT_EQ(first.Keys().back(), "GemsEquipped");
    EXPECT_EQ(first.TypeOf("Training"), ElementType::Bool);
    EXPECT_EQ(first.TypeOf("SkillsPoints"), ElementType::Int32);
    EXPECT_EQ(first.Get("GemsEquipped")->Array()->Values(), (std::vector<engine::docdb::Value>{7, 9}));
    EXPECT_EQ(*doc.Get("ConquestTimeDate")->String(), "07/03/2024 14:05:09");

    // A new record: numbers 0, texts and lists absent, and no key until it is stored.
    auto fresh = engine::docdb::ToDocument(GuildData{});
    // An empty id is left out altogether, while absent texts and lists are written as Null
    // elements.
    EXPECT_FALSE(fresh.Has("_id"));
    EXPECT_EQ(fresh.TypeOf("CurrentPlayerNick"), ElementType::Null);
    EXPECT_EQ(fresh.TypeOf("CurrentHeroDefenders"), ElementType::Null);
    EXPECT_EQ(*fresh.Get("WinTimes")->Int32(), 0);
}

TEST(GuildDocument, ConquestTimeTextReadsBackAsTheSameMoment) {
    GuildData g;
    EXPECT_FALSE(g.ConquestTime().has_value());
    g.SetConquestTime(DateTime(2024, 7, 3, 14, 5, 9, DateTimeKind::Local));
    EXPECT_EQ(g.ConquestTimeDate, "07/03/2024 14:05:09");
    auto back = g.ConquestTime();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, DateTime(2024, 7, 3, 14, 5, 9));
    // The text carries no time zone. 14:05:09 set as Local comes back as 14:05:09 marked Utc: the
    // digits stay and nothing is shifted.
    EXPECT_EQ(back->Kind(), DateTimeKind::Utc);
    // Year first, a form without leading zeros and with PM, and a well-formed text for a day that
    // does not exist. Each gives no value instead of an exception or a rolled-over date.
    for (const char* bad : {"2024-07-03 14:05:09", "7/3/2024 2:05:09 PM", "02/30/2024 00:00:00"}) {
        g.ConquestTimeDate = bad;
        EXPECT_FALSE(g.ConquestTime().has_value()) << bad;
    }
}

TEST(GuildDocument, LocalFilesKeepTheKeyAndReadOlderFilesWithoutIt) {
    GuildData g = Claimed();
    g.Id = ObjectId::New();
    nlohmann::json j = engine::json::ToJson(g);
    // In JSON the key is called Id and is a hex text, unlike the _id element of the document.
    EXPECT_EQ(j["Id"], g.Id.ToHex());
    GuildData back;
    engine::json::JsonError err;
    ASSERT_TRUE(engine::json::FromJson(j, back, err)) << err.ToString();
    EXPECT_EQ(back, g);

    // A missing key is accepted and reads as an empty id, but a key that is present and malformed
    // fails the whole read, with an error that names the field.
    j.erase("Id");
    GuildData older;
    ASSERT_TRUE(engine::json::FromJson(j, older, err)) << err.ToString();
    EXPECT_TRUE(older.Id.IsEmpty());

    j["Id"] = "not an id";
    EXPECT_FALSE(engine::json::FromJson(j, older, err));
    EXPECT_NE(err.ToString().find("Id"), std::string::npos) << err.ToString();
}

using GuildStore = StoreFixture;

TEST_P(GuildStore, AGuildIsStoredWithANewKeyAndReadBackWhole) {
    // A second database beside the ranking one that SetUp opened; the fixture records its name so
    // that it can be dropped afterwards.
    auto store = OpenDatabase(GuildData::DatabaseName);
    ASSERT_TRUE(store);
    auto guilds = store->GetCollection(GuildData::CollectionName);
    ASSERT_TRUE(guilds.Ok());
    engine::docdb::TypedCollection<GuildData> typed(*guilds);

    GuildData g = Claimed();
    // InsertOne also writes the new key back into g, which is why g can be compared whole with the
    // stored record further down.
    auto id = typed.InsertOne(g);
    ASSERT_TRUE(id.Ok()) << id.Err().ToString();
    EXPECT_FALSE(g.Id.IsEmpty());
    EXPECT_EQ(g.Id, *id);
    GuildData empty;
    ASSERT_TRUE(typed.InsertOne(empty).Ok());

    auto back = typed.FindOne(Filter().Eq("GuildId", 12));
    ASSERT_TRUE(back.Ok() && back->has_value());
    EXPECT_EQ(**back, g);
    auto fresh = typed.FindOne(Filter::ById(empty.Id));
    ASSERT_TRUE(fresh.Ok() && fresh->has_value());
    EXPECT_EQ(**fresh, empty);
    // A null list must come back as null and not as an empty list.
    EXPECT_TRUE((*fresh)->PlayersWinnerList.IsNull());
}

INSTANTIATE_TEST_SUITE_P(Backends, GuildStore, ::testing::Values("sqlite", "mongodb"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace ranking_test
