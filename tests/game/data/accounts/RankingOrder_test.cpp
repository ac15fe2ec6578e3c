// The rank and the best-players pages answered through the indexes must be exactly those of
// reading every account and sorting it by rating, highest first, with a stable sort over the
// collection's order.

#include <algorithm>
#include <random>

#include "engine/docdb/TypedCollection.h"
#include "tests/game/data/accounts/RankingStoreFixture.h"

namespace ranking_test {
namespace {

using engine::docdb::Filter;
using engine::docdb::ObjectId;

// One scenario: accounts created in order, then rating writes by account index.
struct Population {
    const char* Name;
    std::vector<int> Ratings;                  // one account each, created in this order
    std::vector<std::pair<int, int>> Updates;  // (account, new rating), written afterwards in order
};

// The scenarios both tests draw on. PagesAtTheEndOfTheListAndTheUnlisted takes index 5, so a new
// one belongs after the 45 listed accounts. In the third, account 0 goes up to 1300 and back to
// 1000 and must stand before account 1 again; with the other writes the final order is 3, 0, 1, 2.
std::vector<Population> Populations() {
    std::vector<Population> out = {
        {"new accounts all at zero", {0, 0, 0, 0, 0}, {}},
        {"equal ratings keep creation order", {1200, 1500, 1200, 900, 1200, 1500, 0, 1200}, {}},
        {"a rating write keeps the account's place among equals",
         {1000, 1000, 1000, 1000},
         {{0, 1300}, {0, 1000}, {2, 999}, {3, 1300}}},
        {"1000 is listed and 999 is not", {999, 1000, 999, 1000, 1001, 0}, {}},
        {"a new account ranks behind every higher one", {1500, 0, 700, 1200}, {{1, 0}}},
    };
    Population many{"45 listed accounts and 5 below", {}, {}};
    // Ratings from 1000 to 1012 in a scattered order. With 45 accounts on 13 values there are many
    // ties, and all of them are high enough to be listed.
    for (int i = 0; i < 45; ++i) many.Ratings.push_back(1000 + (i * 7) % 13);
    for (int i = 0; i < 5; ++i) many.Ratings.push_back(500 + i);
    out.push_back(many);

    Population random{"random ratings with many ties, then random writes", {}, {}};
    // The fixed seed lets a failure be repeated.
    std::mt19937 rng(7);
    // Values listed twice are drawn twice as often, which makes more ties. 999, 1000 and 1001
    // surround the listing limit, and 65535 is the highest rating that fits 16 bits.
    const int values[] = {0, 0, 999, 1000, 1000, 1001, 1200, 1500, 65535};
    for (int i = 0; i < 120; ++i) random.Ratings.push_back(values[rng() % std::size(values)]);
    for (int i = 0; i < 80; ++i) random.Updates.emplace_back(rng() % 120, values[rng() % std::size(values)]);
    out.push_back(random);
    return out;
}

// Compares the answers of ranking_ with a reference worked out from users_, the same collection
// read directly, so an error in the indexes cannot hide in both.
class RankingOrder : public StoreFixture {
protected:
    // The reference: every matching account in the collection's order, stably sorted.
    std::vector<UserData> ReadAndSort(const Filter& filter) {
        auto all = engine::docdb::TypedCollection<UserData>(users_).Find(filter);
        EXPECT_TRUE(all.Ok()) << all.Err().ToString();
        std::vector<UserData> sorted = all.Ok() ? *all : std::vector<UserData>();
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const UserData& a, const UserData& b) { return a.HonorPoints > b.HonorPoints; });
        return sorted;
    }

    static std::vector<std::string> Ids(const std::vector<UserData>& users) {
        std::vector<std::string> out;
        for (const auto& u : users) out.push_back(u.Id.ToHex());
        return out;
    }

    // An account's index in the sorted reference is its expected position and also its expected
    // rank, both counted from 0. The check reads every account and asks for a page from every row,
    // so populations should stay small.
    void ExpectSameAsReadingEverything() {
        std::vector<UserData> everyone = ReadAndSort(Filter::All());
        for (std::size_t i = 0; i < everyone.size(); ++i) {
            auto position = ranking_->GetPlayerPositionById(everyone[i].Id.ToHex());
            ASSERT_TRUE(position.Ok()) << position.Err().ToString();
            ASSERT_TRUE(position->has_value());
            EXPECT_EQ(**position, static_cast<std::int64_t>(i)) << everyone[i].Nick.str();
            auto rank = ranking_->GetPlayerRankById(everyone[i].Id.ToHex());
            ASSERT_TRUE(rank.Ok());
            EXPECT_EQ(*rank, i);
        }
        std::vector<UserData> listed = ReadAndSort(Filter().Gte("HonorPoints", ManageUserDataOnBd::ListedFrom));
        // Despite its name, page is a starting row, so neighbouring pages overlap. The loop runs
        // two rows past the last listed account to cover empty answers.
        for (std::size_t page = 0; page <= listed.size() + 1; ++page) {
            auto best = ranking_->GetBestPlayers(static_cast<int>(page));
            ASSERT_TRUE(best.Ok()) << best.Err().ToString();
            // Both ends are clamped to the list, so a start beyond it gives an empty range and not
            // an invalid iterator.
            std::vector<UserData> want(listed.begin() + std::min(page, listed.size()),
                                       listed.begin() + std::min(page + ManageUserDataOnBd::PageRows, listed.size()));
            // The ids come first because a wrong order is easier to read from them than from whole
            // accounts.
            EXPECT_EQ(Ids(*best), Ids(want)) << "from row " << page;
            EXPECT_EQ(*best, want) << "from row " << page;
        }
    }

    // Stops at the first account that cannot be created and returns the ids so far, so a caller
    // can compare their number with the ratings.
    std::vector<ObjectId> Create(const Population& p) {
        std::vector<ObjectId> ids;
        for (std::size_t i = 0; i < p.Ratings.size(); ++i) {
            auto user = ranking_->AddNewUser("player" + std::to_string(i), -1);
            EXPECT_TRUE(user.Ok()) << user.Err().ToString();
            if (!user.Ok()) return ids;
            ids.push_back(user->Id);
            // A new account already has rating 0. Leaving out the write keeps accounts in the mix
            // that were never rated at all.
            if (p.Ratings[i] != 0) Write(user->Id, p.Ratings[i]);
        }
        return ids;
    }

    // Goes through UpdateHonorPointsById and not the collection, because the order elements have
    // to follow the new rating.
    void Write(const ObjectId& id, int rating) {
        auto r = ranking_->UpdateHonorPointsById(id.ToHex(), static_cast<std::uint16_t>(rating));
        EXPECT_TRUE(r.Ok()) << r.Err().ToString();
    }
};

TEST_P(RankingOrder, RankAndPagesEqualReadingEveryAccountAndSorting) {
    for (const Population& p : Populations()) {
        SCOPED_TRACE(p.Name);
        // A new database for each population, since accounts left over from the previous one would
        // shift all ranks.
        Fresh();
        std::vector<ObjectId> ids = Create(p);
        ASSERT_EQ(ids.size(), p.Ratings.size());
        for (auto [account, rating] : p.Updates) Write(ids[static_cast<std::size_t>(account)], rating);
        ExpectSameAsReadingEverything();
    }
}

TEST_P(RankingOrder, PagesAtTheEndOfTheListAndTheUnlisted) {
    Population p = Populations()[5];  // 45 listed, 5 below
    std::vector<ObjectId> ids = Create(p);
    struct Case {
        int Row;
        std::size_t Rows;
    };
    // A page holds at most 20 rows. From row 40 only 45 - 40 = 5 are left, and a start at or after
    // row 45 gives an empty page, not an error.
    for (Case c : {Case{0, 20}, Case{20, 20}, Case{40, 5}, Case{44, 1}, Case{45, 0}, Case{60, 0}, Case{65535, 0}}) {
        auto best = ranking_->GetBestPlayers(c.Row);
        ASSERT_TRUE(best.Ok());
        EXPECT_EQ(best->size(), c.Rows) << "from row " << c.Row;
    }
    // The five below 1000 are ranked behind the listed ones but on no page.
    for (std::size_t i = 45; i < 50; ++i) {
        auto rank = ranking_->GetPlayerRankById(ids[i].ToHex());
        ASSERT_TRUE(rank.Ok());
        // These five were created with ratings 500 to 504, so the last one ranks first among them:
        // account 49 has rank 45 and account 45 has rank 49.
        EXPECT_EQ(*rank, 45 + (49 - i)) << i;
    }
    // A negative row is an error, unlike a row past the end.
    EXPECT_FALSE(ranking_->GetBestPlayers(-1).Ok());
}

// Accounts stored without the order elements (by an older version, or by hand) are numbered in
// the collection's order before any answer, also when newer accounts follow them.
TEST_P(RankingOrder, AccountsWrittenFromOutsideTakeTheirPlaceInTheCollectionsOrder) {
    // Inserts straight into the collection, past ranking_, so nothing assigns the account its
    // place in the order.
    auto outside = [&](const char* nick, int rating) {
        UserData u;
        u.Nick = nick;
        u.OldId = -1;
        u.HonorPoints = rating;
        u.HigherHonorPoints = rating;
        auto id = users_->InsertOne(engine::docdb::ToDocument(u));
        ASSERT_TRUE(id.Ok()) << id.Err().ToString();
    };
    outside("first", 1200);
    outside("second", 0);
    auto mine = ranking_->AddNewUser("mine", -1);
    ASSERT_TRUE(mine.Ok());
    outside("third", 1200);
    // This account reaches 1200 only after the third was stored with it. Its place among equals
    // must still follow the collection's order and not the time of the write.
    Write(mine->Id, 1200);
    outside("fourth", 1200);
    ExpectSameAsReadingEverything();
    auto stored = users_->Find(Filter::All());
    ASSERT_TRUE(stored.Ok());
    // Answering also stores the numbering: afterwards the accounts written from outside have a
    // RankKey too.
    for (const auto& doc : *stored) EXPECT_TRUE(doc.Has("RankKey")) << doc.ToJson();
}

INSTANTIATE_TEST_SUITE_P(Backends, RankingOrder, ::testing::Values("sqlite", "mongodb"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace ranking_test
