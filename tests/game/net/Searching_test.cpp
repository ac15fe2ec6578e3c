// Searches, automatic public matches and the two match lists of the registry, over plain player
// objects with the local clock held still; then the search commands and their answers between a
// server and its clients.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/TestWorld.h"
#include "engine/io/Clock.h"
#include "game/data/tables/Mission.h"
#include "game/net/MatchExtensions.h"
#include "game/net/PlayerController.h"
#include "game/net/server/MatchMaker.h"
#include "tests/game/net/ConnectKit.h"
#include "tests/game/net/PlayerKit.h"

namespace {

// Ages in the cases count back from this fixed moment, so a limit such as 8 minutes can be tested
// exactly, whatever the real time is.
const engine::DateTime kNow = *engine::DateTime::TryCreate(2026, 3, 10, 12, 0, 0, engine::DateTimeKind::Utc);
const std::vector<std::string> kArenas{"SandBox", "EmberColosseum", "FrostHollow"};

// Open reaches Waiting, Full and Begun by hosting an automatic match, which starts without
// players; Full adds players up to the limit, and Begun does the same and then starts the game.
// Private goes through HostGame instead, with a host already inside.
enum class State { Waiting, Private, Full, Begun };

// A match on offer when the search or list is asked: its kind, league, level and age, its
// creator and its state.
struct Offer {
    // The defaults describe a match that a ranked search of type 0, league 0 and level 10 would
    // join, so a case spells out just the values that decide it.
    std::int16_t type = 0;
    std::uint16_t league = 0;
    std::uint16_t level = 10;
    double ageMinutes = 1;
    const char* creator = "";
    State state = State::Waiting;
};

class SearchRegistry : public ::testing::Test {
protected:
    // The clock is held before the registry exists, so nothing in the test sees the real time.
    void SetUp() override {
        engine::Clock::SetForTesting(kNow);
        Fresh(true);
        world.Frame();
    }
    // A registry of its own for the next case (the earlier ones stay, unused).
    void Fresh(bool ranked) {
        // Tests reach the registry through mm, so after this line the helpers work on the new one,
        // with an empty match list.
        mm = &world.Spawn<MatchMaker>();
        mm->PvpScenes = kArenas;
        // Selects the rules: ranked searches apply leagues and short age limits, while unranked
        // ones ignore leagues and allow matches up to 999 minutes.
        mm->OnlineMatchMaker = ranked;
        mm->LevelsDb = &levels;
    }
    void TearDown() override {
        // Checks the registry mm points at now, which in the table tests is the one of the last
        // case.
        ExpectInStep();
        // The held time is global to the process and would carry over into later tests.
        engine::Clock::ResetForTesting();
    }

    PlayerController& Player() { return world.Spawn<PlayerController>(); }

    // Opens the offer as a match created `ageMinutes` ago; its code.
    std::string Open(const Offer& o) {
        // Hosting stamps the match with the current clock, so the clock goes back just for that.
        // An age of 7.9 minutes creates the match at 11:52:06. Filling and beginning happen after
        // the return to kNow, so the limits tested count from creation, not from the start of
        // play.
        engine::Clock::SetForTesting(kNow - engine::TimeSpan::FromMinutes(o.ageMinutes));
        std::string code;
        if (o.state == State::Private) {
            // The number of matches makes the code unique as long as none leaves between two
            // calls: the first offer of a registry gets P1000, the next private one a higher
            // number.
            code = "P" + std::to_string(1000 + mm->Matches.Count());
            std::uint16_t index = 0;
            EXPECT_TRUE(mm->HostGame(engine::String(code), o.type, engine::String("SandBox"), Player(), false, index, 0,
                                    o.level, engine::String(o.creator)));
        } else {
            EXPECT_TRUE(mm->AutoHostPublicGame(o.type, o.league, o.level, engine::String(o.creator)));
            // AutoHostPublicGame reports success but not the code it drew, so the code is read
            // from the last entry. This relies on new matches being appended.
            code = mm->Matches[mm->Matches.Count() - 1]->matchID.str();
        }
        engine::Clock::SetForTesting(kNow);
        if (o.state == State::Full || o.state == State::Begun) {
            // The missing players are counted once, before the loop, because each Fill raises
            // players.Count(). An empty type 0 match needs two.
            const int players = Match::FullAt(o.type) - mm->GetMatchById(code)->players.Count();
            for (int i = 0; i < players; ++i) Fill(code);
        }
        if (o.state == State::Begun) mm->BeginGame(engine::String(code));
        return code;
    }
    // One more player joins by code, keeping the creator as it is.
    void Fill(const std::string& code) {
        std::uint16_t index = 0;
        EXPECT_TRUE(mm->JoinGame(engine::String(code), Player(), index, mm->GetMatchById(code)->CreatePlayerId));
    }
    // Keeps the order of the offers, so codes[i] belongs to offers[i]; the tables name their
    // expected matches by that position.
    std::vector<std::string> OpenAll(const std::vector<Offer>& offers) {
        std::vector<std::string> codes;
        for (const Offer& o : offers) codes.push_back(Open(o));
        return codes;
    }
    static std::vector<std::string> Codes(const engine::List<std::shared_ptr<Match>>& rows) {
        std::vector<std::string> codes;
        for (const auto& m : rows) codes.push_back(m->matchID.str());
        return codes;
    }
    // The registry keeps the same matches in three places: the match list, the code list and the
    // index by code. Their order, contents and sizes must agree after whatever the test did.
    void ExpectInStep() {
        // Stops here on a difference, because the loop would otherwise read MatchIDs past its end.
        ASSERT_EQ(mm->Matches.Count(), mm->MatchIDs.Count());
        for (int i = 0; i < mm->Matches.Count(); ++i) {
            EXPECT_EQ(mm->Matches[i]->matchID.str(), mm->MatchIDs[i].str());
            EXPECT_EQ(mm->GetMatchById(mm->MatchIDs[i].str()), mm->Matches[i]);
        }
        // The loop proves that listed matches can be found by code; the size also catches an index
        // entry left behind by a removed match.
        EXPECT_EQ(mm->Index().Size(), static_cast<std::size_t>(mm->Matches.Count()));
    }

    ::LevelsDb levels;
    // Declared after levels, so it is destroyed first: the registries in it hold a pointer to
    // levels.
    engine::test::World world;
    MatchMaker* mm = nullptr;
};

// Each case opens its offers in a fresh registry and searches once. With several fitting offers
// the earliest opened one must win, so their order in the table matters.
TEST_F(SearchRegistry, ASearchJoinsTheFirstFittingMatchByKindLeagueLevelAndAge) {
    struct Case {
        const char* name;
        bool ranked;
        // Picks the mission search or the arena search. Both can be asked for type 100, with
        // different results: the arena search takes a mission 30 levels off and 500 minutes old,
        // while the ranked mission search still applies its level window.
        bool missionSearch;
        std::int16_t type;
        // Level windows are strict: a difference equal to the window is too much. With window 8
        // and team level 20, a match of level 28 is passed over and one of level 13, 7 away, is
        // joined. Age limits work alike, so 8 minutes is too old and 7.9 is not.
        std::uint16_t league, teamLevel;
        std::vector<Offer> offers;
        int joined;  // the offer joined, -1 for none
    };
    // The searcher's account, also used as the creator in the cases where a match of one's own
    // must be passed over.
    const char* me = "acc-me";
    // Many cases pair an offer exactly on a limit with one just inside it. Team level 50 counts as
    // 45 in the arena search, so level 37 is 8 away and fails while 38 is 7 away and fits. In the
    // mission search it counts as 5, so 13 fails and 12 fits.
    const Case cases[] = {
        {"league 3 joins league 3 of any level", true, false, 0, 3, 10,
         {{.league = 2}, {.league = 4}, {.league = 3, .level = 40, .ageMinutes = 7.9}}, 2},
        {"league 3 never league 2 or 4", true, false, 0, 3, 10, {{.league = 2}, {.league = 4}}, -1},
        {"league 0 joins league 1 four levels off", true, false, 0, 0, 10, {{.league = 1, .level = 14}}, 0},
        {"league 0 not five levels off", true, false, 0, 0, 10, {{.league = 1, .level = 15}, {.level = 5}}, -1},
        {"league 1 not league 2", true, false, 0, 1, 10, {{.league = 2, .level = 10}}, -1},
        {"one against one: 8 minutes is too old", true, false, 0, 0, 10, {{.ageMinutes = 8}, {.ageMinutes = 7.9}}, 1},
        {"the oldest young enough first", true, false, 0, 0, 10, {{.ageMinutes = 6}, {.ageMinutes = 2}}, 0},
        {"two against two: window 8", true, false, 1, 0, 20, {{.type = 1, .level = 28}, {.type = 1, .level = 13}}, 1},
        {"two against two: 15 minutes is too old", true, false, 1, 0, 20,
         {{.type = 1, .level = 20, .ageMinutes = 15}, {.type = 1, .level = 20, .ageMinutes = 14.9}}, 1},
        {"free for all: window 10", true, false, 2, 0, 20, {{.type = 2, .level = 30}, {.type = 2, .level = 11}}, 1},
        {"another type is never joined", true, false, 1, 0, 10, {{.type = 0}, {.type = 2}}, -1},
        {"team level 50 compares as 45", true, false, 1, 0, 50, {{.type = 1, .level = 37}, {.type = 1, .level = 38}}, 1},
        {"own creator never", true, false, 0, 0, 10, {{.creator = "acc-me"}, {.creator = "acc-other"}}, 1},
        {"private, full and begun are not searched", true, false, 0, 0, 10,
         {{.state = State::Private}, {.state = State::Full}, {.state = State::Begun}}, -1},
        {"unranked: leagues ignored, window 45", false, false, 0, 0, 10,
         {{.league = 4, .level = 55}, {.league = 4, .level = 54}}, 1},
        {"unranked: 999 minutes", false, false, 1, 3, 10, {{.type = 1, .ageMinutes = 999}, {.type = 1, .ageMinutes = 998}}, 1},
        {"an arena search of type 100 takes any mission", true, false, 100, 0, 10,
         {{.type = 100, .level = 40, .creator = "acc-me"}, {.type = 100, .level = 40, .ageMinutes = 500}}, 1},
        {"mission: team level 50 compares as 5", true, true, 100, 0, 50,
         {{.type = 100, .level = 13}, {.type = 100, .level = 12}}, 1},
        {"mission: strict window 8, no age", true, true, 100, 0, 20,
         {{.type = 100, .level = 28}, {.type = 100, .level = 12}, {.type = 100, .level = 27, .ageMinutes = 300}}, 2},
        {"mission: own creator never", true, true, 100, 0, 20, {{.type = 100, .level = 20, .creator = "acc-me"}}, -1},
        {"mission unranked: any level", false, true, 100, 0, 20, {{.type = 100, .level = 90}}, 0},
        {"mission search never an arena", true, true, 100, 0, 20, {{.type = 0, .level = 20}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(c.ranked);
        const std::vector<std::string> codes = OpenAll(c.offers);
        PlayerController& searcher = Player();
        // Starts with values no result uses, so a failed search has to write 1000 and an empty
        // code itself; leaving the arguments untouched would fail the checks below.
        std::uint16_t index = 7;
        engine::String code("junk");
        const bool found = c.missionSearch
                               ? mm->SearchGamePve(searcher, c.type, index, code, c.league, c.teamLevel, engine::String(me))
                               : mm->SearchGame(searcher, c.type, index, code, c.league, c.teamLevel, engine::String(me));
        EXPECT_EQ(found, c.joined >= 0);
        if (c.joined >= 0) {
            EXPECT_EQ(code.str(), codes[static_cast<std::size_t>(c.joined)]);
            // The index is the player's place counted from one. The searcher joined last, so it
            // equals the number of players.
            EXPECT_EQ(index, mm->GetMatchById(code.str())->players.Count());
            EXPECT_EQ(searcher.currentMatch.Get(), mm->GetMatchById(code.str()));
        } else {
            EXPECT_EQ(code.str(), "");
            EXPECT_EQ(index, 1000);
        }
    }
}

TEST_F(SearchRegistry, AnAutomaticMatchIsPublicOwnerlessAndAClashOpensNothing) {
    // A window from 0 lasting 23 contains the held noon, which is why CallToArms is expected
    // below.
    mm->CallToArmsStartTime = 0;
    mm->CallToArmsDurationTime = 23;
    // 65535 is the largest value the level type holds; it must be stored as given, without being
    // limited to a playable level.
    ASSERT_TRUE(mm->AutoHostPublicGame(1, 3, 65535, engine::String("")));
    const std::shared_ptr<Match> m = mm->Matches[0];
    EXPECT_TRUE(m->publicMatch && m->OnlineMatch && m->CallToArms);
    EXPECT_EQ(m->players.Count(), 0);
    EXPECT_EQ(m->GameType, 1);
    EXPECT_EQ(m->MatchLeague, 3);
    EXPECT_EQ(m->MatchLevel, 65535);
    EXPECT_EQ(m->MatchMissionId, 0);
    // The scene is drawn at random from PvpScenes, so the check accepts whichever arena came up.
    EXPECT_NE(std::find(kArenas.begin(), kArenas.end(), m->MatchScene.str()), kArenas.end());
    EXPECT_TRUE(world.LoggedExactly("Automatic Match type 1 | league 3 generated"));

    // The same draw again: the code is in use, and no second code is drawn.
    engine::Random::SetSeed(77);
    // Learns which code this seed yields. Seeding again with 77 before AutoHostPublicGame makes it
    // draw the same code, which HostGame has taken by then. This holds while the code is the first
    // random value drawn there.
    const std::string next = MatchMaker::GetRandomMatchID().str();
    engine::Random::SetSeed(77);
    std::uint16_t index = 0;
    ASSERT_TRUE(mm->HostGame(engine::String(next), 0, engine::String("SandBox"), Player(), false, index, 0, 0, {}));
    engine::Random::SetSeed(77);
    EXPECT_FALSE(mm->AutoHostPublicGame(0, 0, 10, engine::String("")));
    // The first automatic match and the hosted one; the clash added nothing.
    EXPECT_EQ(mm->Matches.Count(), 2);

    // The open league-100 match is kept once.
    mm->AutoCreateMatches1V1League100();
    ASSERT_EQ(mm->Matches.Count(), 3);
    EXPECT_EQ(mm->Matches[2]->MatchLeague, 100);
    EXPECT_EQ(mm->Matches[2]->MatchLevel, 45);
    mm->AutoCreateMatches1V1League100();
    EXPECT_EQ(mm->Matches.Count(), 3);
    EXPECT_TRUE(world.Logged("1vs1 available league 100"));
}

TEST_F(SearchRegistry, EmptyAutomaticMatchesGoAfterTheirAgeLimitButNotWhileWatchedOrPlayed) {
    // SetUp does not start this registry's server side, and this test depends on its periodic
    // sweep, so it is started by hand here and again for the second registry below.
    mm->OnStartServer();
    // Age 0 means created at kNow, so the minutes passed to after() are the ages of all four
    // matches.
    const std::string oneVsOne = Open({.type = 0, .ageMinutes = 0});
    const std::string twoVsTwo = Open({.type = 1, .ageMinutes = 0});
    const std::string watched = Open({.type = 0, .ageMinutes = 0});
    const std::string played = Open({.type = 0, .ageMinutes = 0});
    PlayerController& watcher = Player();
    std::uint16_t index = 0;
    ASSERT_TRUE(mm->JoinGameLikeObserver(engine::String(watched), watcher, index, {}));
    // One player in a type 0 match leaves it neither full nor begun; being occupied is what must
    // keep it.
    Fill(played);

    // Two times are involved. The clock is set to an absolute offset from kNow, not moved on by
    // it, and decides a match's age; advancing the world lets the sweep interval pass so that the
    // ages are looked at.
    auto after = [&](double minutes) {
        engine::Clock::SetForTesting(kNow + engine::TimeSpan::FromMinutes(minutes));
        world.Advance(MatchMaker::ExpirySweepSeconds + 0.1f);
    };
    after(7.9);
    EXPECT_EQ(mm->Matches.Count(), 4);
    // The limit itself already counts as expired: 7.9 minutes stays and 8.0 goes. Type 1 has its
    // own limit of 15 minutes, so twoVsTwo outlives this sweep.
    after(8.0);
    EXPECT_EQ(mm->GetMatchById(oneVsOne), nullptr);
    EXPECT_NE(mm->GetMatchById(twoVsTwo), nullptr);
    EXPECT_NE(mm->GetMatchById(watched), nullptr);
    EXPECT_NE(mm->GetMatchById(played), nullptr);
    after(15.0);
    EXPECT_EQ(mm->GetMatchById(twoVsTwo), nullptr);
    after(60.0);
    EXPECT_NE(mm->GetMatchById(watched), nullptr) << "never while a spectator sits in it";
    // With its spectator gone the match is empty again, and being far past 8 minutes it must fall
    // to the next sweep.
    mm->PlayerDisconnected(watcher, engine::String(watched));
    after(61.0);
    EXPECT_EQ(mm->GetMatchById(watched), nullptr);
    EXPECT_NE(mm->GetMatchById(played), nullptr);
    // The played match is still in the registry, yet nothing is tracked: a match somebody plays in
    // no longer counts as an empty automatic one.
    EXPECT_EQ(mm->AutomaticMatchesTracked(), 0);

    // Off the ranked server the limit is 999 minutes.
    Fresh(false);
    mm->OnStartServer();
    const std::string lan = Open({.type = 0, .ageMinutes = 0});
    after(998.9);
    EXPECT_NE(mm->GetMatchById(lan), nullptr);
    after(999.0);
    EXPECT_EQ(mm->GetMatchById(lan), nullptr);
}

TEST_F(SearchRegistry, TheListsAnswerBegunMatchesToWatchAndMissionsToJoinInCreationOrder) {
    struct Case {
        const char* name;
        // Chooses the list: begun matches to watch, or missions still open to join.
        bool watch;
        std::uint16_t asked;  // the game type watched, or the team level
        std::vector<Offer> offers;
        // Positions in offers, in the order the list must return them; empty when no row is
        // expected.
        std::vector<int> listed;
    };
    // Missions use the strict level window of 8: level 20 is shown to team levels 13 and 27, both
    // 7 away, but not to 12 or 28. In the case for 12, the level 5 offer is 7 away and is listed
    // instead. A mission of exactly 10 minutes is left out too.
    const Case cases[] = {
        {"begun 14 minutes ago, not 16", true, 0,
         {{.ageMinutes = 16, .state = State::Begun}, {.ageMinutes = 14, .state = State::Begun}}, {1}},
        {"private begun listed, waiting never", true, 0,
         {{.state = State::Private}, {.state = State::Waiting}, {.state = State::Full}, {.state = State::Begun}}, {3}},
        {"of the type asked only", true, 0,
         {{.type = 1, .state = State::Begun}, {.ageMinutes = 3, .state = State::Begun}, {.ageMinutes = 2, .state = State::Begun}},
         {1, 2}},
        {"mission of 20 for team level 13", false, 13, {{.type = 100, .level = 20}}, {0}},
        {"mission of 20 for team level 27", false, 27, {{.type = 100, .level = 20}}, {0}},
        {"mission of 20 not for 12", false, 12, {{.type = 100, .level = 20}, {.type = 100, .level = 5}}, {1}},
        {"mission of 20 not for 28", false, 28, {{.type = 100, .level = 20}}, {}},
        {"missions under 10 minutes", false, 20,
         {{.type = 100, .level = 20, .ageMinutes = 10}, {.type = 100, .level = 20, .ageMinutes = 9.9}}, {1}},
        {"full or begun missions left out", false, 20,
         {{.type = 100, .level = 20, .state = State::Full}, {.type = 100, .level = 20, .state = State::Begun},
          {.type = 100, .level = 20, .state = State::Private}, {.type = 0, .level = 20}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(true);
        const std::vector<std::string> codes = OpenAll(c.offers);
        std::vector<std::string> expected;
        for (int i : c.listed) expected.push_back(codes[static_cast<std::size_t>(i)]);
        // Whole vectors are compared, so an extra row or a wrong order fails as well as a missing
        // one.
        EXPECT_EQ(Codes(c.watch ? mm->GetCurrentsMatchByType(c.asked) : mm->GetCurrentPveMatchesToJoin(c.asked)),
                  expected);
    }
}

TEST_F(SearchRegistry, AListHoldsAtMostItsRowsOldestFirst) {
    // Five matches of each kind are opened with ages from 9 down to 5 minutes, inside the limits
    // of both lists, so the row cap is the one thing that shortens them.
    mm->MatchListRows = 3;
    std::vector<std::string> begun, missions;
    for (int i = 0; i < 5; ++i) {
        // Begun matches and missions alternate in the registry. The cap therefore has to count the
        // rows that fit: stopping after the first three matches looked at would return too few.
        begun.push_back(Open({.ageMinutes = 9.0 - i, .state = State::Begun}));
        missions.push_back(Open({.type = 100, .level = 20, .ageMinutes = 9.0 - i}));
    }
    EXPECT_EQ(Codes(mm->GetCurrentsMatchByType(0)), std::vector<std::string>(begun.begin(), begun.begin() + 3));
    EXPECT_EQ(Codes(mm->GetCurrentPveMatchesToJoin(20)), std::vector<std::string>(missions.begin(), missions.begin() + 3));
    // No match has this type, so the answer must be an empty list, not a fallback to other types.
    EXPECT_TRUE(mm->GetCurrentsMatchByType(65535).empty());
}

// A dedicated ranked server with the registry, its clients and the lobby stand-in.
class Searches : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::SetForTesting(kNow);
        s.StartServer();
        mm = &s.world.Spawn<MatchMaker>();
        mm->PvpScenes = kArenas;
        mm->OnlineMatchMaker = true;
        mm->LevelsDb = &levels;
        lobby = &s.world.Spawn<connecttest::FakeLobby>();
        s.Pump(1);
        mm->OnStartServer();
    }
    void TearDown() override { engine::Clock::ResetForTesting(); }
    engine::NetworkManager& Client() {
        auto& c = s.AddClient();
        EXPECT_TRUE(s.AllReady());
        // Set on the server's copy of the player, not on the client's.
        s.OnServer(c).PvpScenes = kArenas;
        return c;
    }
    // One floor with one mission; its id 5 and scene Floor1 are the ones the sixth-failure test
    // passes when it hosts MIS01.
    static ::LevelsDb Missions() {
        ::LevelsDb levels;
        DungeonFloor floor;
        Mission story;
        story.MissionId = 5;
        story.SceneName = engine::String("Floor1");
        floor.Missions = engine::List<Mission>{story};
        levels.DungeonFloors = engine::List<DungeonFloor>{floor};
        return levels;
    }
    // The lobby's answers of one kind and outcome so far.
    int Answers(bool success) const { return lobby->Replies("search", success); }
    // Counts log entries that contain the text, not occurrences within an entry. Tests clear the
    // log first when they need the count for one step.
    int Lines(const std::string& text) {
        int n = 0;
        for (const auto& t : s.world.Log().Texts()) n += t.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    // One request of the lobby's search loop, answered.
    void Search(engine::NetworkManager& c, std::int16_t type, std::uint16_t level, const char* account,
                std::uint16_t league = 0) {
        // Both values are noted before the request goes out, so that an answer arriving during the
        // pumping shows as a change.
        const std::size_t before = lobby->replies.size();
        const int checks = s.Local(c)._checkNumber;
        s.Local(c).SearchGame(type, league, level, engine::String(account));
        // Waits for either sign of an answer. The first five failures just raise _checkNumber and
        // the lobby hears nothing; a success, or the sixth failure, adds a reply. Waiting for
        // replies alone would time out on an ordinary failure.
        ASSERT_TRUE(s.PumpUntil([&] { return lobby->replies.size() > before || s.Local(c)._checkNumber != checks; }));
    }

    ::LevelsDb levels = Missions();
    // Comes after levels and so is destroyed before it, since the registry in its world points
    // there.
    playertest::Session s;
    MatchMaker* mm = nullptr;
    connecttest::FakeLobby* lobby = nullptr;
};

TEST_F(Searches, TwoSearchersMeetInTheFirstAutomaticMatchAndTheOtherGoesAfterItsAgeLimit) {
    auto& a = s.AddClient();
    auto& b = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    // The lobby's loop: a first request 2.5 s after the start, then one every 3 s. Requests of
    // the same moment both fail and both open a match.
    s.world.Advance(2.5f);
    // Both requests are sent before any answer is awaited. The Search helper waits each time, so
    // using it here would put them one after the other.
    s.Local(a).SearchGame(0, 0, 12, engine::String("acc-a"));
    s.Local(b).SearchGame(0, 0, 14, engine::String("acc-b"));
    ASSERT_TRUE(s.PumpUntil([&] { return s.Local(a)._checkNumber == 1 && s.Local(b)._checkNumber == 1; }));
    ASSERT_EQ(mm->Matches.Count(), 2);
    // Copied as text because the second match is removed later and is then looked up by this code.
    const std::string first = mm->Matches[0]->matchID.str(), second = mm->Matches[1]->matchID.str();
    EXPECT_EQ(mm->Matches[0]->MatchLevel, 12);
    // No creator is recorded, although acc-a's search opened it. A search passes over matches
    // created by its own account, so a recorded creator would keep acc-a from joining below.
    EXPECT_TRUE(mm->Matches[0]->CreatePlayerId.empty());
    EXPECT_EQ(s.OnServer(a).matchID.Get().str(), "");
    EXPECT_EQ(s.OnServer(a).PlayerIndex.Get(), 1000);
    s.world.Advance(3.f);
    Search(a, 0, 12, "acc-a");
    // Level 14 fits both matches: it is 2 from the first and equal to the second. The first still
    // wins, because the order of creation decides and not the closest level.
    Search(b, 0, 14, "acc-b");
    ASSERT_EQ(Answers(true), 2);
    // The two searches ran one after the other, so the last reply is b's and the one before it
    // a's.
    EXPECT_EQ(lobby->replies[lobby->replies.size() - 2].code, first);
    EXPECT_EQ(lobby->replies.back().code, first);
    EXPECT_EQ(s.Local(a).PlayerIndex.Get(), 1);
    EXPECT_EQ(s.Local(b).PlayerIndex.Get(), 2);
    EXPECT_EQ(s.Local(b).matchID.Get().str(), first);
    EXPECT_EQ(s.OnServer(b).networkMatchChecker->MatchId(), MatchExtensions::ToGuid(first));
    EXPECT_TRUE(mm->GetMatchById(first)->matchFull);
    // The first player to join an ownerless match becomes its creator; b's later join does not
    // replace it.
    EXPECT_EQ(mm->GetMatchById(first)->CreatePlayerId.str(), "acc-a");
    // Members search no more.
    Search(a, 0, 12, "acc-a");
    EXPECT_TRUE(s.world.Logged("the player is still in match " + first));

    // Both matches are now past the 8 minute limit, but just the second is empty.
    engine::Clock::SetForTesting(kNow + engine::TimeSpan::FromMinutes(8.1));
    s.world.Advance(MatchMaker::ExpirySweepSeconds);
    EXPECT_EQ(mm->GetMatchById(second), nullptr);
    EXPECT_NE(mm->GetMatchById(first), nullptr);
    EXPECT_EQ(mm->Matches.Count(), 1);
}

TEST_F(Searches, TheSixthFailureEndsTheLobbysSearchAndASuccessDoesNotResetTheCount) {
    struct Case {
        const char* name;
        const char* answers;  // F a failed answer, S a success
        int endedAfterFailures;
        int countAfter;
    };
    // With FFFFFSF the count goes to 5, stays 5 through the success, and the last failure is the
    // sixth: the lobby gets one failed answer and the count returns to 0. Had the success reset
    // it, the count would end at 1 with no answer.
    const Case cases[] = {
        {"six failures", "FFFFFF", 1, 0},
        {"five failures", "FFFFF", 0, 5},
        {"five failures, a success, one failure", "FFFFFSF", 1, 0},
    };
    // One host serves all cases, while each case takes a new searcher so that its _checkNumber
    // starts at 0.
    auto& host = Client();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& searcher = Client();
        lobby->replies.clear();
        for (const char* step = c.answers; *step; ++step) {
            if (*step == 'S') {
                // Opens a public mission of level 20, which the search at team level 20 then
                // finds. Without it the registry is empty and the search fails.
                s.Local(host).HostGameSinglePlayer(engine::String("MIS01"), true, 100, engine::String("Floor1"), 5, 20);
                ASSERT_TRUE(s.PumpUntil([&] { return lobby->Replies("host", true) == 1; }));
            }
            Search(searcher, 100, 20, "acc-searcher");
            if (*step == 'S') {
                ASSERT_EQ(Answers(true), 1);
                // Both players leave so that the mission disappears. Otherwise the next F step
                // would find the searcher still in a match, and the final check for an empty
                // registry would fail.
                mm->PlayerDisconnected(s.OnServer(searcher), engine::String("MIS01"));
                mm->PlayerDisconnected(s.OnServer(host), engine::String("MIS01"));
                // Drops the host and success replies, so a later S step can wait for its own and
                // Answers(false) counts the failures that follow.
                lobby->replies.clear();
            }
        }
        EXPECT_EQ(Answers(false), c.endedAfterFailures);
        EXPECT_EQ(s.Local(searcher)._checkNumber, c.countAfter);
        EXPECT_EQ(mm->Matches.Count(), 0) << "a mission search opens nothing";
    }
}

TEST_F(Searches, HostileSearchesAreRefusedAndOneConnectionHoldsOneEmptyAutomaticMatch) {
    auto& c = Client();
    PlayerController& onServer = s.OnServer(c);
    for (std::int16_t type : {-5, 3, 7}) {
        SCOPED_TRACE(type);
        // The wait below looks for exactly one entry, so those of the previous type have to go
        // first.
        s.world.Log().Clear();
        // Calls the server command directly, so the type reaches the server without passing
        // through the client's SearchGame.
        s.Local(c).CmdSearchGame(type, 0, 10, engine::String("acc-c"));
        ASSERT_TRUE(s.PumpUntil([&] { return Lines("is not searched") == 1; }));
        EXPECT_TRUE(s.world.Logged("game type " + std::to_string(type) + " is not searched"));
    }
    // Type 0 is valid in the arena search but not here, so each command has to check the type
    // against its own kinds.
    s.Local(c).CmdSearchGamePve(0, 0, 10, engine::String("acc-c"));
    ASSERT_TRUE(s.PumpUntil([&] { return s.world.Logged("game type 0 is not searched"); }));
    EXPECT_EQ(mm->Matches.Count(), 0);

    // A flood at a level no automatic match of its own fits: each failure replaces the last.
    for (int i = 0; i < 20; ++i) s.Local(c).CmdSearchGame(0, 0, 65535, engine::String("acc-c"));
    s.Pump(20);
    // The match stores level 65535 while a high team level is compared as a much lower one, so the
    // search does not fit the match it opened itself. All 20 searches fail, yet one match remains.
    ASSERT_EQ(mm->Matches.Count(), 1);
    EXPECT_EQ(mm->Matches[0]->MatchLevel, 65535);
    EXPECT_EQ(mm->AutomaticMatchesTracked(), 1);
    // The player object on the server remembers the code of its latest automatic match, the one a
    // further failure replaces while it is empty.
    EXPECT_EQ(onServer.AutomaticMatchOpened, mm->Matches[0]->matchID.str());
    // Refused types count as failures as well: 4 + 20 = 24, which is four full rounds of six.
    EXPECT_EQ(s.Local(c)._checkNumber, 0) << "the four refusals and 20 failures end the loop four times";
    // A watched one is not empty: it stays, and the next failure opens another beside it.
    auto& watcher = Client();
    s.Local(watcher).CmdJoinGameLikeObserver(mm->Matches[0]->matchID);
    ASSERT_TRUE(s.PumpUntil([&] { return lobby->Replies("observer", true) == 1; }));
    s.Local(c).CmdSearchGame(0, 0, 65535, engine::String("acc-c"));
    s.Pump(6);
    EXPECT_EQ(mm->Matches.Count(), 2);

    // A banned account is told again and opens nothing.
    onServer.AccountBanned = true;
    s.world.Log().Clear();
    s.Local(c).CmdSearchGame(1, 0, 10, engine::String("acc-c"));
    s.Local(c).CmdSearchGamePve(100, 0, 10, engine::String("acc-c"));
    // One notice for each command: the arena search and the mission search both have to look at
    // the ban.
    ASSERT_TRUE(s.PumpUntil([&] { return lobby->banned == 2; }));
    EXPECT_EQ(Lines("the account is banned"), 2);
    EXPECT_EQ(mm->Matches.Count(), 2);
}

}  // namespace
