// The end of a match on the owning client, over a plain player object whose match, records,
// display and party are stand-ins: the rating rule, the bookings of each kind of match, the
// rewards of missions, arenas and waves, and guild-war pay.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/TestWorld.h"
#include "game/data/tables/Mission.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/MatchDisplay.h"
#include "game/net/server/MatchHeroes.h"
#include "game/net/server/MatchMaker.h"
#include "tests/game/net/ConnectKit.h"

namespace {

using connecttest::Device;

// What the end panels were asked to show, and the sounds and music.
struct FakeDisplay : engine::Component, MatchDisplay, MatchMenu, GameOverPanel, InterfaceSound, MusicPlayer,
                     DefeatFilter, GuildWarPanel {
    // The cases below fill this by position, so the order of the fields is part of their meaning:
    // {false, true, 100, 10, 1, 0, 2} is a won mission with 100 coins, 10 diamonds, one chest, no
    // epic chest and two stars.
    struct Shown {
        bool pvp = false, winner = false;
        int coins = 0, diamonds = 0, chests = 0, epic = 0, stars = 0;
    };
    std::vector<Shown> panels;
    // The calls in the order they came, as text, so a test checks the kind of end and its numbers
    // in one comparison and also notices an extra call.
    std::vector<std::string> ends;
    std::vector<int> sounds;
    std::vector<int> waves;  // coins, diamonds, chests of each wave shown
    int filters = 0, musicStops = 0, perfectWins = 0;
    std::vector<std::uint16_t> results;

    void Awake() override {
        InterfaceSound::Install(*this);
        MusicPlayer::Install(*this);
        DefeatFilter::Install(*this);
        GuildWarPanel::Install(*this);
    }
    // Undoes each installation from Awake, so that the next test's world does not find an object
    // that is gone.
    void OnDestroy() override {
        InterfaceSound::Uninstall(*this);
        MusicPlayer::Uninstall(*this);
        DefeatFilter::Uninstall(*this);
        GuildWarPanel::Uninstall(*this);
    }
    // MatchDisplay
    void InstantiateGameUi() override {}
    void InstantiateGameUiGuildWar() override {}
    void InstantiateGameUiObserver() override {}
    // Returns the same object, as ManageGameOverPanel does, so whatever the end sequence asks of
    // the display, the menu or the panel lands in one set of records.
    MatchMenu* InGameMenuUi() override { return this; }
    void ShowResult(std::uint16_t winnerTeam) override { results.push_back(winnerTeam); }
    // MatchMenu
    void ActiveCanvasGroup(bool) override {}
    void EndEndlessGame(std::uint16_t w) override { ends.push_back("endless " + std::to_string(w)); }
    // Diamonds come before coins in the parameters but after them in the text: a call with 10
    // diamonds and 200 coins reads "200c 10d".
    void GuildWarEnd(bool winner, std::int16_t won, std::int16_t lost, int diamonds, int coins, bool full) override {
        ends.push_back(std::string("guild war ") + (winner ? "won " : "lost ") + std::to_string(won) + "-" +
                       std::to_string(lost) + " " + std::to_string(coins) + "c " + std::to_string(diamonds) + "d" +
                       (full ? " full" : ""));
    }
    // Overwrites the last reward instead of appending, so it holds the most recent wave only.
    void SetWaveReward(int gold, int diamond, int chest) override { waves = {gold, diamond, chest}; }
    void UpdateEnemyCount(int, int) override {}
    void UpdateWaveCount(std::uint16_t) override {}
    void YouDraw(bool) override { ends.push_back("draw"); }
    // The change in rating arrives as a float and is cut to a whole number for the text, giving
    // for example "lose 984 -16".
    void YouLose(bool, std::int16_t honor, float plus, bool, bool, int) override {
        ends.push_back("lose " + std::to_string(honor) + " " + std::to_string(static_cast<int>(plus)));
    }
    void YouWin(bool, std::int16_t honor, float plus, bool, int) override {
        ends.push_back("win " + std::to_string(honor) + " " + std::to_string(static_cast<int>(plus)));
    }
    GameOverPanel* ManageGameOverPanel() override { return this; }
    // GameOverPanel
    void SetupDraw() override { ends.push_back("draw panel"); }
    void SetupGameOverPanel(bool pvp, bool winner, int coins, int diamonds, int chest, int epic, int stars) override {
        // Appends, so that a match booked twice shows up as a second entry.
        panels.push_back({pvp, winner, coins, diamonds, chest, epic, stars});
    }
    void SetupRushBossWinEnd(std::uint16_t w, int, int, bool winner) override {
        ends.push_back("rush panel " + std::to_string(w) + (winner ? " won" : " lost"));
    }
    void SetupWaveEnd(std::uint16_t w, int, int) override { ends.push_back("wave panel " + std::to_string(w)); }
    // the rest
    void PlaySound(int index) override { sounds.push_back(index); }
    void SoundStop() override { ++musicStops; }
    void StartMusicManually() override {}
    void SetLoserFilter(PlayerController&) override { ++filters; }
    void PerfectWin() override { ++perfectWins; }
};

// A party of three heroes, `dead` of them dead.
struct FakeParty : engine::Component, MatchHeroes {
    int dead = 0;
    // The addresses of these numbers serve as the hero pointers, and the code under test only
    // passes them back. They must never be used as real Player objects; IsDead turns them back
    // into numbers. A new method that reads a hero has to do the same.
    int flags[3] = {0, 1, 2};
    void Awake() override { Install(*this); }
    void OnDestroy() override { Uninstall(*this); }
    void PartyHeroes(const PlayerController&, std::vector<Player*>& out) const override {
        for (const int& f : flags) out.push_back(reinterpret_cast<Player*>(const_cast<int*>(&f)));
    }
    std::uint16_t HeroTeam(const Player&) const override { return 1; }
    // Heroes are numbered 0 to 2 and the first ones die: with dead at 1 only hero 0 is dead, with
    // 3 the whole party is.
    bool IsDead(const Player& hero) const override { return *reinterpret_cast<const int*>(&hero) < dead; }
    bool IsHealer(const Player&) const override { return false; }
    engine::GameObject& HeroObject(Player&) const override { return const_cast<FakeParty*>(this)->gameObject(); }
};

::LevelsDb Table() {
    auto mission = [](std::uint16_t id, int coins, int diamonds, int chests, int epic) {
        Mission m;
        m.MissionId = id;
        m.MissionRewardsCoins = coins;
        m.MissionRewardsDiamonds = diamonds;
        m.MissionRewardsChest = chests;
        m.MissionRewardsEpicChest = epic;
        return m;
    };
    // Mission 0 is the one arena matches are booked under. It has no rewards of its own, so any
    // amount an arena case shows comes from elsewhere.
    Mission arena = mission(0, 0, 0, 0, 0);
    Mission story = mission(5, 100, 10, 1, 0);
    // The amounts do not divide evenly, which shows the truncation of a replay: half of 15 coins
    // gives 7, and a tenth of 5 diamonds gives 0.
    Mission small = mission(6, 15, 5, 1, 1);
    Mission daily = mission(7, 40, 4, 1, 0);
    daily.DailyQuest = true;
    Mission locked = mission(8, 100, 10, 1, 0);
    // Locked until mission 5 is complete. The case that uses it starts with no completed missions,
    // so the requirement is not met.
    locked.RequireMissions = engine::List<std::uint16_t>{5};
    Mission endless = mission(9, 10, 2, 0, 0);
    Mission rush = mission(10, 10, 2, 0, 0);
    // This flag is the only difference in setup from the endless mission apart from the id, so
    // different wave rewards for the two come from it.
    rush.BossRush = true;
    DungeonFloor floor;
    floor.Missions = engine::List<Mission>{arena, story, small, daily, locked, endless, rush};
    ::LevelsDb levels;
    levels.DungeonFloors = engine::List<DungeonFloor>{floor};
    return levels;
}

class MatchEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the first frame runs, so that whatever starts in that frame already finds the
        // level table.
        mm.LevelsDb = &levels;
        world.Frame();
        Device::Install({});
    }
    PlayerController& Player(std::int16_t type, std::uint16_t mission, bool isPublic = true, bool online = true,
                             bool callToArms = false) {
        PlayerController& p = world.Spawn<PlayerController>();
        p.currentMatch = std::make_shared<Match>(engine::String("END01"), type, engine::String("SandBox"), nullptr,
                                                 isPublic, mission, online, 0, 10, callToArms, engine::String(""));
        p.UiInGame = display;
        // Places the player in team 1: an end sequence told that team 1 won is a victory, and team
        // 2 a defeat.
        p.PlayerTeam = 1;
        return p;
    }
    // Looks the user up on every call. Tests install the device again inside their loops, so a
    // reference kept from before could belong to an earlier case.
    DataUser& User() { return *DataStore::DataUser; }

    ::LevelsDb levels = Table();
    // The device is declared before the world and therefore outlives it, since members are
    // destroyed in reverse order. The references below need the world to exist already.
    Device device;
    engine::test::World world;
    MatchMaker& mm = world.Spawn<MatchMaker>();
    FakeDisplay& display = world.Spawn<FakeDisplay>();
    FakeParty& party = world.Spawn<FakeParty>();
};

TEST(Elo, TheRatingRuleOfTheDeviceAndTheServer) {
    EXPECT_FLOAT_EQ(PlayerController::EloWinProbability(1000.f, 1000.f), 0.5f);
    // The result is the chance of the second rating beating the first: 1 / (1 + 10^((800 - 1200) /
    // 400)) = 1 / 1.1, or about 0.909.
    EXPECT_NEAR(PlayerController::EloWinProbability(800.f, 1200.f), 0.909f, 0.001f);
    struct Case {
        const char* name;
        bool won;
        std::uint16_t own, enemy;
        std::set<int> possible;
    };
    // The change is 32 times the distance between result and expectation. At even ratings that is
    // 32 * 0.5 = 16. When 1200 beats 800 it is 32 * 0.091 = 2.9, and the fraction is dropped,
    // giving 1202. A loss at 1000 against 0 costs 31.9 and leaves 968. Below 1000 a loss costs
    // only a few points, varies from call to call and stops at 0.
    const Case cases[] = {
        {"win at 1000 against 1000", true, 1000, 1000, {1016}},
        {"loss at 1000 against 1000", false, 1000, 1000, {984}},
        {"loss at 999", false, 999, 1000, {995, 996, 997}},
        {"loss at 3", false, 3, 1000, {0, 1}},
        {"1200 beats 800, the fraction dropped", true, 1200, 800, {1202}},
        {"a win from 0 against 0", true, 0, 0, {16}},
        {"a loss at 1000 against 0 stays above 0", false, 1000, 0, {968}},
    };
    engine::test::World world;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A low-rated loss can come out differently each time, so the rule is run twenty times and
        // every result must be in the set. Nothing requires each member of the set to turn up.
        for (int i = 0; i < 20; ++i) EXPECT_TRUE(c.possible.count(PlayerController::RatingAfter(c.won, c.own, c.enemy)));
    }
}

TEST_F(MatchEnd, TheEndSequencesBookCountersAndDailyStepsByKindOfMatch) {
    struct Case {
        const char* name;
        std::int16_t type;
        std::uint16_t mission;
        bool isPublic, online;
        int result;  // 1 won, -1 lost, 0 a draw
        int games, gamesWon, rewardStep;
        bool stillLeaving;
    };
    // Only public online matches count. The number of games rises for ranked ones alone, while a
    // win in two against two still adds to the games won and the reward step. A draw books
    // neither. Private, local-network and mission ends leave all three counters as they were.
    const Case cases[] = {
        {"a public ranked win", 0, 0, true, true, 1, 1, 1, 10, false},
        {"a public ranked loss", 0, 0, true, true, -1, 1, 0, 9, false},
        {"a public two-against-two win", 1, 0, true, true, 1, 0, 1, 10, false},
        {"a public free-for-all loss", 2, 0, true, true, -1, 0, 0, 9, false},
        {"a public draw", 0, 0, true, true, 0, 0, 0, 9, false},
        {"a private ranked win", 0, 0, false, true, 1, 0, 0, 9, true},
        {"a local-network win", 0, 0, true, false, 1, 0, 0, 9, true},
        {"a mission won", 100, 5, false, false, 1, 0, 0, 9, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with the mark of a left match set, so the cases can tell an end that clears it
        // from one that leaves it alone.
        Device::Install({.leftMatch = true});
        // One step short of ten, so a public win is seen to bring it to exactly 10 and every other
        // end to leave it at 9.
        User().RewardStep = 9;
        PlayerController& p = Player(c.type, c.mission, c.isPublic, c.online);
        p.StartCoroutine(c.result == 0 ? p.DrawMatch() : p.StartEndGame(c.result > 0 ? 1 : 2, 1000));
        world.Advance(2.1f);
        const std::shared_ptr<DataUser> saved = Device::SavedUser();
        ASSERT_TRUE(saved) << "the booking is saved";
        // The same checks run on the user in memory and on the saved copy, so a change made after
        // saving would be caught.
        for (const DataUser& u : {User(), *saved}) {
            EXPECT_EQ(u.OnlineGames, c.games);
            EXPECT_EQ(u.OnlineGamesWon, c.gamesWon);
            EXPECT_EQ(u.RewardStep, c.rewardStep) << "a step towards the daily reward per public win";
            EXPECT_EQ(u.LeaveOnlineMatch, c.stillLeaving);
        }
    }
}

// The server's own rating of a ranked match reaches PlayerElo during the end's wait: the panel
// still shows the rating reckoned from the one the match was played at, and its gain.
TEST_F(MatchEnd, TheRankedPanelReckonsFromTheRatingTheMatchWasPlayedAt) {
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        display.ends.clear();
        PlayerController& p = Player(0, 0);
        p.PlayerElo = 1000;
        p.StartCoroutine(p.StartEndGame(won ? 1 : 2, 1000));
        // Changed while the end sequence is still waiting. If the panel started from this new
        // value, a win would be added to 1016 a second time and show more than the expected 1016.
        p.PlayerElo = won ? 1016 : 984;
        world.Advance(2.1f);
        ASSERT_EQ(display.ends.size(), 1u);
        EXPECT_EQ(display.ends[0], won ? "win 1016 16" : "lose 984 -16");
    }
}

TEST_F(MatchEnd, CompleteLevelPaysByMissionPathAndLeague) {
    struct Case {
        const char* name;
        std::int16_t type;
        std::uint16_t mission;
        bool won, isPublic, online, callToArms;
        int honor;
        std::vector<std::uint16_t> completed;
        int dead;
        FakeDisplay::Shown shown;
        bool missionCompletedAfter;
    };
    // A first win pays the mission in full; a replay pays half the coins, a tenth of the diamonds
    // and no chest, so 100 and 10 become 50 and 1. Missions lose a star per dead hero. In the
    // arena 1600 honor is league 3, worth 450 coins and 20 diamonds, and a call to arms doubles
    // that. League 0 pays a loser only during a call to arms.
    const Case cases[] = {
        {"first win of a story mission, one dead", 100, 5, true, false, false, false, 0, {}, 1,
         {false, true, 100, 10, 1, 0, 2}, true},
        {"its replay", 100, 5, true, false, false, false, 0, {5}, 0, {false, true, 50, 1, 0, 0, 3}, true},
        {"a replay with truncation", 100, 6, true, false, false, false, 0, {6}, 0, {false, true, 7, 0, 0, 0, 3}, true},
        {"a lost mission", 100, 5, false, false, false, false, 0, {}, 3, {false, false, 0, 0, 0, 0, 0}, false},
        {"a locked mission pays as a replay", 100, 8, true, false, false, false, 0, {}, 0,
         {false, true, 50, 1, 0, 0, 3}, false},
        {"a daily mission pays in full every time", 100, 7, true, false, false, false, 0, {7}, 0,
         {false, true, 40, 4, 1, 0, 3}, true},
        {"arena win at 1600", 0, 0, true, true, true, false, 1600, {0}, 0, {true, true, 450, 20, 0, 0, 3}, true},
        {"arena win at 1600 in a call to arms", 0, 0, true, true, true, true, 1600, {0}, 0,
         {true, true, 900, 40, 0, 0, 3}, true},
        {"arena loss at 400 in a call to arms", 0, 0, false, true, true, true, 400, {0}, 0,
         {true, false, 100, 2, 0, 0, 3}, true},
        {"arena loss at 400", 0, 0, false, true, true, false, 400, {0}, 0, {true, false, 0, 0, 0, 0, 3}, true},
        {"a private arena pays nothing", 0, 0, true, false, true, true, 1600, {0}, 0, {true, true, 0, 0, 0, 0, 3}, true},
        {"a local-network arena pays nothing", 1, 0, true, true, false, false, 1600, {0}, 0,
         {true, true, 0, 0, 0, 0, 3}, true},
        {"an arena with mission 0 available completes it", 0, 0, true, true, true, false, 1600, {}, 0,
         {true, true, 0, 0, 0, 0, 3}, true},
        {"a mission not in the table books nothing", 100, 77, true, false, false, false, 0, {}, 0,
         {false, true, 0, 0, 0, 0, 3}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device::Install({});
        User().HonorPoints = c.honor;
        // Completed before the level ends, which is what makes a story mission a replay and lets
        // the arena cases pay by league instead of completing mission 0.
        for (std::uint16_t id : c.completed) User().CompleteMission(id);
        party.dead = c.dead;
        display.panels.clear();
        PlayerController& p = Player(c.type, c.mission, c.isPublic, c.online, c.callToArms);
        p.CompleteLevel(c.won, c.type != 100, c.callToArms);
        // Repeated on purpose: the second call on the same player object must neither show another
        // panel nor pay again.
        p.CompleteLevel(c.won, c.type != 100, c.callToArms);
        ASSERT_EQ(display.panels.size(), 1u) << "one booking per player object";
        const auto& s = display.panels[0];
        EXPECT_EQ(std::vector<int>({s.pvp, s.winner, s.coins, s.diamonds, s.chests, s.epic, s.stars}),
                  std::vector<int>({c.shown.pvp, c.shown.winner, c.shown.coins, c.shown.diamonds, c.shown.chests,
                                    c.shown.epic, c.shown.stars}));
        // The freshly installed user starts with nothing, so these balances must equal the amounts
        // on the panel. A reward that is shown but not booked, or the reverse, fails here.
        EXPECT_EQ(std::vector<int>({User().Coins, User().Diamonds, User().CurrentChests, User().CurrentEpicChests}),
                  std::vector<int>({c.shown.coins, c.shown.diamonds, c.shown.chests, c.shown.epic}));
        EXPECT_EQ(User().MissionAreComplete(c.mission), c.missionCompletedAfter);
        EXPECT_EQ(User().DailyQuestsTimer.empty(), c.mission != 7) << "only a daily mission records its timer";
    }
}

TEST_F(MatchEnd, WaveRewardsAndTheLeagueSteps) {
    struct Case {
        std::uint16_t mission;
        int wave;
        std::vector<int> paid;  // coins, diamonds, chests
    };
    // Mission 9 has a base of 10 coins and 2 diamonds. Wave 7 pays it once, wave 5 twice, and wave
    // 30 twice with a chest on top. Wave 0 pays only once. Chests do not keep rising with the
    // wave: 180 gives six and 240 gives four. The boss rush, mission 10, pays the base and one
    // chest at both wave 5 and wave 7.
    const Case cases[] = {
        {9, 5, {20, 4, 0}},  {9, 7, {10, 2, 0}},   {9, 30, {20, 4, 1}},  {9, 60, {20, 4, 2}},
        {9, 120, {20, 4, 4}}, {9, 180, {20, 4, 6}}, {9, 240, {20, 4, 4}}, {9, 0, {10, 2, 0}},
        {10, 5, {10, 2, 1}}, {10, 7, {10, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mission) + " wave " + std::to_string(c.wave));
        Device::Install({});
        Player(100, c.mission).GetWaveReward(c.wave);
        EXPECT_EQ(display.waves, c.paid);
        EXPECT_EQ(std::vector<int>({User().Coins, User().Diamonds, User().CurrentChests}), c.paid);
        // Read without advancing the world, so the save has to happen inside the call itself.
        EXPECT_EQ(Device::SavedUser()->Coins, c.paid[0]) << "saved at once";
    }
    // Each step is tested on both sides, such as 499 and 500, because the lower bound belongs to
    // the higher league. The last pair is the largest 16-bit value and stays in league 4.
    const std::pair<int, int> leagues[] = {{0, 0},    {499, 0},  {500, 1},  {999, 1},  {1000, 2},
                                           {1499, 2}, {1500, 3}, {2199, 3}, {2200, 4}, {65535, 4}};
    for (const auto& [honor, league] : leagues) {
        User().HonorPoints = honor;
        EXPECT_EQ(PlayerController::LeaguePlusReward(), league) << honor;
    }
}

TEST_F(MatchEnd, GuildWarPayAndItsPanel) {
    struct Case {
        const char* name;
        std::int16_t won, lost;
        bool full;
        std::string panel;
        int sound, filters, perfect, epic, lastWin;
    };
    // Pay is per battle won, at 100 coins and 5 diamonds each, whatever the outcome of the war:
    // two wins give 200 and 10, and a lost war with one win still gives 100 and 5. Only the full
    // war won without a defeat adds the epic chest and records the guild.
    const Case cases[] = {
        {"won 2-1", 2, 1, false, "guild war won 2-1 200c 10d", 4, 0, 0, 0, 0},
        {"perfect and full", 2, 0, true, "guild war won 2-0 200c 10d full", 4, 0, 1, 1, 42},
        {"lost 1-2 still pays", 1, 2, true, "guild war lost 1-2 100c 5d", 5, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device::Install({});
        // The display lives as long as the fixture, so its records are emptied before each case.
        display.ends.clear(), display.sounds.clear(), display.filters = 0, display.perfectWins = 0;
        PlayerController& p = Player(3, 9898, false, false);
        p.GuildData = std::make_shared<::GuildData>();
        p.GuildData->GuildId = 42;
        p.StartCoroutine(p.StartGuildWarEndGame(c.won, c.lost, 5, 100, c.full));
        // At 2.9 s nothing may be shown yet, and at 3.1 s the panel must be there, which places
        // the pause at about three seconds.
        world.Advance(2.9f);
        EXPECT_TRUE(display.ends.empty());
        world.Advance(0.2f);
        EXPECT_EQ(display.ends, std::vector<std::string>{c.panel});
        EXPECT_EQ(display.sounds, std::vector<int>{c.sound});
        EXPECT_EQ(display.filters, c.filters);
        EXPECT_EQ(display.perfectWins, c.perfect);
        EXPECT_EQ(Device::SavedUser()->Coins, 100 * c.won);
        EXPECT_EQ(Device::SavedUser()->Diamonds, 5 * c.won);
        EXPECT_EQ(User().CurrentEpicChests, c.epic);
        // The last case expects 0 right after one that stored 42, so the device installed at the
        // top of the loop has to bring fresh configuration with it.
        EXPECT_EQ(DataStore::AutomaticHeroConfigData->LasGuildWin, c.lastWin);
    }
}

}  // namespace
