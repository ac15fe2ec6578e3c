// The spectate list and the public mission list of the lobby: what the server's answers show.
#include "tests/game/frontend/LobbyKit.h"

#include "engine/io/Clock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/MatchLists.h"

namespace {

using lobbytest::Lobby;

// Makes a match that no server knows. It can fill a row, but a join or watch request for its code
// is refused.
std::shared_ptr<Match> Listed(const char* code, bool inMatch, std::uint16_t league = 0, const char* name = "Ann vs Bob",
                              std::uint16_t mission = 0) {
    auto m = std::make_shared<Match>();
    m->matchID = engine::String(code);
    m->inMatch = inMatch;
    m->MatchLeague = league;
    m->MatchName = engine::String(name);
    m->MatchMissionId = mission;
    return m;
}

// Opens a list by its lobby button, feeds it answers directly and reads its rows by path. The rows
// are numbered from 0 in the order of the answer.
class Lists : public Lobby {
protected:
    // The 0.6 s cover the server's own, empty answer and the layout that follows, so a test's own
    // answer comes after them.
    void Open(const char* button) {
        Tap(std::string("Lobby/") + button);
        s.world.Advance(0.6f);
    }
    // Dereferenced without a check, so the lobby screen must already be built.
    ManageGamesToSpectate& Spectate() { return *ManageGamesToSpectate::Instance; }
    PublicPveGamesToJoin& Missions() { return *PublicPveGamesToJoin::Instance; }
    // Answers the list as the player object would, and waits for the layout.
    template <class L>
    void Answer(L& list, std::vector<std::shared_ptr<Match>> matches) {
        // Goes straight to the list's fill method and bypasses the network, so a test can offer
        // matches that the server does not have.
        list.FillMatchList(engine::List<std::shared_ptr<Match>>(matches));
        s.world.Advance(0.6f);
    }
    static bool RowShown(const char* list, int row) {
        return Shown(std::string(list) + "/Panel/Row" + std::to_string(row));
    }
    static std::string RowText(const char* list, int row, const std::string& child) {
        return TextAt(std::string(list) + "/Panel/Row" + std::to_string(row) + "/" + child);
    }
};

TEST_F(Lists, TheSpectateListShowsTheMatchesInPlayOnItsRows) {
    Open("SpectateListButton");
    EXPECT_FALSE(Shown("SpectateList/Panel/LoadPanel")) << "the server answered (no match) and the list laid out";
    std::vector<std::shared_ptr<Match>> seven;
    // Codes M0000 to M0006, each of league 2. Only the second is not in play.
    for (int i = 0; i < 7; ++i) seven.push_back(Listed(("M000" + std::to_string(i)).c_str(), i != 1, 2));
    seven[0]->MatchLeague = 4;
    seven[2]->MatchLeague = 100;  // a hosted match keeps the cup the row had
    seven[3]->MatchName = engine::String("<b>Eve</b> the Extremely Long-Named vs Bob");
    Answer(Spectate(), seven);
    // Row i stands for match i. The match that is not in play leaves its row hidden instead of
    // letting the next one move up, and matches 5 and 6 have no row.
    const bool shown[LobbyScreenBuilder::kSpectateRows] = {true, false, true, true, true};
    for (int i = 0; i < LobbyScreenBuilder::kSpectateRows; ++i) EXPECT_EQ(RowShown("SpectateList", i), shown[i]) << i;
    EXPECT_EQ(RowText("SpectateList", 0, "Text"), "Ann vs Bob");
    EXPECT_EQ(frontendtest::At("SpectateList/Panel/Row0/Cup")->GetComponent<engine::ui::Image>()->SpriteName, "league/4");
    EXPECT_EQ(frontendtest::At("SpectateList/Panel/Row2/Cup")->GetComponent<engine::ui::Image>()->SpriteName, "league/0");
    // The name is cut after 27 characters and three dots are added, which makes 30. The tags count
    // as characters like the rest.
    EXPECT_EQ(RowText("SpectateList", 3, "Text"), "<b>Eve</b> the Extremely Lo...");
    // With rich text off, tags in a player's name are displayed as plain letters and cannot style
    // the row.
    EXPECT_FALSE(frontendtest::At("SpectateList/Panel/Row3/Text")->GetComponent<engine::ui::Text>()->RichText);

    // A refused spectator join drops its row; an empty answer hides every row.
    Tap("SpectateList/Panel/Row2");
    // M0002 was never hosted on the server, so the request to watch it is refused.
    EXPECT_FALSE(RowShown("SpectateList", 2));
    EXPECT_TRUE(Shown("CantConnectPopUp"));
    // The refusal must also take away the waiting overlay, or it would go on covering the list.
    EXPECT_FALSE(Shown("SpectateList/Panel/LoadPanel"));
    Answer(Spectate(), {});
    for (int i = 0; i < LobbyScreenBuilder::kSpectateRows; ++i) EXPECT_FALSE(RowShown("SpectateList", i));
}

TEST_F(Lists, ARowWatchesItsMatch) {
    // This match is really hosted on the server, so unlike the ones from Listed it can be watched.
    OtherHosts("WATCH", true, "Bob");
    std::shared_ptr<Match> match = mm->GetMatchById("WATCH");
    // The pointer is shared with the server, so this changes the server's own match and makes it
    // count as one in play.
    match->inMatch = true;
    match->MatchName = engine::String("Bob vs Cyd");
    // The server-side selection finds the match too, before any list is open.
    EXPECT_EQ(ManageGamesToSpectate::GetCurrentMatchToWatch().size(), 1u);
    Open("SpectateListButton");
    Answer(Spectate(), {match});
    ASSERT_TRUE(RowShown("SpectateList", 0));
    EXPECT_EQ(RowText("SpectateList", 0, "Text"), "Bob vs Cyd");
    Tap("SpectateList/Panel/Row0");
    // The player object joined as an observer, which is why the match lobby opens below without a
    // card for it.
    EXPECT_TRUE(own->Observer.Get());
    EXPECT_TRUE(Shown("MatchLobby"));
    EXPECT_EQ(lobby->localPlayerLobbyUI.get(), nullptr) << "a spectator has no card";
}

TEST_F(Lists, MissionRowsShowTheirRewardsByKindAndFloor) {
    // Mission 5 counts as completed, which reduces the rewards shown in the first row.
    DataStore::DataUser->MissionsCompleted = engine::List<std::uint16_t>{5};
    Open("MissionListButton");
    // Five answers for a list of four rows. The third names a mission that the table does not
    // have, and the fifth finds no row left.
    Answer(Missions(), {Listed("STORY", false, 0, "", 5), Listed("RUSH1", false, 0, "", 7001),
                        Listed("LOST1", false, 0, "", 4444), Listed("ENDLS", false, 0, "", 9001),
                        Listed("EXTRA", false, 0, "", 5)});
    EXPECT_TRUE(s.world.Logged("Mission 4444 of match LOST1 is not in the mission table"));
    // A completed story mission pays half its coins and a tenth of its diamonds.
    EXPECT_EQ(RowText("MissionList", 0, "Coins/Value"), "50");
    EXPECT_EQ(RowText("MissionList", 0, "Diamonds/Value"), "1");
    EXPECT_FALSE(Shown("MissionList/Panel/Row0/Chest"));
    EXPECT_EQ(frontendtest::At("MissionList/Panel/Row0/Floor")->GetComponent<engine::ui::Image>()->SpriteName, "floor/Floor1");
    // A boss rush shows one of each chest.
    EXPECT_EQ(RowText("MissionList", 1, "Chest/Value"), "1");
    // The text and the panel have different sources: the text of a boss rush says 1, while the
    // panel's visibility follows the mission's own figure.
    EXPECT_EQ(RowText("MissionList", 1, "EpicChest/Value"), "1");
    EXPECT_FALSE(Shown("MissionList/Panel/Row1/EpicChest")) << "its figures, 0, decide the panels";
    EXPECT_EQ(frontendtest::At("MissionList/Panel/Row1/Floor")->GetComponent<engine::ui::Image>()->SpriteName, "floor/Floor3");
    EXPECT_FALSE(RowShown("MissionList", 2)) << "its mission is not in the table";
    // Row 3 holds the fourth answer, so the unknown mission before it kept its place as a hidden
    // row.
    EXPECT_EQ(RowText("MissionList", 3, "Coins/Value"), "30x#");
    EXPECT_EQ(RowText("MissionList", 3, "Diamonds/Value"), "2x#");
    EXPECT_FALSE(Shown("MissionList/Panel/Row4")) << "more matches than rows";
}

TEST_F(Lists, ChestPanelsDailyTimersAndFloorsOutsideTheTable) {
    // Built by hand instead of taken from the mission table, so that chest figures, daily flag and
    // scene can be varied one at a time.
    Mission m;
    m.MissionId = 42;
    m.MissionName = engine::String("Floor1");
    m.MissionRewardsEpicChest = 2;
    m.SceneName = engine::String("Floor9");
    Open("MissionListButton");
    PveGamesButton& row = *Missions().MissionsToJoinButtons[0];
    // A known picture is set first, so the check further down can tell that SetButton left it
    // alone.
    row.QuestSelectedFloorImage->SpriteName = "floor/Entrance";
    // The match is a temporary that ends with this statement, so the row has to take what it needs
    // during the call.
    row.SetButton(*Listed("EPIC1", false), m);
    EXPECT_TRUE(Shown("MissionList/Panel/Row0/EpicChest"));
    EXPECT_FALSE(Shown("MissionList/Panel/Row0/Chest"));
    EXPECT_EQ(row.QuestSelectedFloorImage->SpriteName, "floor/Entrance") << "a floor outside the table keeps the picture";
    // A daily mission whose timer is under two minutes old stays hidden.
    m.DailyQuest = true;
    m.SceneName = engine::String("Floor3");
    // 90 seconds is below the two-minute limit, so the row must hide.
    DataStore::DataUser->AddTimer(42, engine::Clock::Now() - engine::TimeSpan::FromSeconds(90));
    row.SetButton(*Listed("DAILY", false), m);
    EXPECT_FALSE(RowShown("MissionList", 0));
    EXPECT_TRUE(s.world.Logged("Return function"));
    // The second timer for mission 42 has to win over the first one. At three minutes it is past
    // the limit, and the same call now shows the row.
    DataStore::DataUser->AddTimer(42, engine::Clock::Now() - engine::TimeSpan::FromMinutes(3));
    row.SetButton(*Listed("DAILY", false), m);
    EXPECT_TRUE(RowShown("MissionList", 0));
    EXPECT_EQ(row.QuestSelectedFloorImage->SpriteName, "floor/Floor3");
    // Entrance is 0, a valid floor gives its own number and None comes after Floor7 as 8. A floor
    // number beyond 7 or a missing digit gives -1. Only the first entry names std::pair; the
    // others take its type.
    for (auto [scene, index] : {std::pair{"Entrance", 0}, {"Floor7", 7}, {"None", 8}, {"Floor8", -1}, {"Floor", -1}})
        EXPECT_EQ(PveGamesButton::FloorIndex(scene), index) << scene;
}

TEST_F(Lists, ARowJoinsItsMissionAndAListThatHearsNothingGivesUpAfterThirtySeconds) {
    Open("MissionListButton");
    // Neither code is hosted on the server, so tapping a row ends in a refusal.
    Answer(Missions(), {Listed("GONE1", false, 0, "", 5), Listed("MISS1", false, 0, "", 5)});
    // The first is gone on the server: refused, its row drops and the notice opens.
    Tap("MissionList/Panel/Row0");
    EXPECT_FALSE(RowShown("MissionList", 0));
    // Only the row that was tapped goes; the other keeps its place.
    EXPECT_TRUE(RowShown("MissionList", 1));
    EXPECT_TRUE(Shown("CantConnectPopUp"));
    EXPECT_FALSE(Shown("MissionList/Panel/LoadPanel"));
    // An accepted join closes the list.
    lobby->JoinSuccess(true, engine::String("MISS1"));
    // The list closes on the lobby's success call alone, which is made by hand here because MISS1
    // exists nowhere.
    EXPECT_FALSE(Shown("MissionList"));

    // No local player object: nothing answers; the overlay gives up with the notice, and a late
    // answer still fills.
    frontendtest::At("CantConnectPopUp")->SetActive(false);
    lobby->DisconnectGame();
    // With no local player object there is nobody to carry the request to the server, so the list
    // waits for an answer that does not come.
    PlayerController::localPlayerController.reset();
    s.Pump(2);
    // Tapped directly and not through Open, whose extra 0.6 s would shift the times measured
    // below.
    Tap("Lobby/MissionListButton");
    ASSERT_TRUE(Shown("MissionList/Panel/LoadPanel"));
    // 29 s is just inside the thirty-second limit. The next step leads to 30.5 s, just past it.
    s.world.Advance(29.f);
    EXPECT_TRUE(Shown("MissionList/Panel/LoadPanel"));
    s.world.Advance(1.5f);
    EXPECT_FALSE(Shown("MissionList/Panel/LoadPanel"));
    EXPECT_TRUE(Shown("CantConnectPopUp"));
    // Giving up closes the overlay but not the list, so an answer that arrives afterwards is still
    // shown.
    Answer(Missions(), {Listed("STORY", false, 0, "", 5)});
    EXPECT_TRUE(RowShown("MissionList", 0));
}

}  // namespace
