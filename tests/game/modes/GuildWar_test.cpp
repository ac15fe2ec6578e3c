// The guild-war referee on the attacker's own device: the device hosts the war in "SandBox",
// begins it, and fights the guild's defenders (a bot that never concedes) fight after fight in
// stepped time. Each fight's defenders and attackers are the guild's and the plan's blocks; the
// score, the next fight, the end message and the rewards come at their times.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/io/Paths.h"
#include "game/battle/Stats.h"
#include "game/data/records/DataStore.h"
#include "game/modes/GameManagerGuildWar.h"
#include "game/net/BotTeamController.h"
#include "game/modes/GameManagerPvE.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/MatchDisplay.h"
#include "tests/engine/io/TempDir.h"
#include "tests/game/battle/ArenaKit.h"
#include "tests/game/net/ConnectKit.h"

namespace {

// The device's user carries this id as its `ServerDbId`, and `Guild` repeats it in the winners'
// list for each earlier win. The full-reward count finds the attacker's own wins through that
// match.
constexpr const char* kAccount = "acc-attacker-0042";
constexpr const char* kCode = "GUILD";
// The guild's rewards count once for each fight won, so three wins are expected to pay 3 * 4 = 12
// diamonds and 3 * 150 = 450 coins.
constexpr std::int16_t kDiamonds = 4, kCoins = 150;

// Defenders are numbered from 10 upwards in list order, so a test can tell from the indices alone
// which block of the list a fight took. `Guild(3, 2, 19)` lists heroes 10 to 15. A `defenders` of
// zero or more replaces the product of teams and heroes a team, which gives lists that are too
// short for the last fights.
GuildData Guild(int teams, int perTeam, int earlierWins, int defenders = -1) {
    GuildData g;
    g.GuildId = 7;
    g.GuildRank = 0;
    g.GuildTeamRequirements = static_cast<std::int16_t>(teams);
    g.GuildPlayersByTeamRequirements = static_cast<std::int16_t>(perTeam);
    g.DiamondsRewards = kDiamonds;
    g.CoinsRewards = kCoins;
    g.CurrentPlayerNick = engine::String("Holder");
    g.CurrentPlayerDbId = engine::String("acc-holder-0001");
    g.CurrentHeroDefenders = engine::List<HeroUnlocked>::Empty();
    const int count = defenders < 0 ? teams * perTeam : defenders;
    for (int i = 0; i < count; ++i) {
        HeroUnlocked h;
        // Starting at 10 keeps the defenders apart from the attacker's own heroes 0 to 8, so the
        // two sides can't be mistaken for each other.
        h.Index = static_cast<std::uint16_t>(10 + i);
        h.Level = 3;
        g.CurrentHeroDefenders.Add(h);
    }
    g.PlayersWinnerList = engine::List<std::string>::Empty();
    // An account stands in the list once for each win, so duplicates carry the count. The foreign
    // entry added last makes the list one longer than the attacker's wins.
    for (int i = 0; i < earlierWins; ++i) g.PlayersWinnerList.Add(kAccount);
    g.PlayersWinnerList.Add("acc-someone-else");
    return g;
}

// The guild-war panel of the display: what it was told, and when.
struct FakeGuildPanel : engine::Component, GuildWarPanel {
    // One showing of the score, with the numbers as they stood at that moment and the precise time
    // of it.
    struct Counter {
        bool win;
        int winner, lost;
        double at;
    };
    std::vector<Counter> counters;
    int perfect = 0;
    // Minus one means no score was set yet, which a real score of zero can't be confused with.
    int winner = -1, lost = -1;
    void Awake() override { Install(*this); }
    void OnDestroy() override { Uninstall(*this); }
    void PerfectWin() override { ++perfect; }
    void SetCounter(int w, int l) override { winner = w, lost = l; }
    // Takes the numbers of the last `SetCounter`, so the referee has to set the score before it
    // shows the panel. In the other order the first entry would hold -1 for both.
    void ActiveCounterPanel(bool, bool win) override {
        counters.push_back({win, winner, lost, engine::Time::TimeSinceStartPrecise()});
    }
};

// The owner's match display: the end it was asked to show.
struct FakeMenu : MatchMenu {
    struct End {
        bool winner;
        int winnerCount, lostCount, diamonds, coins;
        bool full;
    };
    // Calls are appended and not overwritten. The tests wait until the list is no longer empty and
    // then read its first entry.
    std::vector<End> ends;
    int hidden = 0;
    void ActiveCanvasGroup(bool) override {}
    void HidePlayerUi() override { ++hidden; }
    void EndEndlessGame(std::uint16_t) override {}
    void GuildWarEnd(bool w, std::int16_t wc, std::int16_t lc, int d, int c, bool full) override {
        ends.push_back({w, wc, lc, d, c, full});
    }
    void SetWaveReward(int, int, int) override {}
    void UpdateEnemyCount(int, int) override {}
    void UpdateWaveCount(std::uint16_t) override {}
    void YouDraw(bool) override { ++draws; }
    void YouLose(bool, std::int16_t, float, bool, bool, int) override {}
    void YouWin(bool, std::int16_t, float, bool, int) override {}
    GameOverPanel* ManageGameOverPanel() override { return nullptr; }
    int draws = 0;
};
struct FakeDisplay : engine::Component, MatchDisplay {
    FakeMenu menu;
    int built = 0;
    std::vector<double> builtAt;
    void InstantiateGameUi() override {}
    // Runs once for each fight's set-up, so the size of `builtAt` tells how many fights had their
    // display built and its last entry when the newest one was.
    void InstantiateGameUiGuildWar() override {
        ++built;
        builtAt.push_back(engine::Time::TimeSinceStartPrecise());
    }
    void InstantiateGameUiObserver() override {}
    // Hands out the same menu object each time, so what the referee tells the owner's menu can be
    // read afterwards in `display->menu`.
    MatchMenu* InGameMenuUi() override { return &menu; }
};

// The device's music: how often it was started by the match.
struct FakeMusic : engine::Component, MusicPlayer {
    int started = 0;
    void Awake() override { Install(*this); }
    void OnDestroy() override { Uninstall(*this); }
    void SoundStop() override {}
    void StartMusicManually() override { ++started; }
};

// The attacker's device, server and client at once: it owns heroes 0 to 8 and plans them team
// after team.
class Device : public nettest::Session {
public:
    engine::test::TempDir dir;
    FakeGuildPanel* panel = nullptr;
    FakeDisplay* display = nullptr;
    FakeMusic* music = nullptr;
    connecttest::FakeLobby* lobby = nullptr;
    MatchMaker* mm = nullptr;
    engine::NetworkManager* host = nullptr;

    // The order matters: templates and scenes are registered and the user's data is filled in
    // before the host starts, and the lobby, music and panel fakes stand before any war is hosted.
    // `War` can then be called straight away.
    Device() : nettest::Session(nettest::Wire::Memory) {
        std::string error;
        EXPECT_TRUE(GameData::LoadAtStartUp(error)) << error;
        BattleSetup::Install();
        RegisterPlayerTemplate();
        RegisterRefereeTemplates();
        RegisterMissionRefereeTemplates();
        RegisterArenaScenes();
        // Whatever the device saves goes under the temporary folder and not into the data of the
        // machine that runs the tests.
        engine::Paths::SetPersistentDataPath(dir.Path());
        DataStore::Clear();
        DataStore::DataUser = std::make_shared<DataUser>();
        DataStore::ItemData = std::make_shared<ItemData>();
        DataStore::AutomaticHeroConfigData = std::make_shared<AutomaticHeroConfigData>();
        DataStore::DataUser->ServerDbId = engine::String(kAccount);
        // Nine heroes are enough for the largest plan of three teams of three. Their level 5
        // differs from the defenders' level 3.
        for (std::uint16_t i = 0; i < 9; ++i) {
            HeroUnlocked h;
            h.Index = i;
            h.Level = 5;
            DataStore::DataUser->GetHeroesUnlocked().Add(h);
        }
        host = &MakeManager("Host");
        host->PlayerTemplate = kPlayerTemplate;
        // The list is completed before `StartHost`: first the referees' templates, then the player
        // object's client parts.
        host->SpawnTemplates = RefereeTemplateNames();
        for (const auto& name : PlayerObjectParts::ClientTemplates()) host->SpawnTemplates.push_back(name);
        host->StartHost();
        mm = &world.Spawn<MatchMaker>();
        mm->GameManagerPrefabGuildWar = GameManagerGuildWar::GuildWarTemplate;
        lobby = &world.Spawn<connecttest::FakeLobby>();
        music = &world.Spawn<FakeMusic>();
        panel = &world.Spawn<FakeGuildPanel>();
        // `Attacker` dereferences the local player without a check, so the constructor doesn't
        // finish until stepping has produced one.
        EXPECT_TRUE(PumpUntil([&] { return host->Client() && host->Client()->LocalPlayer(); }));
    }
    // The data store, the data path, the scene registry and the local player are global and would
    // reach into the next test. The body runs before the members are destroyed, so the path no
    // longer points at `dir` when that goes.
    ~Device() {
        DataStore::Clear();
        engine::Paths::SetPersistentDataPath("");
        engine::SceneManager::ClearRegistry();
        PlayerController::localPlayerController.reset();
    }

    PlayerController& Attacker() { return *host->Client()->LocalPlayer()->gameObject().GetComponent<PlayerController>(); }

    // The device hosts the war and begins it; the referee of it.
    GameManagerGuildWar* War(const GuildData& guild) {
        PlayerController& own = Attacker();
        // The display is attached before the match is hosted, so the set-up of the first fight is
        // recorded too.
        display = &own.gameObject().AddComponent<FakeDisplay>();
        own.UiInGame = *display;
        std::vector<int> plan;
        // The plan is simply 0, 1, 2 and so on, cut into teams by the guild's team size. For two
        // teams of three it is 0 to 5, so fight one sends {0, 1, 2} and fight two {3, 4, 5}. The
        // product may not exceed the nine heroes the device owns.
        for (int i = 0; i < guild.GuildTeamRequirements * guild.GuildPlayersByTeamRequirements; ++i) plan.push_back(i);
        DataStore::AutomaticHeroConfigData->AddHeroesOnGuildWar(engine::List<int>(plan), guild.GuildPlayersByTeamRequirements,
                                                               guild.GuildId);
        // The player gets a copy, so nothing the war does to its guild changes the caller's.
        own.GuildData = std::make_shared<GuildData>(guild);
        own.HostGameSinglePlayer(engine::String(kCode), false, MatchGameType::GuildWar, engine::String("SandBox"), 9898, 5);
        // Hosting is answered in later steps. The war is begun only when the player carries the
        // match code.
        EXPECT_TRUE(PumpUntil([&] { return own.matchID.Get().str() == kCode; }));
        own.BeginGameGuildWar();
        // A device plays one war, so the first match begun is this one.
        EXPECT_TRUE(PumpUntil([&] { return mm->MatchesBegun > 0; }));
        auto* referee = dynamic_cast<GameManagerGuildWar*>(mm->RefereeOf(kCode));
        // The function returns a value, where googletest's ASSERT macros can't be used. A failure
        // therefore still returns null, and each test asserts on the result before it goes on.
        EXPECT_NE(referee, nullptr);
        return referee;
    }

    // The hero indices of a side's standing party.
    std::vector<int> Indices(PlayerController* side) {
        std::vector<int> out;
        // A side without a controller or party gives an empty list. While parties are being
        // exchanged the comparison in `FightReady` is then just false and the stepping goes on.
        if (!side || !side->PlayerParty) return out;
        for (const auto& hero : side->PlayerParty->HeroesPlayerComponent)
            if (hero) out.push_back(hero->HeroIndex);
        return out;
    }
    // The fight stands and is refereed: those heroes attack, those defend.
    bool FightReady(GameManagerGuildWar& war, const std::vector<int>& attackers, const std::vector<int>& defenders) {
        // The vectors are compared whole, so number and order of the heroes count as well. The
        // `_changeTurn` test keeps a caller from striking while the referee is still between two
        // fights.
        return PumpUntil([&] {
            return !war._changeTurn && Indices(&Attacker()) == attackers &&
                   Indices(war.CurrentPlayerController.get()) == defenders;
        }, 2400);
    }
    // Takes the slot in the standing party, not the hero's index, and checks nothing for null, so
    // the fight must be ready first. It doesn't step time: several kills in a row reach the
    // referee's next check together.
    void Kill(PlayerController* side, std::size_t i) {
        Player* hero = side->PlayerParty->HeroesPlayerComponent[i].get();
        hero->Stats->SimpleDamage(1.e6f, 1.e6f, nullptr);
    }
    // Steps until the referee's check has decided the fight (a change of fight or the end).
    void UntilDecided(GameManagerGuildWar& war) {
        // A failed ASSERT leaves only this helper. The test that called it goes on and fails at
        // its own later checks.
        ASSERT_TRUE(PumpUntil([&] { return war._changeTurn || war.EndGame; }, 400));
    }
};

using Fight = std::vector<int>;

TEST(GuildWar, ThreeFightsWonArePerfectAndThePlanAndTheGuildGiveEachFightItsTeams) {
    Device d;
    // Two heroes a team show the difference between the fights: one dead defender wins the first
    // two, the last needs both. The 19 earlier wins are what makes the reward a full one at the
    // end.
    GameManagerGuildWar* war = d.War(Guild(3, 2, 19));
    ASSERT_NE(war, nullptr);
    EXPECT_TRUE(d.world.Logged("Start Guild War"));
    ASSERT_NE(war->CurrentPlayerController.get(), nullptr);
    PlayerController& bot = *war->CurrentPlayerController;
    EXPECT_TRUE(bot.IsIaControllerBot);
    EXPECT_EQ(bot.PlayerNickName.Get().str(), "Holder");
    EXPECT_EQ(bot.BotData->DifficultLevel, IaDifficultLevel::Master);
    ASSERT_NE(war->BotTeamController.get(), nullptr);
    EXPECT_TRUE(war->BotTeamController->NotAllowToDisconnect);
    // The defender is listed but never alive-listed, and has no owner.
    EXPECT_EQ(war->Players.size(), 2u);
    EXPECT_EQ(war->PlayerAliveIndex, std::vector<int>{d.Attacker().PlayerIndex.Get()});
    EXPECT_EQ(bot.Identity()->ConnectionToClient(), nullptr);

    const std::vector<Fight> attackers{{0, 1}, {2, 3}, {4, 5}}, defenders{{10, 11}, {12, 13}, {14, 15}};
    for (int fight = 0; fight < 3; ++fight) {
        ASSERT_TRUE(d.FightReady(*war, attackers[fight], defenders[fight])) << fight;
        // In the first two fights this single kill is already the decision, although the second
        // defender still stands.
        d.Kill(&bot, 0);
        if (fight == 2) {
            // The last fight needs every defender dead: one down decides nothing.
            d.world.Advance(4.f);
            EXPECT_FALSE(war->EndGame);
            d.Kill(&bot, 1);
        }
        d.UntilDecided(*war);
        // Taken as soon as the decision is seen, because the delays below are measured from it.
        const double decided = engine::Time::TimeSinceStartPrecise();
        if (fight < 2) {
            // The score 1.5 s later; the next fight's party asked for 3 s after the decision.
            ASSERT_TRUE(d.PumpUntil([&] { return d.panel->counters.size() == static_cast<std::size_t>(fight + 1); }));
            EXPECT_NEAR(d.panel->counters.back().at - decided, 1.5, 0.05);
            EXPECT_TRUE(d.panel->counters.back().win);
            // The score is the war's running total and not that of the fight: 1 after the first
            // fight, 2 after the second.
            EXPECT_EQ(d.panel->counters.back().winner, fight + 1);
            EXPECT_EQ(d.panel->counters.back().lost, 0);
            EXPECT_EQ(d.display->menu.hidden, fight + 1);
            // Both parties leave and the attacker is asked for the next fight's 3 s after the decision.
            ASSERT_TRUE(d.PumpUntil([&] { return d.Attacker().PlayerParty->Heroes.Count() == 0; }));
            EXPECT_NEAR(engine::Time::TimeSinceStartPrecise() - decided, 3.0, 0.05);
        }
    }
    EXPECT_TRUE(d.world.Logged("All defender guild is dead"));
    ASSERT_TRUE(d.PumpUntil([&] { return !d.display->menu.ends.empty(); }, 600));
    const FakeMenu::End& end = d.display->menu.ends[0];
    EXPECT_TRUE(end.winner);
    EXPECT_EQ(end.winnerCount, 3);
    EXPECT_EQ(end.lostCount, 0);
    EXPECT_EQ(end.diamonds, 3 * kDiamonds);
    EXPECT_EQ(end.coins, 3 * kCoins);
    EXPECT_TRUE(end.full);
    // Shown because no fight was lost. The war of a tie and a wipe further down expects zero here.
    EXPECT_EQ(d.panel->perfect, 1);
    // Paid on the device and kept for the report at the next login.
    EXPECT_EQ(DataStore::DataUser->Coins, 3 * kCoins);
    EXPECT_EQ(DataStore::DataUser->Diamonds, 3 * kDiamonds);
    EXPECT_EQ(DataStore::DataUser->CurrentEpicChests, 1);
    // The id of the guild built by `Guild`, kept after a won war. After a lost one the value stays
    // 0.
    EXPECT_EQ(DataStore::AutomaticHeroConfigData->LasGuildWin, 7);
}

TEST(GuildWar, LaterFightsSetUpTheirTeamsWithoutTheFirstFightsFadeOrMusic) {
    Device d;
    // With one hero a team a single kill decides each fight, so the test can concentrate on what
    // happens between them.
    GameManagerGuildWar* war = d.War(Guild(3, 1, 0));
    ASSERT_NE(war, nullptr);
    const std::vector<Fight> attackers{{0}, {1}, {2}}, defenders{{10}, {11}, {12}};
    ASSERT_TRUE(d.FightReady(*war, attackers[0], defenders[0]));
    // The music comes late in the first set-up. Waiting for it fixes the counts of 1 that the
    // later fights must leave unchanged.
    ASSERT_TRUE(d.PumpUntil([&] { return d.music->started == 1; }, 600));
    ASSERT_EQ(d.lobby->panelFaded.size(), 1u);
    // Starts at 1 because fight 0 is only the measure. Each round kills the defender of the fight
    // before and then watches the set-up of its own.
    for (int fight = 1; fight < 3; ++fight) {
        d.Kill(war->CurrentPlayerController.get(), 0);
        d.UntilDecided(*war);
        const double decided = engine::Time::TimeSinceStartPrecise();
        // Asked 3 s after the decision, the request 2 s later, the display 2 s after the party
        // and its first hero selected a second after that.
        ASSERT_TRUE(d.PumpUntil([&] { return d.display->builtAt.size() == static_cast<std::size_t>(fight + 1); }, 600));
        // The sum of the three waits: 3 + 2 + 2 = 7 seconds. The tolerance is wider than for a
        // single wait because the steps between them add up.
        EXPECT_NEAR(d.display->builtAt.back() - decided, 7.0, 0.25) << fight;
        EXPECT_EQ(d.Indices(&d.Attacker()), attackers[fight]);
        EXPECT_FALSE(d.Attacker().PlayerParty->HeroesPlayerComponent[0]->Selected);
        // Just over the one second of the selection, so the hero is seen unselected before and
        // selected after.
        d.world.Advance(1.05f);
        EXPECT_TRUE(d.Attacker().PlayerParty->HeroesPlayerComponent[0]->Selected) << fight;
        ASSERT_TRUE(d.FightReady(*war, attackers[fight], defenders[fight])) << fight;
        // The fight stands, past the set-up's last step: nothing of the first fight's opening came again.
        EXPECT_EQ(d.lobby->panelFaded.size(), 1u) << fight;
        EXPECT_EQ(d.music->started, 1) << fight;
        EXPECT_EQ(d.lobby->panelShown.size(), 1u) << "no loading panel for a later fight";
    }
}

TEST(GuildWar, ATieLosesTheFightAndAWipeInTheLastFightEndsTheWarAndTheRefereeGoes) {
    Device d;
    // The attacker has 25 earlier wins, more than the 19 a full reward asks for, so the `full`
    // expected to be false below comes from losing the war and not from a lack of wins.
    GameManagerGuildWar* war = d.War(Guild(2, 3, 25));
    ASSERT_NE(war, nullptr);
    PlayerController* bot = war->CurrentPlayerController.get();
    ASSERT_TRUE(d.FightReady(*war, {0, 1, 2}, {10, 11, 12}));
    // Fight 1: both sides lose a hero before the check; the wipe of the attacker is ignored.
    d.Kill(&d.Attacker(), 0);
    // No time passes between these four kills, so one check finds losses on both sides. That
    // counts as a lost fight, and since it isn't the last one the war goes on.
    d.Kill(bot, 0);
    d.Kill(&d.Attacker(), 1);
    d.Kill(&d.Attacker(), 2);
    d.UntilDecided(*war);
    EXPECT_EQ(war->CurrentLost, 1);
    EXPECT_EQ(war->CurrentWins, 0);
    EXPECT_FALSE(war->EndGame);
    ASSERT_TRUE(d.PumpUntil([&] { return !d.panel->counters.empty(); }));
    EXPECT_FALSE(d.panel->counters[0].win);
    EXPECT_EQ(d.panel->counters[0].lost, 1);

    // Fight 2, the last: the attacker's party falls.
    ASSERT_TRUE(d.FightReady(*war, {3, 4, 5}, {13, 14, 15}));
    d.world.Advance(2.5f);
    for (std::size_t i = 0; i < 3; ++i) d.Kill(&d.Attacker(), i);
    // Far fewer steps than `UntilDecided` allows: the wipe has to end the war promptly.
    ASSERT_TRUE(d.PumpUntil([&] { return war->EndGame; }, 60));
    const double ended = engine::Time::TimeSinceStartPrecise();
    EXPECT_TRUE(d.world.Logged("is dead in GUILD"));
    EXPECT_TRUE(bot->EndGame);
    ASSERT_TRUE(d.PumpUntil([&] { return !d.display->menu.ends.empty(); }, 400));
    const FakeMenu::End& end = d.display->menu.ends[0];
    EXPECT_FALSE(end.winner);
    EXPECT_EQ(end.winnerCount, 0);
    // The tie of the first fight and the wipe of the second make two.
    EXPECT_EQ(end.lostCount, 2);
    EXPECT_FALSE(end.full);
    EXPECT_EQ(d.panel->perfect, 0);
    EXPECT_EQ(DataStore::AutomaticHeroConfigData->LasGuildWin, 0);
    ASSERT_TRUE(d.PumpUntil([&] { return d.mm->RefereeOf(kCode) == nullptr; }, 600));
    // The referee outlives the end by about six seconds, which leaves time for the end message
    // checked above to reach the display.
    EXPECT_NEAR(engine::Time::TimeSinceStartPrecise() - ended, 6.0, 0.1);
}

TEST(GuildWar, AOneTeamGuildWantsEveryDefenderAndTheFightTimeLimitDrawsTheWar) {
    Device d;
    // The only fight is also the last one, so the rule of the last fight holds from the start and
    // one dead defender of two isn't enough.
    GameManagerGuildWar* war = d.War(Guild(1, 2, 0));
    ASSERT_NE(war, nullptr);
    // Shortened on the referee before the fight so that stepping reaches the limit within the 3000
    // steps below.
    war->TimeToEnd = 40.f;
    ASSERT_TRUE(d.FightReady(*war, {0, 1}, {10, 11}));
    d.Kill(war->CurrentPlayerController.get(), 0);
    d.world.Advance(6.f);
    EXPECT_FALSE(war->EndGame);
    EXPECT_TRUE(d.world.Logged("One defender dead"));
    // No fight was decided, so no score may have been shown.
    EXPECT_TRUE(d.panel->counters.empty());
    ASSERT_TRUE(d.PumpUntil([&] { return war->EndGame; }, 3000));
    EXPECT_NEAR(war->_currentTime, 40.f, 0.05f);
    EXPECT_TRUE(d.world.Logged("reached the time limit of a fight: a draw"));
    EXPECT_TRUE(war->CurrentPlayerController->EndGame);
    ASSERT_TRUE(d.PumpUntil([&] { return d.display->menu.draws == 1; }, 600));
    // A draw reaches the display through `YouDraw` alone, without the guild war's end message and
    // its rewards.
    EXPECT_TRUE(d.display->menu.ends.empty());
    // Nothing more is decided after the draw.
    d.Kill(war->CurrentPlayerController.get(), 1);
    d.world.Advance(3.f);
    // This was the last defender, whose death would have won the war before the limit. After the
    // end the referee must neither change the fight nor report the win.
    EXPECT_FALSE(war->_changeTurn);
    EXPECT_FALSE(d.world.Logged("All defender guild is dead"));
}

TEST(GuildWarDefenders, EachFightTakesItsBlockOfTheGuildsList) {
    // A fight's block begins at `fight * perTeam` in the list, and the indices begin at 10. With
    // three a team the third fight starts at 10 + 2 * 3 = 16 and takes 16, 17 and 18. Of eight
    // defenders the last is 17, so only two are left; of six, none.
    struct Case {
        const char* name;
        int perTeam, defenders, fight;
        Fight expected;
    } const cases[] = {
        {"one a team, second fight", 1, 3, 1, {11}},
        {"one a team, third fight", 1, 3, 2, {12}},
        {"two a team, second fight", 2, 6, 1, {12, 13}},
        {"two a team, third fight", 2, 6, 2, {14, 15}},
        {"three a team, second fight", 3, 9, 1, {13, 14, 15}},
        {"three a team, third fight", 3, 9, 2, {16, 17, 18}},
        {"a short block is a short team", 3, 8, 2, {16, 17}},
        {"an empty block", 3, 6, 2, {}},
        {"no heroes a team", 0, 6, 0, {}},
    };
    for (const Case& c : cases) {
        // Each case has its own world, so a line logged for one case doesn't count for the next.
        engine::test::World w;
        auto& war = w.Spawn<GameManagerGuildWar>();
        war.GuildData = std::make_shared<GuildData>(Guild(3, c.perTeam, 0, c.defenders));
        // Counted from zero, so 1 is the second fight. Setting it directly picks the fight without
        // hosting a war.
        war.CurrentState = static_cast<GameManagerGuildWar::CurrentTurn>(c.fight);
        const std::shared_ptr<Bot> bot = war.GetDefendersBot();
        ASSERT_NE(bot, nullptr) << c.name;
        Fight got(bot->HeroesOnParty.begin(), bot->HeroesOnParty.end());
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(bot->HeroUnlocks.Count(), static_cast<int>(c.expected.size())) << c.name;
        EXPECT_EQ(bot->BotName.str(), "Holder") << c.name;
        // Compares both ways: the line must appear for an empty block and must be absent for a
        // team that has heroes.
        EXPECT_EQ(w.Logged("it runs to its time limit"), c.expected.empty()) << c.name;
    }
    engine::test::World w;
    auto& war = w.Spawn<GameManagerGuildWar>();
    war.GuildData = std::make_shared<GuildData>(Guild(3, 2, 0));
    // Three teams allow fights 0 to 2. Past them there is no bot at all, unlike the empty block
    // above, which still gives a bot without heroes.
    war.CurrentState = static_cast<GameManagerGuildWar::CurrentTurn>(3);
    EXPECT_EQ(war.GetDefendersBot(), nullptr);
    EXPECT_TRUE(w.Logged("fight 3 is out of range"));
}

TEST(GuildWarFullReward, NineteenEarlierPerfectWinsOfTheAttackerItself) {
    // 18 and 19 stand on either side of the threshold, and 0 covers an attacker who never won.
    for (const auto& [earlier, full] : std::vector<std::pair<int, bool>>{{18, false}, {19, true}, {0, false}}) {
        engine::test::World w;
        DataStore::Clear();
        DataStore::DataUser = std::make_shared<DataUser>();
        DataStore::DataUser->ServerDbId = engine::String(kAccount);
        auto& war = w.Spawn<GameManagerGuildWar>();
        war.GuildData = std::make_shared<GuildData>(Guild(3, 1, earlier));
        // With the one from `Guild` there are 31 foreign entries, so the list is longer than 19 in
        // each case. Counting its size instead of the attacker's entries would give a full reward
        // every time.
        for (int i = 0; i < 30; ++i) war.GuildData->PlayersWinnerList.Add("acc-someone-else");
        EXPECT_EQ(war.FullRewardGuildWar(), full) << earlier;
    }
    DataStore::Clear();
}

}  // namespace
