// The legacy local ranking list.

#include "game/data/records/ServerData.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Using the returned id as a position works because the list starts empty and nothing is removed:
// id and position are then the same.
ServerData WithRatings(std::initializer_list<std::pair<const char*, int>> rows) {
    ServerData s;
    for (auto [name, rating] : rows) {
        std::int16_t id = s.AddNewUser(name);
        s.ServerUsers[static_cast<std::size_t>(id)].UserRating = static_cast<std::uint16_t>(rating);
    }
    return s;
}

std::vector<std::string> Names(const std::vector<ServerUser*>& rows) {
    std::vector<std::string> names;
    for (const ServerUser* r : rows) names.push_back(r->UserName);
    return names;
}

TEST(ServerData, NewRowsTakeTheRowCountAsId) {
    ServerData s;
    EXPECT_EQ(s.AddNewUser("a"), 0);
    EXPECT_EQ(s.AddNewUser("b"), 1);
    EXPECT_EQ(s.AddNewUser("c"), 2);
    EXPECT_EQ(s.ServerUsers[2].UserRating, 0);
    // This leaves two rows, "b" with id 1 and "c" with id 2. The count is now 2, so the next row
    // shares its id with "c", and only id and name together tell the two apart.
    s.ServerUsers.RemoveAt(0);
    EXPECT_EQ(s.AddNewUser("d"), 2);  // the id of the row that is still there
    EXPECT_TRUE(s.ExistPlayer(2, "c"));
    EXPECT_TRUE(s.ExistPlayer(2, "d"));
    // Names are compared with regard to case.
    EXPECT_FALSE(s.ExistPlayer(2, "C"));
    EXPECT_FALSE(s.ExistPlayer(-1, "a"));
    s.ResetServerData();
    EXPECT_TRUE(s.ServerUsers.empty());
}

TEST(ServerData, RowsAreFoundByIdAndNameAndRatingsUpdatedInPlace) {
    ServerData s = WithRatings({{"Ana", 10}, {"Bo", 20}});
    // Bo already has id 1, so lookups and updates of that id must go by the name as well.
    s.ServerUsers.Add(ServerUser(1, "Cy", 30));
    EXPECT_EQ(s.GetUserById(1, "Cy"), &s.ServerUsers[2]);
    EXPECT_EQ(s.GetUserById(1, "Bo"), &s.ServerUsers[1]);
    EXPECT_EQ(s.GetUserById(1, "Ana"), nullptr);
    s.UpdateUserRating(1, "Cy", 1500);
    EXPECT_EQ(s.ServerUsers[2].UserRating, 1500);
    EXPECT_EQ(s.ServerUsers[1].UserRating, 20);
    // The copy shows that an update for a pair that does not exist throws before it changes a row:
    // id 0 is Ana, not Bo.
    ServerData before = s;
    EXPECT_THROW(s.UpdateUserRating(0, "Bo", 5), std::out_of_range);
    EXPECT_EQ(s, before);
}

TEST(ServerData, BestRowsAndRanksInStableRatingOrder) {
    ServerData s = WithRatings({{"a", 5}, {"b", 9}, {"c", 5}, {"d", 7}, {"e", 9}, {"f", 0}, {"g", 1}, {"h", 2},
                                {"i", 3}, {"j", 4}, {"k", 6}, {"l", 8}});
    // A count above the twelve rows gives them all. Equal ratings keep their order in the list: b
    // before e with 9, a before c with 5.
    EXPECT_EQ(Names(s.GetBestUsers(3000)),
              (std::vector<std::string>{"b", "e", "l", "d", "k", "a", "c", "j", "i", "h", "g", "f"}));
    EXPECT_EQ(Names(s.GetBestUsers(3)), (std::vector<std::string>{"b", "e", "l"}));
    EXPECT_TRUE(s.GetBestUsers(0).empty());
    EXPECT_TRUE(s.GetBestUsers(-4).empty());
    EXPECT_EQ(s.GetBestUsers(1)[0], &s.ServerUsers[1]);
    EXPECT_EQ(s.ServerUsers[0].UserName, "a");  // the list itself is not reordered

    EXPECT_EQ(s.GetUserRank(1), 0);
    // Ranks count from 0. Ahead of "c" are b, e, l, d, k and, as the earlier row with the same 5,
    // a.
    EXPECT_EQ(s.GetUserRank(2), 6);
    // 65535 is the answer for an id that no row has.
    EXPECT_EQ(s.GetUserRank(40), 65535);
    // Two rows with one id: the rank is that of the better-rated one.
    s.ServerUsers.Add(ServerUser(5, "z", 100));
    // Id 5 belongs to "f" with 0 and now also to "z" with 100, which is first.
    EXPECT_EQ(s.GetUserRank(5), 0);
    EXPECT_EQ(s.GetUserById(5, "f")->UserRating, 0);
}

}  // namespace
