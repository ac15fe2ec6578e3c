// Hosting, joining and lobby slots through the player object's commands, on a host (whose own
// commands run at once) and on a dedicated server with clients.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/data/tables/Mission.h"
#include "game/net/MatchExtensions.h"
#include "game/net/referee/GameManager.h"
#include "game/net/server/MatchMaker.h"
#include "tests/game/net/ConnectKit.h"
#include "tests/game/net/PlayerKit.h"

namespace {

using playertest::Session;

// Counts log entries, not occurrences: an entry that holds the text twice adds 1. It is used where
// the exact number of refusals matters, which Logged cannot show.
int Lines(engine::test::World& w, const std::string& text) {
    int n = 0;
    for (const auto& t : w.Log().Texts()) n += t.find(text) != std::string::npos ? 1 : 0;
    return n;
}

const std::vector<std::string> kArenas{"SandBox", "EmberColosseum", "FrostHollow"};

::LevelsDb Missions() {
    ::LevelsDb levels;
    // The hosting cases depend on these values: mission 5 belongs to Floor1 and boss rush 7001 to
    // Floor3, while 77 has to stay out of the table.
    DungeonFloor floor;
    Mission story;
    story.MissionId = 5;
    story.SceneName = engine::String("Floor1");
    Mission rush;
    rush.MissionId = 7001;
    rush.SceneName = engine::String("Floor3");
    // The flag is what lets mission 7001 be hosted in the arenas as well as in its own scene;
    // mission 5 has no such choice.
    rush.BossRush = true;
    floor.Missions = engine::List<Mission>{story, rush};
    levels.DungeonFloors = engine::List<DungeonFloor>{floor};
    return levels;
}

// A session whose process holds the registry and the lobby screen.
class Lobby : public ::testing::Test {
protected:
    void Start(bool host) {
        if (host) s.StartHost();
        else s.StartServer();
        mm = &s.world.Spawn<MatchMaker>();
        mm->PvpScenes = kArenas;
        // The registry is given the address of the fixture's table, not a copy. The table is
        // declared ahead of the session and so is destroyed after it.
        mm->LevelsDb = &levels;
        lobby = &s.world.Spawn<connecttest::FakeLobby>();
        s.Pump(1);
        ASSERT_EQ(MatchMaker::instance.get(), mm);
    }
    engine::NetworkManager& Client() {
        auto& c = s.AddClient();
        EXPECT_TRUE(s.AllReady());
        // The arenas are set on the server's object for this client, because that is where its
        // host commands are carried out.
        s.OnServer(c).PvpScenes = kArenas;
        return c;
    }
    // Matches and MatchIDs are parallel lists: entry i of one belongs to entry i of the other. The
    // counts are asserted first because the loop indexes both by the length of Matches.
    void ExpectInStep() {
        ASSERT_EQ(mm->Matches.Count(), mm->MatchIDs.Count());
        for (int i = 0; i < mm->Matches.Count(); ++i) EXPECT_EQ(mm->Matches[i]->matchID.str(), mm->MatchIDs[i].str());
    }
    // The player leaves whatever match it is in.
    void Leave(PlayerController& p) { mm->PlayerDisconnected(p, p.matchID); }

    ::LevelsDb levels = Missions();
    Session s;
    MatchMaker* mm = nullptr;
    connecttest::FakeLobby* lobby = nullptr;
};

class OnAHost : public Lobby {
protected:
    void SetUp() override {
        Start(true);
        ASSERT_TRUE(s.AllReady());
        // The host's own player is a single object for both sides, so its synced values can be
        // read right after a command.
        own = &s.Local(*s.server);
        own->PvpScenes = kArenas;
    }
    PlayerController* own = nullptr;
};

TEST_F(OnAHost, HostingIsAcceptedForArenasMissionsOfTheirSceneAndTheGuildWarOnly) {
    struct Case {
        const char* name;
        // True sends CmdHostGame, which carries no scene or mission, so those columns stay blank.
        // False sends CmdHostGameSinglePlayer with both.
        bool lobbyHost;
        std::int16_t type;
        const char* scene;
        std::uint16_t mission;
        bool accepted;
    };
    const Case cases[] = {
        {"one against one", true, 0, "", 0, true},
        {"two against two", true, 1, "", 0, true},
        {"free for all", true, 2, "", 0, true},
        {"lobby type -1", true, -1, "", 0, false},
        {"lobby type 3", true, 3, "", 0, false},
        {"lobby type 7", true, 7, "", 0, false},
        {"a mission in its scene", false, 100, "Floor1", 5, true},
        {"a mission in another scene", false, 100, "Floor2", 5, false},
        {"a mission not in the table", false, 100, "Floor1", 77, false},
        {"a boss rush in its scene", false, 100, "Floor3", 7001, true},
        {"a boss rush in SandBox", false, 100, "SandBox", 7001, true},
        {"a boss rush in EmberColosseum", false, 100, "EmberColosseum", 7001, true},
        {"a boss rush in FrostHollow", false, 100, "FrostHollow", 7001, true},
        {"a boss rush in a mission scene", false, 100, "Floor1", 7001, false},
        {"the guild war", false, 3, "SandBox", 9898, true},
        {"a guild war elsewhere", false, 3, "FrostHollow", 9898, false},
        {"a guild war of another mission", false, 3, "SandBox", 5, false},
        {"an arena from a mission board", false, 0, "SandBox", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row number makes a unique code of the required five characters: row 0 gives H1000
        // and row 17 gives H1017. The loop must bind by reference, as the subtraction needs an
        // address inside the table.
        const engine::String code("H" + std::to_string(&c - cases + 1000));
        s.world.Log().Clear();
        lobby->replies.clear();
        if (c.lobbyHost) own->CmdHostGame(code, false, c.type, engine::String("acc-host"));
        else own->CmdHostGameSinglePlayer(code, true, c.type, engine::String(c.scene), c.mission, 12, engine::String("acc-host"));
        s.PumpUntil([&] { return !lobby->replies.empty(); }, 10);
        ASSERT_EQ(lobby->replies.size(), 1u);
        EXPECT_EQ(lobby->replies[0].success, c.accepted);
        auto match = mm->GetMatchById(code.str());
        EXPECT_EQ(match != nullptr, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(own->PlayerIndex.Get(), 1);
        }
        if (c.accepted) {
            EXPECT_EQ(own->matchID.Get(), code);
            EXPECT_EQ(own->networkMatchChecker->MatchId(), MatchExtensions::ToGuid(code.str()));
            // A lobby host names no scene, so whichever arena the match was given will do. A
            // mission or guild war must keep the scene it asked for.
            if (c.lobbyHost) EXPECT_NE(std::find(kArenas.begin(), kArenas.end(), match->MatchScene.str()), kArenas.end());
            else EXPECT_EQ(match->MatchScene.str(), c.scene);
            // Without leaving, the next case would be refused because the player is still in a
            // match, whatever its own values are.
            Leave(*own);
        } else {
            EXPECT_TRUE(s.world.Logged("refused for " + code.str()));
        }
        ExpectInStep();
    }
}

TEST_F(OnAHost, HostileRequestsAreRefusedWithALogLineAndChangeNothing) {
    // Three of these have the right length and fail on a character alone: lower case, a space and
    // a line break. The others are empty, one short and one too long.
    const char* badCodes[] = {"", "abcde", "ABCD", "ABCDEF", "AB CD", "AB\nCD"};
    for (const char* code : badCodes) {
        SCOPED_TRACE(code);
        s.world.Log().Clear();
        lobby->replies.clear();
        own->CmdHostGame(engine::String(code), true, 0, engine::String(""));
        own->CmdJoinGame(engine::String(code));
        s.Pump(4);
        EXPECT_EQ(lobby->Replies("host", false) + lobby->Replies("join", false), 2);
        // Hosting and joining apply the same rule to the code, so each bad code gives two lines
        // and two failed replies.
        EXPECT_EQ(Lines(s.world, "a code is five capital letters or digits"), 2);
        EXPECT_EQ(mm->Matches.Count(), 0);
    }

    // Hosting twice without leaving: one connection holds one match.
    own->CmdHostGame(engine::String("FIRST"), false, 0, engine::String(""));
    s.Pump(4);
    ASSERT_NE(mm->GetMatchById("FIRST"), nullptr);
    s.world.Log().Clear();
    // SECND is a well-formed code and FIRST is a match that exists, so both requests are refused
    // only because the player is in a match already, even when it asks to watch that same one.
    own->CmdHostGame(engine::String("SECND"), false, 0, engine::String(""));
    own->CmdJoinGameLikeObserver(engine::String("FIRST"));
    s.Pump(4);
    EXPECT_EQ(mm->GetMatchById("SECND"), nullptr);
    EXPECT_EQ(Lines(s.world, "the player is still in match FIRST"), 2);
    EXPECT_EQ(own->matchID.Get(), "FIRST");
    EXPECT_EQ(own->PlayerIndex.Get(), 1);
    ExpectInStep();
}

TEST_F(OnAHost, ABannedAccountHostsAndJoinsNothingAndIsToldAgain) {
    // BAN01 is a well-formed code that no match has, yet all four commands log the ban, so the ban
    // is what decides and not the lookup of the match.
    own->AccountBanned = true;
    own->CmdHostGame(engine::String("BAN01"), false, 0, engine::String(""));
    own->CmdJoinGame(engine::String("BAN01"));
    own->CmdJoinGamePveOnline(engine::String("BAN01"), 10, engine::String(""));
    own->CmdJoinGameLikeObserver(engine::String("BAN01"));
    s.Pump(4);
    EXPECT_EQ(lobby->banned, 4);
    EXPECT_EQ(lobby->Replies("host", false) + lobby->Replies("join", false) + lobby->Replies("observer", false), 4);
    EXPECT_EQ(Lines(s.world, "the account is banned"), 4);
    EXPECT_EQ(mm->Matches.Count(), 0);
}

TEST_F(OnAHost, SlotAndReadyCommandsOutsideAMatchAreRefused) {
    own->CmdSetInitialTeam();
    own->CmdSelectTeam(1);
    own->CmdReadyToPlay();
    own->CmdSetObserverOnMatch();
    own->CmdSelectTeam(4);
    own->CmdSelectTeam(65535);
    s.Pump(4);
    // Six commands give only four of these lines: the two with slots 4 and 65535 are refused for
    // their range instead, even though the player is in no match either.
    EXPECT_EQ(Lines(s.world, "the player is in no match"), 4);
    EXPECT_TRUE(s.world.Logged("there is no slot 4"));
    EXPECT_TRUE(s.world.Logged("there is no slot 65535"));
    EXPECT_FALSE(own->ReadyToStar.Get());
    EXPECT_EQ(own->PlayerSlot.Get(), 0);
}

TEST_F(OnAHost, TheHostsIndexHookRunsAtOnceOneRepeatingPlacementAndALeaveMakesTheRestNotReady) {
    auto& b = Client();
    PlayerController& bob = s.OnServer(b);
    connecttest::FakeCard& card = lobby->GiveCard(*own);
    s.Local(b).CmdHostGame(engine::String("LAN01"), false, 1, engine::String(""));
    ASSERT_TRUE(s.PumpUntil([&] { return bob.matchID.Get() == "LAN01"; }));
    // The readiness check at the end rests on this: only in such a match does a leave reset the
    // others.
    ASSERT_FALSE(mm->GetMatchById("LAN01")->OnlineMatch);
    // The renumbering of the join goes through the setter: on a host the hook runs there and then.
    const int before = card.refreshed;
    own->CmdJoinGame(engine::String("LAN01"));
    // There is no pump before this check, since the host's command has already run. Bob hosted as
    // number 1, so the joiner becomes 2.
    EXPECT_EQ(own->PlayerIndex.Get(), 2);
    EXPECT_EQ(card.refreshed, before + 1);

    // Moving twice leaves one repeating placement of the card.
    own->CmdSetInitialTeam();
    s.world.Advance(0.6f);
    own->CmdSelectTeam(2);
    own->CmdSelectTeam(3);
    s.Pump(4);
    EXPECT_TRUE(own->IsInvoking("SelectTeamSlot"));
    // The counter may have moved already, so only its growth from here on is compared.
    const int hidden = lobby->loadingHidden;
    // Two placements left running would each hide the loading screen in this time. One hide, with
    // the card in slot 3, shows that the move to slot 2 left nothing behind.
    s.world.Advance(2.05f);
    EXPECT_EQ(lobby->loadingHidden - hidden, 1);
    EXPECT_EQ(lobby->SlotOf(own->playerLobbyUI.get()), 3);

    // A leave of a match that is not of the online server makes the rest not ready.
    own->CmdReadyToPlay();
    s.Pump(4);
    ASSERT_TRUE(own->ReadyToStar.Get());
    // Guards the calls to back() below, which are undefined on an empty list.
    ASSERT_FALSE(card.readyStates.empty());
    EXPECT_TRUE(card.readyStates.back());
    Leave(bob);
    s.Pump(4);
    EXPECT_FALSE(own->ReadyToStar.Get());
    EXPECT_FALSE(card.readyStates.back());
    ExpectInStep();
}

// A dedicated server with a host player and three joiners of a two-against-two match.
class FourPlayers : public Lobby {
protected:
    // The four connect first and then enter the match one at a time, because slots and indexes
    // follow the order of joining, and the tests expect side i to hold slot i.
    void SetUp() override {
        Start(false);
        for (int i = 0; i < 4; ++i) sides.push_back(&Client());
        s.Local(*sides[0]).CmdHostGame(engine::String("TWO22"), false, 1, engine::String(""));
        ASSERT_TRUE(s.PumpUntil([&] { return lobby->Replies("host", true) == 1; }));
        s.Local(*sides[0]).CmdSetInitialTeam();
        for (int i = 1; i < 4; ++i) {
            s.Local(*sides[i]).CmdJoinGame(engine::String("TWO22"));
            // All clients share one lobby screen, so the successful joins add up: after the second
            // joiner the count is 2. Waiting here keeps the next join from overtaking this one.
            ASSERT_TRUE(s.PumpUntil([&] { return lobby->Replies("join", true) == i; }));
            s.Local(*sides[i]).CmdSetInitialTeam();
        }
        s.world.Advance(0.6f);
    }
    PlayerController& P(int i) { return s.OnServer(*sides[static_cast<std::size_t>(i)]); }

    std::vector<engine::NetworkManager*> sides;
};

TEST_F(FourPlayers, SlotsGoFirstFreeInJoinOrderAndMoveOnlyToFreeOnes) {
    auto match = mm->GetMatchById("TWO22");
    ASSERT_NE(match, nullptr);
    EXPECT_TRUE(match->matchFull);
    for (int i = 0; i < 4; ++i) {
        // Slots count from 0 and player indexes from 1, so side 2 has slot 2 and index 3.
        EXPECT_EQ(P(i).PlayerSlot.Get(), i);
        EXPECT_EQ(P(i).PlayerIndex.Get(), i + 1);
    }
    EXPECT_EQ(match->SlotInUseIndex.Items(), (std::vector<std::uint32_t>{0, 1, 2, 3}));

    struct Case {
        const char* name;
        int player;
        std::uint16_t slot;
        int slotAfter;
    };
    // Each row expects the player to stay where SetUp put it: player 1 asks for slot 0 and keeps
    // 1, player 3 asks for 4 and keeps 3.
    const Case cases[] = {
        {"a taken slot", 1, 0, 1},
        {"its own slot", 2, 2, 2},
        {"out of range", 3, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s.Local(*sides[static_cast<std::size_t>(c.player)]).CmdSelectTeam(c.slot);
        s.Pump(3);
        EXPECT_EQ(P(c.player).PlayerSlot.Get(), c.slotAfter);
    }
    // A slot freed by a leaver may be taken.
    mm->PlayerDisconnected(P(3), engine::String("TWO22"));
    s.Local(*sides[1]).CmdSelectTeam(3);
    ASSERT_TRUE(s.PumpUntil([&] { return P(1).PlayerSlot.Get() == 3; }));
    // The order of the list counts in this comparison. The leaver takes 3 out, giving 0, 1, 2; the
    // move then drops 1 and appends 3, giving 0, 2, 3.
    EXPECT_EQ(match->SlotInUseIndex.Items(), (std::vector<std::uint32_t>{0, 2, 3}));
    // A dedicated server has no cards: it schedules no repeating placement.
    EXPECT_FALSE(P(1).IsInvoking("SelectTeamSlot"));
}

TEST_F(FourPlayers, ASpectatorOfAFullMatchGetsSlotZeroAndTakesNone) {
    auto& watcher = Client();
    s.Local(watcher).CmdJoinGameLikeObserver(engine::String("TWO22"));
    ASSERT_TRUE(s.PumpUntil([&] { return lobby->Replies("observer", true) == 1; }));
    // The first player of the match has index 1 as well, so an index alone does not tell a
    // spectator from a player.
    EXPECT_EQ(s.Local(watcher).PlayerIndex.Get(), 1);
    // A slot other than 0 is forced first; otherwise the check for 0 below could pass without the
    // command having done anything.
    s.OnServer(watcher).PlayerSlot = 2;
    s.Local(watcher).CmdSetObserverOnMatch();
    s.world.Advance(0.6f);
    EXPECT_EQ(s.OnServer(watcher).PlayerSlot.Get(), 0);
    // The spectator's slot 0 is not entered as in use, so the count remains that of the four
    // players.
    EXPECT_EQ(mm->GetMatchById("TWO22")->SlotInUseIndex.Count(), 4);
    // Its client readies it as soon as its slot number arrives.
    EXPECT_TRUE(s.OnServer(watcher).ReadyToStar.Get());
}


// A one-against-one begun on a dedicated server by its two ready players, watched by a
// spectator, with a player in the lobby beside them.
class BegunMatch : public Lobby {
protected:
    // This stops short of the fight: both players hold a slot but neither has been made ready, so
    // the test itself has to begin the match.
    void SetUp() override {
        Start(false);
        a = &Client(), b = &Client(), watcher = &Client(), lobbyPlayer = &Client();
        s.Local(*a).CmdHostGame(engine::String("ONE11"), false, 0, engine::String(""));
        ASSERT_TRUE(s.PumpUntil([&] { return lobby->Replies("host", true) == 1; }));
        s.Local(*a).CmdSetInitialTeam();
        s.Local(*b).CmdJoinGame(engine::String("ONE11"));
        ASSERT_TRUE(s.PumpUntil([&] { return lobby->Replies("join", true) == 1; }));
        s.Local(*b).CmdSetInitialTeam();
        s.Local(*watcher).CmdJoinGameLikeObserver(engine::String("ONE11"));
        ASSERT_TRUE(s.PumpUntil([&] { return lobby->Replies("observer", true) == 1; }));
        s.world.Advance(0.6f);
    }
    PlayerController& P(engine::NetworkManager* side) { return s.OnServer(*side); }

    engine::NetworkManager *a = nullptr, *b = nullptr, *watcher = nullptr, *lobbyPlayer = nullptr;
};

TEST_F(BegunMatch, OnlyReadinessBeginsAnArenaAndASurrenderCountsOnce) {
    s.world.Log().Clear();
    s.Local(*a).CmdBeginGame();
    s.Local(*watcher).CmdBeginGame();
    s.Local(*lobbyPlayer).CmdBeginGame();
    s.Local(*a).CmdBeginGameGuildWar();
    s.Pump(6);
    // Who asks is told apart from what is asked: the player in the match is pointed to readiness,
    // while the spectator and the outsider get the other line, one each.
    EXPECT_EQ(Lines(s.world, "an arena match begins when its players are ready"), 1);
    EXPECT_EQ(Lines(s.world, "only a player of the match begins it"), 2);
    EXPECT_EQ(Lines(s.world, "a guild war is fought on the attacker's device"), 1);
    EXPECT_EQ(mm->MatchesBegun, 0u);

    s.Local(*a).CmdReadyToPlay();
    s.Local(*b).CmdReadyToPlay();
    // Two ready players are enough. The spectator has sent no ready command, yet it is taken into
    // the game with them.
    ASSERT_TRUE(s.PumpUntil([&] { return mm->MatchesBegun == 1; }));
    GameManager* referee = mm->RefereeOf("ONE11");
    ASSERT_NE(referee, nullptr);
    EXPECT_EQ(P(a).PlayerTeam.Get(), 1);
    EXPECT_EQ(P(b).PlayerTeam.Get(), 2);
    EXPECT_TRUE(P(watcher).InGame.Get());
    EXPECT_EQ(GameManager::RefereesLive(), 1);

    // The counts below must start from zero, because the refusals of the first part are still in
    // the log.
    s.world.Log().Clear();
    s.Local(*a).CmdBeginGame();
    s.Local(*watcher).CmdLeaveMatch();
    s.Pump(6);
    EXPECT_EQ(mm->MatchesBegun, 1u);
    EXPECT_EQ(Lines(s.world, "a spectator has no team to give up"), 1);
    // A spectator's leave must not end the fight for the two players.
    EXPECT_FALSE(referee->EndGame);

    s.Local(*b).CmdLeaveMatch();
    ASSERT_TRUE(s.PumpUntil([&] { return referee->EndGame; }));
    // The second surrender comes after the result is settled. It is logged and must not alter the
    // winner read below.
    s.Local(*b).CmdLeaveMatch();
    s.Pump(6);
    EXPECT_EQ(Lines(s.world, "is out of match ONE11 already"), 1);
    ASSERT_TRUE(referee->Told.has_value());
    // The one who gave up was in team 2, so team 1 wins.
    EXPECT_EQ(referee->Told->WinnerTeam, 1);
    EXPECT_TRUE(P(a).EndGame && P(b).EndGame && P(watcher).EndGame);
    // Nothing is left to watch: a late spectator is refused.
    s.Local(*lobbyPlayer).CmdJoinGameLikeObserver(engine::String("ONE11"));
    ASSERT_TRUE(s.PumpUntil([&] { return lobby->Replies("observer", false) == 1; }));

    // The referee goes 6 s after the end; the match stays listed until its players leave, and
    // still takes no spectator.
    s.world.Advance(6.1f);
    // The wait is just over the referee's 6 s. Only the referee goes: the match is still found
    // below, so code that looks up a match must allow for one without a referee.
    EXPECT_EQ(mm->RefereeOf("ONE11"), nullptr);
    EXPECT_EQ(GameManager::RefereesLive(), 0);
    EXPECT_NE(mm->GetMatchById("ONE11"), nullptr);
    s.Local(*lobbyPlayer).CmdJoinGameLikeObserver(engine::String("ONE11"));
    // Refusals add up over the test, so this second one brings the count to 2.
    ASSERT_TRUE(s.PumpUntil([&] { return lobby->Replies("observer", false) == 2; }));
    EXPECT_FALSE(P(lobbyPlayer).Observer.Get());
    EXPECT_EQ(mm->GetMatchById("ONE11")->ObserversPlayers.Count(), 1) << "only the spectator of the fight";
}

TEST_F(OnAHost, AMissionBeginsOnceFromItsBeginButton) {
    own->CmdHostGameSinglePlayer(engine::String("MIS55"), false, 100, engine::String("Floor1"), 5, 10, engine::String(""));
    s.Pump(4);
    // Unlike an arena, a mission starts on this command with no ready command before it.
    own->CmdBeginGame();
    s.Pump(4);
    ASSERT_NE(mm->RefereeOf("MIS55"), nullptr);
    EXPECT_EQ(own->PlayerTeam.Get(), 1);
    own->CmdBeginGame();
    own->CmdBeginGameGuildWar();
    s.Pump(4);
    // Neither the second press nor the guild-war command may start the match again, so the count
    // stays at 1.
    EXPECT_EQ(mm->MatchesBegun, 1u);
    EXPECT_TRUE(s.world.Logged("match MIS55 has begun"));
    // A surrender in a mission is answered as a lost mission.
    own->CmdLeaveMatch();
    s.Pump(4);
    EXPECT_TRUE(mm->RefereeOf("MIS55")->EndGame);
}

}  // namespace
