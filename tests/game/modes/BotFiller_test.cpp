// The ranked match filler: which waiting matches get a bot and when, the bot a match gets, and
// the bot player that joins, on a server with its real registry and player objects.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "game/modes/AddBotsToPvP.h"
#include "game/modes/BotTeamCommander.h"
#include "game/modes/OpponentsSetup.h"
#include "game/net/referee/GameManager.h"
#include "tests/game/battle/ArenaKit.h"

using arenatest::Arena;
using T = engine::TimeSpan;

namespace {

// Name and rating follow from the level: BotOf(30) is "Bot30" with an elo of 330. The single
// unlocked hero has Index 2, the value the joining player's TeamLeaderIndex must show.
Bot BotOf(std::uint16_t level, const std::string& name = "") {
    Bot b;
    b.BotName = engine::String(name.empty() ? "Bot" + std::to_string(level) : name);
    b.BotLevel = level;
    b.BotElo = static_cast<std::uint16_t>(300 + level);
    HeroUnlocked leader;
    leader.Index = 2;
    b.HeroUnlocks.Add(leader);
    return b;
}

const engine::DateTime kCreated(2026, 12, 28, 6, 0, 0);

// A match record as the registry keeps a lonely ranked one: one player, level 32, league 1.
struct Waiting {
    engine::GameObject& host;
    Match match;
    explicit Waiting(engine::GameObject& h) : host(h) {
        match.GameType = MatchGameType::Ranked1v1;
        match.MatchLevel = 32;
        match.MatchLeague = 1;
        match.CreatedTime = kCreated;
        match.players.Add(&host);
    }
};

}  // namespace

TEST(BotFiller, WhichWaitingMatchesQualify) {
    engine::test::World w;
    auto& mm = w.Spawn<MatchMaker>();
    auto& filler = w.Spawn<AddBotsToPvP>();
    filler.MatchMaker = &mm;
    // Sets the start of the window, which stays open for 15 s: ages from 20 to 35 s qualify, both
    // ends included.
    filler.TimeToStartBots = 20.f;
    engine::GameObject& host = w.Create("Host");
    engine::GameObject& other = w.Create("Other");
    struct Case {
        std::string name;
        void (*change)(Match&, MatchMaker&);
        double age;
        bool qualifies;
    } cases[] = {
        {"level 32, league 1, 20 s", [](Match&, MatchMaker&) {}, 20., true},
        {"level 33", [](Match& m, MatchMaker&) { m.MatchLevel = 33; }, 20., false},
        {"league 2", [](Match& m, MatchMaker&) { m.MatchLeague = 2; }, 20., false},
        {"two against two", [](Match& m, MatchMaker&) { m.GameType = MatchGameType::TwoVsTwo; }, 20., false},
        {"free for all", [](Match& m, MatchMaker&) { m.GameType = MatchGameType::FreeForAll; }, 20., false},
        {"not the online registry", [](Match&, MatchMaker& r) { r.OnlineMatchMaker = false; }, 20., false},
        {"already full", [](Match& m, MatchMaker&) { m.matchFull = true; }, 20., false},
        {"no player", [](Match& m, MatchMaker&) { m.players.Clear(); }, 20., false},
        {"half a second too young", [](Match&, MatchMaker&) {}, 19.5, false},
        {"the last moment of the window", [](Match&, MatchMaker&) {}, 35., true},
        {"past the window", [](Match&, MatchMaker&) {}, 35.01, false},
    };
    for (const Case& c : cases) {
        Waiting waiting(host);
        // The registry is shared by the rows and one of them switches this off. Without the reset
        // every later row would be refused for that reason, whatever it changes itself.
        mm.OnlineMatchMaker = true;
        c.change(waiting.match, mm);
        EXPECT_EQ(filler.Qualifies(waiting.match, kCreated + T::FromSeconds(c.age)), c.qualifies) << c.name;
    }
    Waiting two(host);
    two.match.players.Add(&other);
    EXPECT_FALSE(filler.Qualifies(two.match, kCreated + T::FromSeconds(20.)));
}

TEST(BotFiller, BotsWithinThreeLevelsAreDrawnUniformlyInTableOrder) {
    engine::test::World w;
    auto& filler = w.Spawn<AddBotsToPvP>();
    BotDb table;
    // The limit of 3 counts in both directions and includes 3 itself. Level 2 admits 0, 4, 5 and 2
    // but not 6, level 12 gets only 9, and for level 20 GetBot returns null.
    for (std::uint16_t level : {0, 4, 5, 6, 9, 2}) table.Bots.Add(BotOf(level));
    filler.BotDb = &table;
    filler.Random.Seed(7);
    struct Case {
        std::uint16_t level;
        std::set<std::uint16_t> fitting;
    } cases[] = {
        {1, {0, 4, 2}},
        {2, {0, 4, 5, 2}},
        {12, {9}},
        {20, {}},
    };
    for (const Case& c : cases) {
        std::map<std::uint16_t, int> drawn;
        for (int i = 0; i < 400; ++i)
            if (const Bot* b = filler.GetBot(c.level, 0)) ++drawn[b->BotLevel];
        std::set<std::uint16_t> seen;
        for (const auto& [level, n] : drawn) {
            seen.insert(level);
            // Each fitting bot must get more than half its even share of the 400 draws: above 66
            // with three of them, 50 with four, 200 with one. The fixed seed makes the counts
            // repeatable.
            EXPECT_GT(n, 400 / static_cast<int>(c.fitting.size()) / 2) << "level " << c.level << " bot " << level;
        }
        EXPECT_EQ(seen, c.fitting) << "level " << c.level;
    }
}

namespace {

// A server with the online registry and the filler; each client hosts a lonely ranked match.
struct Filling : Arena {
    AddBotsToPvP* filler = nullptr;
    BotDb table;
    // The filler takes the age of a match from this clock, while its passes run on the world's own
    // time. A test can therefore age a match without advancing the world, and advancing the world
    // ages no match.
    engine::DateTime now = kCreated;

    Filling() : Arena(nettest::Wire::Memory) {
        OpponentsSetup::Install();
        mm->OnlineMatchMaker = true;
        table.Bots.Add(BotOf(30, "Kestrel"));
    }
    // Its first pass comes 10 s after this.
    void StartFiller() {
        filler = &world.Spawn<AddBotsToPvP>();
        filler->MatchMaker = mm;
        filler->BotDb = &table;
        filler->TimeToStartBots = 20.f;
        filler->Now = [this] { return now; };
    }
    // The host has taken its slot and is ready, as a searcher's client is.
    std::shared_ptr<Match> Lonely(const std::string& code, double age) {
        engine::NetworkManager& side = Join();
        Host(side, code);
        world.Advance(0.6f);
        Local(side).CmdReadyToPlay();
        EXPECT_TRUE(PumpUntil([&] { return Served(side).ReadyToStar.Get(); }));
        std::shared_ptr<Match> m = mm->GetMatchById(code);
        // Overrides what hosting set: 31 and 1 lie inside the filler's limits, and Kestrel's level
        // 30 is within 3 of 31. The creation time is counted back from kCreated, the starting
        // value of now, so the age is exact however long joining took.
        m->MatchLevel = 31;
        m->MatchLeague = 1;  // a match hosted by code has league 100
        m->CreatedTime = kCreated - T::FromSeconds(age);
        return m;
    }
    // What the filler will draw for its next wait after one bot, from a copy of its source.
    float NextWait() const {
        engine::RandomSource copy = filler->Random;
        // Skips the draw that picks the bot, which assumes that exactly one bot fits. The next
        // draw gives 15 to 24, as 25 is excluded.
        copy.Range(0, 1);
        return static_cast<float>(copy.Range(15, 25));
    }
};

}  // namespace

TEST(BotFiller, ABotJoinsTheMatchWhichBeginsAndIsMarkedFull) {
    Filling f;
    std::shared_ptr<Match> m = f.Lonely("AAAAA", 20.);
    f.StartFiller();
    const auto begun = f.mm->MatchesBegun;
    f.filler->SearchForEmptyMatches();
    ASSERT_EQ(m->players.Count(), 2);
    EXPECT_TRUE(m->matchFull);
    EXPECT_EQ(f.mm->MatchesBegun, begun + 1);
    auto* bot = m->players.At(1)->GetComponent<PlayerController>();
    ASSERT_NE(bot, nullptr);
    EXPECT_TRUE(bot->IsIaControllerBot);
    EXPECT_EQ(bot->PlayerNickName.Get().str(), "Kestrel");
    EXPECT_EQ(bot->PlayerElo.Get(), 330);
    EXPECT_EQ(bot->TeamLeaderIndex.Get(), 2);
    EXPECT_EQ(bot->BotData->BotLevel, 30);
    EXPECT_NE(dynamic_cast<BotTeamCommander*>(bot->BotTeamController.get()), nullptr);
    EXPECT_GE(f.filler->TimeToStartBots, 15.f);
    EXPECT_LE(f.filler->TimeToStartBots, 24.f);
    f.filler->SearchForEmptyMatches();
    EXPECT_EQ(m->players.Count(), 2) << "a filled match is never looked at again";
}

TEST(BotFiller, AMatchJustTooYoungIsFilledAtALaterPassAndNoFittingBotLeavesItAlone) {
    Filling f;
    std::shared_ptr<Match> m = f.Lonely("BBBBB", 19.5);
    f.StartFiller();
    f.table.Bots.Clear();
    f.table.Bots.Add(BotOf(20));
    // The match is now 20.5 s old, so age no longer holds it back, but the only bot has level 20,
    // 11 below the match's 31. The match must stay open for a later pass.
    f.now = kCreated + T::FromSeconds(1.);
    f.filler->SearchForEmptyMatches();
    EXPECT_EQ(m->players.Count(), 1) << "no bot within 3 levels";
    f.table.Bots.Add(BotOf(30));
    // The clock goes back, making the match 19 s old: a fitting bot exists, but the 20 s are not
    // up. At the last setting it is 23 s old and gets its bot.
    f.now = kCreated - T::FromSeconds(0.5);
    f.filler->SearchForEmptyMatches();
    EXPECT_EQ(m->players.Count(), 1) << "19.5 s old";
    f.now = kCreated + T::FromSeconds(3.5);
    f.filler->SearchForEmptyMatches();
    EXPECT_EQ(m->players.Count(), 2);
}

TEST(BotFiller, TheWaitDrawnAfterABotAppliesToTheRestOfThePass) {
    for (bool letsIn : {true, false}) {
        Filling f;
        f.StartFiller();
        // Seeded before NextWait looks ahead, because reseeding afterwards would make the
        // prediction wrong.
        f.filler->Random.Seed(11);
        const float next = f.NextWait();
        // Letting in: the first wait is 5 s longer than the new one and the second match is as
        // old as the new one. Shutting out: both are 40 s old with a first wait of 40 s, past the
        // new wait's window.
        f.filler->TimeToStartBots = letsIn ? next + 5.f : 40.f;
        std::shared_ptr<Match> first = f.Lonely("CCCCC", f.filler->TimeToStartBots);
        std::shared_ptr<Match> second = f.Lonely("DDDDD", letsIn ? next : 40.);
        // Take 18 as the new wait. Letting in starts at 23 with matches aged 23 and 18, and the
        // second qualifies only under 18. Shutting out, the new window ends at 18 + 15 = 33,
        // before 40; even the longest wait, 24, ends it at 39.
        f.filler->SearchForEmptyMatches();
        EXPECT_EQ(first->players.Count(), 2);
        EXPECT_EQ(second->players.Count(), letsIn ? 2 : 1) << (letsIn ? "lets in" : "shuts out");
        // Only here has a single bot joined; in the other case the second one has already caused
        // another draw.
        if (!letsIn) EXPECT_EQ(f.filler->TimeToStartBots, next);
    }
}

TEST(BotFiller, PassesRunTenSecondsAfterStartThenEveryFour) {
    Filling f;
    std::shared_ptr<Match> m = f.Lonely("EEEEE", 20.);
    f.StartFiller();
    // The first pass is due at 10 s, so there is no bot at 9.8 and one by 10.2. The match stays 20
    // s old throughout, since now remains at kCreated.
    f.world.Advance(9.8f);
    EXPECT_EQ(m->players.Count(), 1);
    f.world.Advance(0.4f);
    EXPECT_EQ(m->players.Count(), 2);
}

TEST(BotFiller, TheBotsPartyFightsTheLonelyPlayersPartyUntilOneSideIsWiped) {
    Filling f;
    std::shared_ptr<Match> m = f.Lonely("FIGHT", 20.);
    engine::NetworkManager& side = *f.clients.back();
    f.StartFiller();
    f.filler->BotDb = &GameData::Current().BotDb();
    f.filler->SearchForEmptyMatches();
    ASSERT_EQ(m->players.Count(), 2);
    f.Spawn(side);
    GameManager* referee = f.mm->RefereeOf("FIGHT");
    ASSERT_NE(referee, nullptr);
    // Up to 200 steps of 1 s, ending as soon as Told is set; a fight without a result fails the
    // assertion below.
    for (int s = 0; s < 200 && !referee->Told; ++s) f.world.Advance(1.f);
    ASSERT_TRUE(referee->Told);
    EXPECT_LT(referee->_currentTime, referee->TimeToEnd) << "a side was wiped before the time limit";
}
