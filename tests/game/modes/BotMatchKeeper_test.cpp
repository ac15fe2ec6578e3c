// The keeper of bot-against-bot matches on a server with its real registry, referee, arenas and
// the game's bot table: it keeps its number of matches going, two three-hero bots on opposite
// teams in each, replaces each match that ends, and once it stops opening the last ones end and
// nothing of them is left.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "game/modes/BotMatchKeeper.h"
#include "game/modes/BotMatchSoak.h"
#include "game/modes/OpponentsSetup.h"
#include "game/net/referee/GameManager.h"
#include "tests/game/battle/ArenaKit.h"

using arenatest::Arena;

namespace {

struct Keeping : Arena {
    BotMatchKeeper* keeper = nullptr;

    explicit Keeping(int matches) : Arena(nettest::Wire::Memory) {
        OpponentsSetup::Install();
        mm->OnlineMatchMaker = true;
        mm->PvpScenes = {"SandBox", "EmberColosseum", "FrostHollow"};
        keeper = &world.Spawn<BotMatchKeeper>();
        keeper->MatchMaker = mm;
        keeper->Matches = matches;
        keeper->Random.Seed(5);
    }
    // The begun matches' referees end them at the time limit this many seconds in.
    void ShortenMatches(float seconds) {
        for (int i = 0; i < mm->Matches.Count(); ++i)
            if (GameManager* referee = mm->RefereeOf(mm->Matches[i]->matchID.str())) referee->TimeToEnd = seconds;
    }
};

}  // namespace

TEST(BotMatchKeeper, KeepsItsMatchesOfTwoBotsReplacesEachEndedOneAndLeavesNothingOnceStopped) {
    Keeping k(2);
    const std::size_t objectsBefore = k.server->Server()->Spawned().size();
    k.world.Advance(1.1f);
    ASSERT_EQ(k.mm->MatchesLive(), 2);
    EXPECT_EQ(k.keeper->Tally().begun, 2u);
    for (int i = 0; i < 2; ++i) {
        const Match& m = *k.mm->Matches[i];
        EXPECT_TRUE(m.inMatch);
        EXPECT_EQ(m.GameType, MatchGameType::Ranked1v1);
        EXPECT_EQ(std::set<std::string>(k.mm->PvpScenes.begin(), k.mm->PvpScenes.end()).count(m.MatchScene.str()), 1u);
        ASSERT_EQ(m.players.Count(), 2);
        std::set<std::uint16_t> teams;
        for (int p = 0; p < 2; ++p) {
            const auto* bot = m.players.At(p)->GetComponent<PlayerController>();
            ASSERT_NE(bot, nullptr);
            EXPECT_TRUE(bot->IsIaControllerBot);
            EXPECT_EQ(bot->BotData->HeroUnlocks.Count(), BotMatchKeeper::kHeroes);
            teams.insert(bot->PlayerTeam.Get());
        }
        EXPECT_EQ(teams, (std::set<std::uint16_t>{1, 2})) << "the two bots face each other";
    }
    // Both parties are out and fighting; then the time limit ends both matches.
    k.world.Advance(10.f);
    EXPECT_GT(k.server->Server()->Spawned().size(), objectsBefore + 2 * (2 + 2 * BotMatchKeeper::kHeroes));
    k.ShortenMatches(12.f);
    k.world.Advance(4.f);
    EXPECT_EQ(k.keeper->Tally().Ended(), 2u) << k.keeper->Summary();
    // The bots leave 4 s after the end; the keeper opens a new match for each that goes.
    k.world.Advance(6.f);
    EXPECT_EQ(k.keeper->Tally().begun, 4u) << k.keeper->Summary();
    EXPECT_EQ(k.keeper->Live(), 2);

    k.keeper->StopOpening();
    k.ShortenMatches(1.f);
    k.world.Advance(12.f);
    EXPECT_EQ(k.keeper->Live(), 0) << k.keeper->Summary();
    EXPECT_EQ(k.keeper->Tally().Ended(), 4u) << k.keeper->Summary();
    EXPECT_EQ(k.keeper->Tally().failed, 0u);
    EXPECT_EQ(k.keeper->Tally().ended[static_cast<int>(BotMatchKeeper::End::DrawByTime)] +
                  k.keeper->Tally().ended[static_cast<int>(BotMatchKeeper::End::Win)] +
                  k.keeper->Tally().ended[static_cast<int>(BotMatchKeeper::End::Concede)],
              4u);
    EXPECT_EQ(k.mm->MatchesLive(), 0);
    EXPECT_EQ(GameManager::RefereesLive(), 0);
    EXPECT_EQ(k.server->Server()->Spawned().size(), objectsBefore);
    EXPECT_EQ(engine::Physics::GroupWorldCount(), 0);
    EXPECT_EQ(engine::Navigation::CrowdCount(), 0);
    EXPECT_EQ(engine::Physics::CrossGroupResults(), 0u);
    EXPECT_EQ(engine::Navigation::CrossGroupMeetings(), 0u);
}

TEST(BotMatchKeeper, TheSoakTellsEachMinuteAndPassesOnlyWhenNoErrorWasLogged) {
    for (bool error : {false, true}) {
        Keeping k(1);
        // Opening stops at 90 s; the last match then has 20 s to end and leave.
        BotMatchSoak soak(1.5, 20.);
        k.world.Frame();
        ASSERT_EQ(soak.Tick(0.), BotMatchSoak::State::Running);
        k.world.Advance(1.1f);
        ASSERT_EQ(soak.Tick(61.), BotMatchSoak::State::Running);
        EXPECT_TRUE(k.world.Logged("Soak minute 1: bot matches begun 1, ended 0 (wins 0, concedes 0, draws by time 0), "
                                   "live 1; listed matches 1, live networked objects "));
        if (error) engine::Log::Error("a fault somewhere");
        ASSERT_EQ(soak.Tick(91.), BotMatchSoak::State::Running);
        k.ShortenMatches(1.f);
        BotMatchSoak::State state = BotMatchSoak::State::Running;
        for (double t = 91.; t < 130. && state == BotMatchSoak::State::Running; t += 0.5) {
            k.world.Advance(0.5f);
            state = soak.Tick(t);
        }
        EXPECT_EQ(state, error ? BotMatchSoak::State::Failed : BotMatchSoak::State::Passed) << soak.Failure();
        EXPECT_EQ(soak.Failure(), error ? "errors logged: 1" : "");
        EXPECT_EQ(k.keeper->Live(), 0);
    }
}
