// The guild store on every backend: the embedded database in a temporary folder, and a MongoDB
// server when CINDERVAULT_TEST_MONGODB_URI names one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/docdb/Filter.h"
#include "engine/docdb/TypedCollection.h"
#include "game/data/tables/GameData.h"
#include "game/modes/ManageGuildWarData.h"
#include "tests/game/data/accounts/RankingStoreFixture.h"

namespace {

using engine::docdb::ErrorCode;
using engine::docdb::Filter;
using engine::docdb::ObjectId;

// Ana is the challenger throughout and Bo the holder of the seeded guilds.
const std::string kAna = "65f000000000000000000a1a";
const std::string kBo = "65f000000000000000000b0b";

// The indices run on from `firstHero`, so lists with different starts are unequal. That is how a
// test sees whose defenders are stored: the seeded guild has 3 to 8, the successful claim 10 to
// 15.
engine::List<HeroUnlocked> Defenders(std::size_t count, std::uint16_t firstHero = 0) {
    engine::List<HeroUnlocked> list = engine::List<HeroUnlocked>::Empty();
    for (std::size_t i = 0; i < count; ++i) {
        HeroUnlocked hero;
        hero.Index = static_cast<std::uint16_t>(firstHero + i);
        hero.Level = 7;
        list.Add(hero);
    }
    return list;
}

class GuildWarStore : public ranking_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // A skip inside the base set-up returns only from that function. Without this check the
        // rest would run against a backend that isn't there.
        if (IsSkipped()) return;
        std::string error;
        ASSERT_TRUE(GameData::LoadAtStartUp(error)) << error;
        db_ = OpenDatabase(ManageGuildWarData::DatabaseName);
        ASSERT_TRUE(db_);
        guilds_ = &world_.Spawn<ManageGuildWarData>();
        auto opened = guilds_->Open(db_);
        ASSERT_TRUE(opened.Ok()) << opened.Err().ToString();
        auto raw = db_->GetCollection(ManageGuildWarData::CollectionName);
        ASSERT_TRUE(raw.Ok());
        // A second way into the same collection, past the class under test. Guilds are seeded and
        // read back through it, so a fault in the store's own reading or writing can't hide
        // itself.
        raw_.emplace(*raw);
    }

    // An operator's guild: two teams of three, rank 1, held by Bo.
    GuildData Seed(std::int16_t guildId, std::int16_t rank = 1, int anaWins = 0) {
        GuildData g;
        g.GuildId = guildId;
        g.GuildTeamRequirements = 2;
        g.GuildPlayersByTeamRequirements = 3;
        g.GuildRank = rank;
        g.CoinsRewards = 250;
        g.DiamondsRewards = 4;
        g.CurrentPlayerNick = "Bo";
        g.CurrentPlayerDbId = kBo;
        // Kept equal to Ana's entries in the winners' list, as the store itself raises both
        // together.
        g.WinTimes = static_cast<std::int16_t>(anaWins);
        g.Battles = 30;
        g.CurrentHeroDefenders = Defenders(6, 3);
        g.PlayersWinnerList = engine::List<std::string>::Empty();
        for (int i = 0; i < anaWins; ++i) g.PlayersWinnerList.Add(kAna);
        // Bo's own entry makes the list one longer than Ana's wins. At 19 wins it has 20 entries,
        // and a claim must still be refused.
        g.PlayersWinnerList.Add(kBo);
        // An old, fixed date, so a new conquest time is easy to tell from it.
        g.SetConquestTime(engine::DateTime(2024, 1, 2, 3, 4, 5, engine::DateTimeKind::Local));
        EXPECT_TRUE(raw_->InsertOne(g).Ok());
        return g;
    }

    GuildData Stored(std::int16_t guildId) {
        auto g = raw_->FindOne(Filter().Eq("GuildId", static_cast<std::int32_t>(guildId)));
        EXPECT_TRUE(g.Ok() && g->has_value());
        // The first star opens the result and the second the optional inside it. If either is
        // empty the expectation has already failed, and a blank guild is returned so that nothing
        // empty is dereferenced.
        return g.Ok() && g->has_value() ? **g : GuildData{};
    }

    std::shared_ptr<engine::docdb::Store> db_;
    ManageGuildWarData* guilds_ = nullptr;
    std::optional<engine::docdb::TypedCollection<GuildData>> raw_;
};

TEST_P(GuildWarStore, ARankListsItsGuildsInTheCollectionsOrderAndAnEmptyRankNothing) {
    // Inserted as 30, 10, 20, so the expected 30 before 20 can't come from sorting by id.
    Seed(30, 1);
    Seed(10, 0);
    Seed(20, 1);
    auto rank1 = guilds_->GetCurrentGuildsData(1);
    ASSERT_TRUE(rank1.Ok()) << rank1.Err().ToString();
    ASSERT_EQ(rank1->size(), 2u);
    EXPECT_EQ((*rank1)[0].GuildId, 30);
    EXPECT_EQ((*rank1)[1].GuildId, 20);
    EXPECT_EQ((*rank1)[0], Stored(30));
    auto rank2 = guilds_->GetCurrentGuildsData(2);
    ASSERT_TRUE(rank2.Ok());
    // A rank without guilds is a successful, empty answer and not an error.
    EXPECT_TRUE(rank2->empty());
}

TEST_P(GuildWarStore, AClaimNeedsTwentyWinsResetsTheGuildKeepsItsTermsAndCannotBeRepeated) {
    Seed(5, 1, 19);
    const GuildData before = Stored(5);
    auto at19 = guilds_->UpdateGuild(5, "Ana", kAna, Defenders(6));
    ASSERT_TRUE(at19.Ok()) << at19.Err().ToString();
    // A refused claim is still a successful call. The answer false carries the refusal, and an
    // error is left for a store that fails.
    EXPECT_FALSE(*at19);
    EXPECT_EQ(Stored(5), before);

    // Counting the holder's defeat adds the twentieth win, 19 + 1, and the same claim is now
    // accepted.
    ASSERT_TRUE(guilds_->UpdateGuildCombatCountLost(5, kAna).Ok());
    // The clock is fixed before the claim, so the stored conquest time can be compared to the
    // second.
    engine::Clock::SetForTesting(engine::DateTime(2025, 3, 7, 18, 5, 9, engine::DateTimeKind::Local));
    auto at20 = guilds_->UpdateGuild(5, "Ana", kAna, Defenders(6, 10));
    ASSERT_TRUE(at20.Ok()) << at20.Err().ToString();
    EXPECT_TRUE(*at20);
    const GuildData after = Stored(5);
    EXPECT_EQ(after.CurrentPlayerNick.str(), "Ana");
    EXPECT_EQ(after.CurrentPlayerDbId.str(), kAna);
    EXPECT_EQ(after.WinTimes, 0);
    EXPECT_EQ(after.Battles, 0);
    EXPECT_TRUE(after.PlayersWinnerList.empty());
    EXPECT_EQ(after.CurrentHeroDefenders, Defenders(6, 10));
    EXPECT_EQ(after.ConquestTimeDate.str(), "03/07/2025 18:05:09");
    // From here on the guild's identity and terms are compared with the record read before the
    // claim: only the holder, the counts, the defenders and the date may change.
    EXPECT_EQ(after.Id, before.Id);
    EXPECT_EQ(after.GuildId, before.GuildId);
    EXPECT_EQ(after.GuildRank, before.GuildRank);
    EXPECT_EQ(after.GuildTeamRequirements, before.GuildTeamRequirements);
    EXPECT_EQ(after.GuildPlayersByTeamRequirements, before.GuildPlayersByTeamRequirements);
    EXPECT_EQ(after.CoinsRewards, before.CoinsRewards);
    EXPECT_EQ(after.DiamondsRewards, before.DiamondsRewards);

    // The claim emptied the winners' list, so Ana is back at zero wins and the repeat fails on the
    // same rule as the first try.
    auto again = guilds_->UpdateGuild(5, "Ana", kAna, Defenders(6));
    ASSERT_TRUE(again.Ok());
    EXPECT_FALSE(*again);
    EXPECT_EQ(Stored(5), after);
}

TEST_P(GuildWarStore, AClaimWithTheWrongNumberOfDefendersOrNoSuchGuildStoresNothing) {
    // 25 wins are more than enough, so only the number of defenders can be the reason for a
    // refusal. Two teams of three need exactly 6: 5 and 7 miss by one, 3 and 9 by a whole team.
    Seed(5, 1, 25);
    const GuildData before = Stored(5);
    for (std::size_t count : {3u, 5u, 7u, 9u}) {
        auto claimed = guilds_->UpdateGuild(5, "Ana", kAna, Defenders(count));
        ASSERT_TRUE(claimed.Ok()) << count;
        EXPECT_FALSE(*claimed) << count;
    }
    auto unknown = guilds_->UpdateGuild(6, "Ana", kAna, Defenders(6));
    ASSERT_TRUE(unknown.Ok());
    EXPECT_FALSE(*unknown);
    EXPECT_EQ(Stored(5), before);
}

TEST_P(GuildWarStore, CountsRaiseBattlesAndWinsAndAnUnknownGuildIsNoAttack) {
    Seed(5);
    auto counted = guilds_->UpdateGuildCombatCount(5);
    ASSERT_TRUE(counted.Ok());
    EXPECT_TRUE(*counted);
    ASSERT_TRUE(guilds_->UpdateGuildCombatCountLost(5, kAna).Ok());
    ASSERT_TRUE(guilds_->UpdateGuildCombatCountLost(5, kAna).Ok());
    const GuildData g = Stored(5);
    // Only the attack count raises the battles, 30 + 1. The two defeats recorded afterwards leave
    // them alone and add one win and one list entry each.
    EXPECT_EQ(g.Battles, 31);
    EXPECT_EQ(g.WinTimes, 2);
    EXPECT_EQ(std::count(g.PlayersWinnerList.begin(), g.PlayersWinnerList.end(), kAna), 2);

    auto none = guilds_->UpdateGuildCombatCount(77);
    ASSERT_TRUE(none.Ok());
    EXPECT_FALSE(*none);
    auto lost = guilds_->UpdateGuildCombatCountLost(77, kAna);
    ASSERT_FALSE(lost.Ok());
    // The two counts answer an unknown guild differently: the attack gives false, the defeat an
    // error.
    EXPECT_EQ(lost.Err().Code, ErrorCode::NotFound);
}

TEST_P(GuildWarStore, TwoGuildsWithOneIdAreNeverWritten) {
    Seed(5, 1, 20);
    Seed(5, 1, 20);
    // Reads the whole collection, because `Stored` returns just one of the two guilds and would
    // miss a change to the other.
    const auto before = raw_->Find(Filter());
    ASSERT_TRUE(before.Ok());
    auto counted = guilds_->UpdateGuildCombatCount(5);
    ASSERT_TRUE(counted.Ok());
    EXPECT_FALSE(*counted);
    EXPECT_EQ(guilds_->UpdateGuildCombatCountLost(5, kAna).Err().Code, ErrorCode::MultipleMatches);
    auto claimed = guilds_->UpdateGuild(5, "Ana", kAna, Defenders(6));
    ASSERT_TRUE(claimed.Ok());
    // Each of the two has the 20 wins a claim needs, so it is the doubled id that stops it.
    EXPECT_FALSE(*claimed);
    EXPECT_EQ(*raw_->Find(Filter()), *before);
}

TEST_P(GuildWarStore, EachRecordedAttackPaysForOneReportedWinAndOutlivesTheStore) {
    ASSERT_TRUE(guilds_->RecordGuildAttack(5, kAna).Ok());
    ASSERT_TRUE(guilds_->RecordGuildAttack(5, kAna).Ok());
    ASSERT_TRUE(guilds_->RecordGuildAttack(6, kBo).Ok());

    // A restarted server opens the same database.
    auto& restarted = world_.Spawn<ManageGuildWarData>();
    ASSERT_TRUE(restarted.Open(db_).Ok());
    // The uses run in order and a successful one consumes a record. Ana's two attacks on guild 5
    // pay twice and the third try fails. The tries with the wrong account or the wrong guild
    // consume nothing.
    struct Use {
        std::int16_t guild;
        const std::string& account;
        bool expected;
    } const uses[] = {{5, kBo, false}, {5, kAna, true}, {6, kAna, false}, {5, kAna, true}, {5, kAna, false},
                      {6, kBo, true}};
    for (const Use& u : uses) {
        auto used = restarted.UseGuildAttack(u.guild, u.account);
        ASSERT_TRUE(used.Ok()) << used.Err().ToString();
        EXPECT_EQ(*used, u.expected) << u.guild << " " << u.account;
    }
}

TEST_P(GuildWarStore, TheTestGuildIsStoredAndFoundByItsRecordId) {
    engine::Clock::SetForTesting(engine::DateTime(2025, 12, 1, 9, 0, 0, engine::DateTimeKind::Local));
    auto added = guilds_->AddNewGuild(kAna, Defenders(2));
    ASSERT_TRUE(added.Ok()) << added.Err().ToString();
    EXPECT_FALSE(added->Id.IsEmpty());
    auto back = guilds_->GetGuildById(added->Id.ToHex());
    ASSERT_TRUE(back.Ok() && back->has_value());
    EXPECT_EQ(**back, *added);
    EXPECT_EQ((*back)->CurrentPlayerNick.str(), "Test");
    EXPECT_EQ((*back)->CurrentPlayerDbId.str(), kAna);
    EXPECT_EQ((*back)->ConquestTimeDate.str(), "12/01/2025 09:00:00");
    // This guild has no number of its own, so the record id is what finds it again.
    EXPECT_EQ((*back)->GuildId, 0);
    EXPECT_TRUE(guilds_->ExistGuild(added->Id.ToHex()));

    const std::string other = ObjectId::New().ToHex();
    EXPECT_FALSE(guilds_->ExistGuild(other));
    auto none = guilds_->GetGuildById(other);
    ASSERT_TRUE(none.Ok());
    EXPECT_FALSE(none->has_value());
    EXPECT_FALSE(guilds_->ExistGuild("not an id"));
    // A malformed id is an error here but simply false from `ExistGuild`, whose plain bool can't
    // carry one.
    EXPECT_EQ(guilds_->GetGuildById("not an id").Err().Code, ErrorCode::InvalidId);
}

INSTANTIATE_TEST_SUITE_P(Backends, GuildWarStore, ::testing::Values("embedded", "mongodb"));

TEST(GuildWarStoreFailure, AStoreThatCannotOpenAnswersErrorsNeverNoGuild) {
    engine::test::World world;
    engine::docdb::test::TempFolder folder;
    // An ordinary file stands where the store would need a folder, so nothing can be created
    // beneath it.
    const std::string blocked = folder / "file";
    { std::FILE* f = std::fopen(blocked.c_str(), "w"); ASSERT_TRUE(f); std::fclose(f); }
    auto& store = world.Spawn<ManageGuildWarData>();
    ASSERT_FALSE(store.Open(blocked + "/inside").Ok());
    // The errors matter more than the missing data: an empty list or a false here would look like
    // a rank without guilds or an unknown guild.
    EXPECT_FALSE(store.GetCurrentGuildsData(0).Ok());
    EXPECT_FALSE(store.UpdateGuildCombatCount(1).Ok());
    EXPECT_FALSE(store.UpdateGuildCombatCountLost(1, kAna).Ok());
    EXPECT_FALSE(store.RecordGuildAttack(1, kAna).Ok());
    EXPECT_FALSE(store.UseGuildAttack(1, kAna).Ok());
    EXPECT_FALSE(store.UpdateGuild(1, "Ana", kAna, Defenders(3)).Ok());
    EXPECT_FALSE(store.ExistGuild(ObjectId::New().ToHex()));
}

}  // namespace
