// The match registry on its own: codes, the call-to-arms window, creating, entering and leaving
// matches, the report timer and the readiness check, over plain player objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TestWorld.h"
#include "game/data/tables/Mission.h"
#include "game/net/PlayerController.h"
#include "game/net/server/MatchMaker.h"

namespace {

// Gives each test one registry in a world of its own. TearDown checks the two lists of the
// registry against each other after every test, so a test that creates or drops matches gets this
// check without asking for it.
class Registry : public ::testing::Test {
protected:
    void SetUp() override { world.Frame(); }
    void TearDown() override { ExpectInStep(); }

    PlayerController& Player(const char* account = "") {
        PlayerController& p = world.Spawn<PlayerController>();
        p.PlayerOnServerIndex = engine::String(account);
        return p;
    }
    // Creates a match and returns what the registry finds under the code, not something HostGame
    // gives back, so a match that was never listed comes out as null. The creator always has index
    // 1, which is checked here for every test that hosts.
    std::shared_ptr<Match> Host(PlayerController& p, const char* code, std::int16_t type, bool online = true,
                                std::uint16_t level = 0, const char* account = "acc-host") {
        // Set before hosting, because the new match takes its online flag from the registry and
        // HostGame has no parameter for it.
        mm.OnlineMatchMaker = online;
        std::uint16_t index = 0;
        EXPECT_TRUE(mm.HostGame(engine::String(code), type, engine::String("SandBox"), p, true, index, 0, level,
                                engine::String(account)));
        EXPECT_EQ(index, 1);
        return mm.GetMatchById(code);
    }
    void ExpectInStep() {
        // The registry keeps matches and codes in two lists that must agree in length and order.
        // The count is asserted first, so the loop cannot run past the end of the shorter list.
        ASSERT_EQ(mm.Matches.Count(), mm.MatchIDs.Count());
        for (int i = 0; i < mm.Matches.Count(); ++i) {
            EXPECT_EQ(mm.Matches[i]->matchID.str(), mm.MatchIDs[i].str());
            // Looking a code up must return the very same match object, which would also fail if a
            // code were listed twice for different matches.
            EXPECT_EQ(mm.GetMatchById(mm.MatchIDs[i].str()), mm.Matches[i]);
        }
    }

    engine::test::World world;
    MatchMaker& mm = world.Spawn<MatchMaker>();
};

TEST(MatchCodes, FiveLettersOrDigitsWithLettersTwentySixTimesInThirtySix) {
    // The fixed seed makes the draw the same on every run, so the tolerance below cannot fail by
    // chance from one run to the next.
    engine::test::World world(2024);
    int letters = 0, symbols = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string code = MatchMaker::GetRandomMatchID().str();
        ASSERT_TRUE(MatchCode::IsWellFormed(code)) << code;
        for (char c : code) letters += c >= 'A' && c <= 'Z' ? 1 : 0;
        symbols += static_cast<int>(code.size());
    }
    // 4000 codes of five symbols give 20000 samples. The expected share of letters is about 0.722
    // with a spread of roughly 0.003, so a margin of 0.01 is wide enough for chance and still
    // tells this rule from an even split between letters and digits.
    EXPECT_NEAR(static_cast<double>(letters) / symbols, 26.0 / 36.0, 0.01);
}

TEST(CallToArms, WholeHoursAtBothEndsAndNoWrapPastMidnight) {
    struct Case {
        int hour;
        std::uint16_t start, duration;
        bool inside;
    };
    // The last hour counts in full: a start at 18 with a duration of 2 covers 18, 19 and 20, up to
    // 20:59. A duration of 0 therefore still covers the starting hour. A start at 22 with a
    // duration of 3 ends at midnight; hours 0 and 1 are outside.
    const Case cases[] = {
        {20, 18, 2, true},  // 20:59
        {21, 18, 2, false},  // 21:00
        {18, 18, 2, true},  {17, 18, 2, false}, {18, 18, 0, true}, {19, 18, 0, false},
        {23, 22, 3, true},  {0, 22, 3, false},  {1, 22, 3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchMaker::InCallToArmsWindow(c.hour, c.start, c.duration), c.inside)
            << c.hour << " in " << c.start << "+" << c.duration;
}

TEST_F(Registry, AHostIsTheFirstPlayerAndACodeInUseIsRefused) {
    PlayerController& ann = Player();
    PlayerController& bob = Player();
    // Start 0 with a duration of 23 covers every hour of the day, so the match is marked as a call
    // to arms whatever the clock says when the test runs.
    mm.CallToArmsStartTime = 0;
    mm.CallToArmsDurationTime = 23;
    auto match = Host(ann, "AB12Z", MatchGameType::Ranked1v1);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(ann.currentMatch.Get(), match);
    EXPECT_EQ(match->players.At(0), &ann.gameObject());
    EXPECT_EQ(match->MatchLeague, 100);
    EXPECT_TRUE(match->OnlineMatch);
    EXPECT_TRUE(match->CallToArms);
    // A default-constructed time would mean that the creation time was never filled in.
    EXPECT_NE(match->CreatedTime, engine::DateTime());

    // Starts at a value that is neither a valid first place nor the refusal mark, so the change to
    // 1000 is visibly the work of the refused call.
    std::uint16_t index = 5;
    EXPECT_FALSE(mm.HostGame(engine::String("AB12Z"), 1, engine::String("SandBox"), bob, true, index, 0, 0,
                             engine::String("")));
    EXPECT_EQ(index, 1000);
    EXPECT_EQ(mm.Matches.Count(), 1);
    EXPECT_EQ(bob.currentMatch.Get(), nullptr);
}

TEST_F(Registry, JoinsFillAMatchByItsTypeAndPath) {
    enum class Path { Code, Coop, Observer };
    struct Case {
        const char* name;
        Path path;
        std::int16_t type;
        int playersBefore;
        bool begun;
        std::uint16_t matchLevel, playerLevel;
        bool accepted, fullAfter;
    };
    // The type and the path together set the size. Free for all takes four players by code but is
    // full with two as co-op, while two against two keeps its four places on both paths. Co-op
    // also compares levels: a distance of seven, 10 into 17, is accepted, and eight is refused
    // upwards (18) and downwards (2). Spectators are let into full and begun matches.
    const Case cases[] = {
        {"one against one, second player", Path::Code, 0, 1, false, 0, 0, true, true},
        {"one against one, third player", Path::Code, 0, 2, false, 0, 0, false, true},
        {"two against two, third player", Path::Code, 1, 2, false, 0, 0, true, false},
        {"two against two, fourth player", Path::Code, 1, 3, false, 0, 0, true, true},
        {"free for all by code, fourth player", Path::Code, 2, 3, false, 0, 0, true, true},
        {"free for all by code, second player", Path::Code, 2, 1, false, 0, 0, true, false},
        {"begun match by code", Path::Code, 1, 1, true, 0, 0, false, false},
        {"free for all as co-op, second player", Path::Coop, 2, 1, false, 10, 10, true, true},
        {"two against two as co-op, second player", Path::Coop, 1, 1, false, 10, 10, true, false},
        {"co-op level 10 into 17", Path::Coop, 100, 1, false, 17, 10, true, true},
        {"co-op level 10 into 18", Path::Coop, 100, 1, false, 18, 10, false, false},
        {"co-op level 10 into 2", Path::Coop, 100, 1, false, 2, 10, false, false},
        {"spectator of a full match", Path::Observer, 0, 2, false, 0, 0, true, true},
        {"spectator of a begun match", Path::Observer, 0, 1, true, 0, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerController& host = Player();
        // The position in the table gives each case its own code, M1000, M1001 and so on. All
        // cases share one registry, which would refuse a repeated code.
        const std::string code = "M" + std::to_string(&c - cases + 1000);
        auto match = Host(host, code.c_str(), c.type, true, c.matchLevel);
        std::uint16_t index = 0;
        // Counts from 1 because the host is already the first player.
        for (int i = 1; i < c.playersBefore; ++i) ASSERT_TRUE(mm.JoinGame(engine::String(code), Player(), index, {}));
        // Set only after the match has been filled, since joining a begun match by code is
        // refused.
        match->inMatch = c.begun;
        PlayerController& joiner = Player();
        const engine::String id("acc-joiner");
        bool accepted = false;
        switch (c.path) {
            case Path::Code: accepted = mm.JoinGame(engine::String(code), joiner, index, id); break;
            case Path::Coop: accepted = mm.JoinGamePveOnline(engine::String(code), joiner, index, c.playerLevel, id); break;
            case Path::Observer: accepted = mm.JoinGameLikeObserver(engine::String(code), joiner, index, id); break;
        }
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(match->matchFull, c.fullAfter);
        // A refusal has to leave its mark in the index and must not attach the player to the
        // match, or later code would treat the player as a member.
        if (!accepted) {
            EXPECT_EQ(index, 1000);
            EXPECT_EQ(joiner.currentMatch.Get(), nullptr);
        } else if (c.path == Path::Observer) {
            // A spectator gets index 1 whatever the number of players and is not counted among
            // them, so watching never uses up a place.
            EXPECT_EQ(index, 1);
            EXPECT_TRUE(joiner.Observer.Get());
            EXPECT_EQ(match->players.Count(), c.playersBefore);
        } else {
            EXPECT_EQ(index, c.playersBefore + 1);
            EXPECT_EQ(joiner.currentMatch.Get(), match);
        }
        ExpectInStep();
    }
}

TEST_F(Registry, ACoopJoinNeverEntersOnesOwnMissionAndAJoinByCodeNamesTheCreator) {
    PlayerController& host = Player();
    auto mission = Host(host, "MISS1", MatchGameType::Mission, true, 10, "acc-ann");
    std::uint16_t index = 0;
    // The levels are equal and there is a free place, so the matching account is the only reason
    // left for the refusal.
    EXPECT_FALSE(mm.JoinGamePveOnline(engine::String("MISS1"), Player(), index, 10, engine::String("acc-ann")));
    EXPECT_EQ(index, 1000);

    PlayerController& lonely = Player();
    auto open = Host(lonely, "OPEN1", MatchGameType::Ranked1v1, true, 0, "");
    EXPECT_TRUE(mm.JoinGame(engine::String("OPEN1"), Player(), index, engine::String("acc-bob")));
    // The match was hosted without an account, and the id of the player joining by code takes the
    // empty place.
    EXPECT_EQ(open->CreatePlayerId.str(), "acc-bob");
    EXPECT_FALSE(mm.JoinGame(engine::String("NONE1"), Player(), index, {}));
}

TEST_F(Registry, EveryJoinRenumbersThePlayersAndALeaveDoesNot) {
    PlayerController& host = Player();
    auto match = Host(host, "FFA01", MatchGameType::FreeForAll);
    PlayerController &b = Player(), &c = Player(), &d = Player();
    std::uint16_t index = 0;
    ASSERT_TRUE(mm.JoinGame(engine::String("FFA01"), b, index, {}));
    ASSERT_TRUE(mm.JoinGame(engine::String("FFA01"), c, index, {}));
    EXPECT_EQ(std::vector<int>({host.PlayerIndex, b.PlayerIndex, c.PlayerIndex}), std::vector<int>({1, 2, 3}));
    // Taking out the second player leaves a gap: the others keep 1 and 3 until someone joins.
    mm.PlayerDisconnected(b, engine::String("FFA01"));
    EXPECT_EQ(std::vector<int>({host.PlayerIndex, c.PlayerIndex}), std::vector<int>({1, 3}));
    ASSERT_TRUE(mm.JoinGame(engine::String("FFA01"), d, index, {}));
    // The next join numbers everyone again by position, so the third player moves from 3 to 2. An
    // index is therefore not a lasting name for a player and must not be stored as one.
    EXPECT_EQ(std::vector<int>({host.PlayerIndex, c.PlayerIndex, d.PlayerIndex}), std::vector<int>({1, 2, 3}));
}

TEST_F(Registry, LeavingTakesOutOnlyAMemberAndDropsTheMatchWithItsLastPlayer) {
    struct Case {
        const char* name;
        bool online;
        bool leaverIsSpectator, leaverIsStranger, onlyPlayerLeaves;
        bool listedAfter, restReady, fullAfter;
        int playersAfter;
    };
    // Only a real player leaving frees a place and clears the full mark. The others stay ready in
    // an online match but lose their readiness in a local-network one. A spectator or a stranger
    // changes neither the players nor the mark, and the last player takes the match out of the
    // registry.
    const Case cases[] = {
        {"a spectator", true, true, false, false, true, true, true, 2},
        {"a player of an online match", true, false, false, false, true, true, false, 1},
        {"a player of a local-network match", false, false, false, false, true, false, false, 1},
        {"the last player", true, false, false, true, false, false, false, 0},
        {"someone not a member", false, false, true, false, true, true, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string code = "L" + std::to_string(&c - cases + 1000);
        PlayerController& host = Player();
        // This shared pointer keeps the match alive after the registry drops it, so its players
        // can still be counted in the case of the last player.
        auto match = Host(host, code.c_str(), MatchGameType::Ranked1v1, c.online);
        host.PlayerSlot = 0;
        match->SlotInUseIndex.Add(0);
        // When the only player leaves, the leaver is the host and nobody remains to check, so
        // other is null and the join below is skipped.
        PlayerController& leaver = c.onlyPlayerLeaves ? host : Player();
        PlayerController* other = c.onlyPlayerLeaves ? nullptr : &host;
        std::uint16_t index = 0;
        if (!c.onlyPlayerLeaves) {
            // For a spectator or a stranger a separate player fills the second place, so the match
            // is full and any place freed by mistake would show.
            PlayerController& second = c.leaverIsSpectator || c.leaverIsStranger ? Player() : leaver;
            ASSERT_TRUE(mm.JoinGame(engine::String(code), second, index, {}));
            second.PlayerSlot = 1;
            match->SlotInUseIndex.Add(1);
            if (c.leaverIsSpectator) {
                ASSERT_TRUE(mm.JoinGameLikeObserver(engine::String(code), leaver, index, {}));
            }
            // The stranger carries the same slot number as the host. Leaving must not release that
            // slot, which the count of two slots further down confirms.
            if (c.leaverIsStranger) leaver.PlayerSlot = 0;
        }
        host.ReadyToStar = true;
        mm.PlayerDisconnected(leaver, engine::String(code));
        EXPECT_EQ(mm.GetMatchById(code) != nullptr, c.listedAfter);
        EXPECT_EQ(match->players.Count(), c.playersAfter);
        EXPECT_EQ(match->matchFull, c.fullAfter);
        if (other) {
            EXPECT_EQ(other->ReadyToStar.Get(), c.restReady);
        }
        if (c.leaverIsStranger || c.leaverIsSpectator) {
            EXPECT_EQ(match->SlotInUseIndex.Count(), 2);
        }
        ExpectInStep();
    }
}

TEST_F(Registry, ABotRemovedTwiceLeavesTheOthersAlone) {
    PlayerController& host = Player();
    auto match = Host(host, "BOT01", MatchGameType::Ranked1v1);
    PlayerController& bot = Player();
    std::uint16_t index = 0;
    ASSERT_TRUE(mm.JoinGame(engine::String("BOT01"), bot, index, {}));
    mm.PlayerDisconnected(bot, engine::String("BOT01"));
    // The first removal cleared the mark, so it is set again by hand. If the second removal acted
    // on the match at all, the mark would be cleared once more.
    match->matchFull = true;
    mm.PlayerDisconnected(bot, engine::String("BOT01"));
    EXPECT_TRUE(match->matchFull);
    EXPECT_EQ(match->players.Count(), 1);
}

TEST_F(Registry, ReportsItsCountsFiveSecondsAfterTheServerStartsThenEveryTen) {
    Host(Player(), "REP01", MatchGameType::Ranked1v1);
    // Starts the report timer. The checks at 4.9 s and 5.1 s enclose the first report.
    mm.OnStartServer();
    world.Advance(4.9f);
    EXPECT_FALSE(world.Logged("Number of matches connected"));
    world.Advance(0.2f);
    // No player is counted although a match has a host, because the player objects here are
    // spawned directly and do not come from a connection.
    EXPECT_TRUE(world.LoggedExactly("-----------------Number of player connected: 0 ------------------------------"));
    EXPECT_TRUE(world.LoggedExactly(
        "-----------------Number of matches connected: 1------------------------------------------------"));
    EXPECT_TRUE(world.LoggedExactly(
        "-----------------Number of matches ID connected: 1------------------------------------------------"));
    // Each report writes two separator lines of 109 dashes. Two of them mean one report so far,
    // and four at 15.1 s mean exactly one more, ten seconds after the first.
    EXPECT_EQ(world.Log().Count(std::string(109, '-')), 2);
    world.Advance(10.f);
    EXPECT_EQ(world.Log().Count(std::string(109, '-')), 4);
}

TEST_F(Registry, AMatchBeginsOnceItHoldsThePlayersItsTypeNeedsAllReady) {
    struct Case {
        const char* name;
        std::int16_t type;
        int players;
        bool allReady, begins;
    };
    // Both conditions must hold. Two ready players start a one against one but not a two against
    // two, which needs four, and a single unready player holds the match back. A mission is not
    // begun by this check even when both of its players are ready.
    const Case cases[] = {
        {"one against one, both ready", 0, 2, true, true},
        {"one against one, one ready", 0, 2, false, false},
        {"two against two, two ready", 1, 2, true, false},
        {"two against two, four ready", 1, 4, true, true},
        {"a mission of two", 100, 2, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string code = "R" + std::to_string(&c - cases + 1000);
        PlayerController& host = Player();
        auto match = Host(host, code.c_str(), c.type);
        std::uint16_t index = 0;
        // Starts with the host, so the position in this list is also the order of joining.
        std::vector<PlayerController*> all{&host};
        for (int i = 1; i < c.players; ++i) {
            all.push_back(&Player());
            ASSERT_TRUE(mm.JoinGame(engine::String(code), *all.back(), index, {}));
        }
        // The host is ready in every case and the others only where the case says so; "one ready"
        // therefore means the host alone.
        for (std::size_t i = 0; i < all.size(); ++i) all[i]->ReadyToStar = c.allReady || i == 0;
        world.Log().Clear();
        mm.CheckReadyPlayerToStartMach(engine::String(code));
        EXPECT_EQ(match->inMatch, c.begins);
    }
}

}  // namespace
