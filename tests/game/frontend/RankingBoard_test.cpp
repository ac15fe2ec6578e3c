// The ranking board: pages of twenty under the own row, cups and medals, the page controls, the
// wait for the answer and the local paging over a full list.
#include "tests/game/frontend/LobbyKit.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/RankingBoard.h"

namespace {

using lobbytest::Lobby;

// Feeds the ranking board made-up pages of users and reads the result back from the rows by path.
// The pages take two routes: a server answer is stored in the player's record and the board is
// told to refill, while the local paging cuts its pages from a full list held by the test. In
// both, a row's rank comes from the current page and its place on it, and the number of rows
// decides whether a next page is offered. The helpers wait out the delayed redraw, so a test can
// check the rows straight after an answer.
std::vector<ServerUser> Page(int rows, int firstRating = 3000) {
    std::vector<ServerUser> page;
    for (int i = 0; i < rows; ++i)
        page.emplace_back(static_cast<std::uint16_t>(i), engine::String("P" + std::to_string(i)),
                          static_cast<std::uint16_t>(firstRating - i * 10));
    return page;
}

class Board : public Lobby {
protected:
    RankingBoard& B() { return *RankingBoard::Instance; }
    // The server's answer as the player object keeps it, then the board's redraw a second later.
    void Answer(const std::vector<ServerUser>& rows, std::uint16_t rank) {
        // Rows and rank must both be in the record before the refill is asked for, because the
        // board is handed neither of them directly.
        DataStore::DataUser->ServerUsers = engine::List<ServerUser>(rows);
        DataStore::DataUser->Rank = rank;
        B().ReFillRankingBoard();
        s.world.Advance(1.05f);
    }
    static std::string Row(int i, const char* field) {
        return TextAt("RankingBoard/Panel/Row" + std::to_string(i) + "/" + field);
    }
    static bool RowShown(int i) { return Shown("RankingBoard/Panel/Row" + std::to_string(i)); }
};

TEST_F(Board, PagesOfTwentyUnderTheOwnRowWithNextOnlyAfterAFullPage) {
    DataStore::DataUser->NickName = "Ann";
    DataStore::DataUser->HonorPoints = 1234;
    EXPECT_FALSE(Shown("Lobby/RankingButton")) << "no page is stored yet";
    // A board that starts with a stored page shows it at once.
    DataStore::DataUser->ServerUsers = engine::List<ServerUser>{Page(1)[0]};
    B().Start();
    EXPECT_EQ(Row(0, "Name"), "P0");
    Tap("Lobby/RankingButton");
    EXPECT_EQ(B().RankingBoardCanvas->Alpha(), 1.f);
    EXPECT_TRUE(Shown("RankingBoard/Panel/LoadingPanel"));
    // The stored rank counts from zero: rank 1 is shown as 2 and still earns a medal.
    Answer(Page(20), 1);
    s.Pump(1);
    EXPECT_FALSE(Shown("RankingBoard/Panel/LoadingPanel"));
    EXPECT_EQ(TextAt("RankingBoard/Panel/OwnRow/Rank"), "2");
    EXPECT_EQ(TextAt("RankingBoard/Panel/OwnRow/Name"), "Ann");
    EXPECT_TRUE(Shown("RankingBoard/Panel/OwnRow/Medal")) << "the own row at position 2";
    EXPECT_EQ(Row(0, "Rank"), "1");
    EXPECT_EQ(Row(19, "Rank"), "20");
    EXPECT_EQ(Row(19, "Name"), "P19");
    EXPECT_FALSE(Shown("RankingBoard/Panel/BackButton"));
    EXPECT_TRUE(Shown("RankingBoard/Panel/NextButton"));
    // On the first page only the top three rows carry a medal, so i < 3 is the expected value.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Shown("RankingBoard/Panel/Row" + std::to_string(i) + "/Medal"), i < 3) << i;

    Tap("RankingBoard/Panel/NextButton");
    Tap("RankingBoard/Panel/NextButton");
    // Two taps move the page on without an answer in between. Ranks then start at 2 * 20 + 1 = 41,
    // and the 19th row reads 59. Nineteen rows are one short of a full page, so the next button
    // goes.
    EXPECT_EQ(B().CurrentPage, 2);
    Answer(Page(19), 45);
    EXPECT_EQ(Row(0, "Rank"), "41");
    EXPECT_EQ(Row(18, "Rank"), "59");
    EXPECT_FALSE(RowShown(19));
    EXPECT_FALSE(Shown("RankingBoard/Panel/NextButton"));
    EXPECT_TRUE(Shown("RankingBoard/Panel/BackButton"));
    // A full page followed by an empty one: only the own row.
    Answer(Page(0), 45);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(RowShown(i));
    EXPECT_TRUE(Shown("RankingBoard/Panel/OwnRow"));

    B().CurrentPage = 0;
    Tap("RankingBoard/Panel/CloseButton");
    EXPECT_EQ(B().RankingBoardCanvas->Alpha(), 0.f);
    B().BackOnline();
    EXPECT_EQ(B().CurrentPage, 0) << "back on page 0 asks page 0 again";
}

TEST_F(Board, CupsFollowTheLeagueOfEachRowsHonor) {
    struct Case {
        int honor;
        const char* cup;
    };
    RankingBoardComponent& row = *B().RankingBoardComponents[5];
    // The pairs sit on both sides of a limit: 499 and 500 part leagues 0 and 1, 2199 and 2200 part
    // leagues 3 and 4.
    for (const Case& c : {Case{499, "league/0"}, Case{500, "league/1"}, Case{2199, "league/3"}, Case{2200, "league/4"}}) {
        row.SetupButton(6, "X", c.honor);
        EXPECT_EQ(row.CupImage->SpriteName, c.cup) << c.honor;
    }
    auto& own = s.world.Create("OwnCup").AddComponent<ShowCurrentLeague>();
    own.CupImage = engine::Ptr<engine::ui::Image>(&s.world.Create("Cup").AddComponent<engine::ui::Image>());
    DataStore::DataUser->HonorPoints = 1500;
    own.SetLeagueCup();
    EXPECT_EQ(own.CupImage->SpriteName, "league/3");
}

TEST_F(Board, AnAnswerThatNeverComesHidesTheOverlayWithTheNoticeAndALateOneStillFills) {
    // The local player is dropped before the board opens, so the wait has to end by its own time
    // limit, which 30.5 s passes.
    PlayerController::localPlayerController.reset();
    B().ShowRankingBoard(true);
    s.world.Advance(30.5f);
    EXPECT_FALSE(Shown("RankingBoard/Panel/LoadingPanel"));
    EXPECT_TRUE(Shown("CantConnectPopUp"));
    Answer(Page(3), 7);
    EXPECT_EQ(Row(2, "Name"), "P2");
}

TEST_F(Board, TheLocalPagingWalksAFullList) {
    GetRankData holder;
    // 45 users make two full pages and a last one of five, U40 to U44. Honor falls with the index,
    // so the list is already in ranking order.
    for (int i = 0; i < 45; ++i) {
        UserData u;
        u.Nick = engine::String("U" + std::to_string(i));
        u.HonorPoints = 2500 - i;
        holder.FullUserData.push_back(u);
    }
    // The board keeps the address of this local object, so it must stay alive while the board
    // pages through it.
    B().GetRankData = &holder;
    B().ShowUsersOnRank(std::vector<UserData>(holder.FullUserData.begin(), holder.FullUserData.begin() + 20));
    EXPECT_TRUE(B().RankButton->Interactable());
    EXPECT_EQ(Row(0, "Name"), "U0");
    EXPECT_TRUE(Shown("RankingBoard/Panel/NextButton"));
    B().Next();
    B().Next();
    EXPECT_EQ(Row(0, "Rank"), "41");
    EXPECT_EQ(Row(4, "Name"), "U44");
    EXPECT_FALSE(RowShown(5));
    EXPECT_FALSE(Shown("RankingBoard/Panel/NextButton"));
    B().Back();
    EXPECT_EQ(Row(0, "Rank"), "21");
    EXPECT_TRUE(Shown("RankingBoard/Panel/NextButton"));
    // An empty list also locks the rank button, which the first page above had left usable.
    B().ShowUsersOnRank({});
    EXPECT_FALSE(B().RankButton->Interactable());
}

}  // namespace
