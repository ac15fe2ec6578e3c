// The inn beside the region lobby, clicked by path, with the device's own host and match registry
// in this process: each play button at no energy and at one, the boss rush in a random arena,
// the first floor's level buttons, the inn's panels, and what it does with values it lacks.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/frontend/ManageInnScreen.h"
#include "game/modes/EventQuestBoard.h"
#include "game/modes/GameManagerPvE.h"
#include "game/modes/ManageInn.h"
#include "game/modes/QuestBoard.h"
#include "game/modes/SinglePlayerLobby.h"
#include "tests/game/frontend/LobbyKit.h"

namespace {

using frontendtest::At;

// The prefixes keep their trailing slash so that a child's name can be appended directly. They
// must stay in this order: the longer ones are built at start-up from strings above them, and
// kPlays copies the results.
const std::string kInn = "Inn/Panel/";
const std::string kBoard = kInn + "QuestBoard/";
const std::string kBoardPlay = kBoard + "Selected/RewardPanel/PlayButton";
const std::string kBoardPrivate = kBoard + "Selected/RewardPanel/PrivateButton";
const std::string kEvent = kInn + "EventPanel/";
const std::string kEventPlay = kEvent + "Buttons/PlayButton";
const std::string kEventPrivate = kEvent + "Buttons/PrivateButton";

// `needs` holds the ids to be won before this mission opens; left out, the mission has no
// condition. All missions share one name, so the tests tell them apart by id and scene.
Mission Quest(std::uint16_t id, const char* scene, std::vector<std::uint16_t> needs = {}) {
    Mission m;
    m.MissionId = id;
    m.MissionName = engine::String("TrainingGrounds");
    m.SceneName = engine::String(scene);
    m.RequireMissions = engine::List<std::uint16_t>(needs);
    m.EventQuestMaxLevel = 45;
    return m;
}

// The first floor's missions carry their positions as ids; the second holds the event quest and
// the boss rush the inn's buttons name.
::LevelsDb InnMissions() {
    DungeonFloor first, second;
    // Each mission asks for the one before it, which makes a chain: with 0 and 1 won, 2 is open
    // and 3 is not. The ids equal the list positions, so the button Level2 must host mission 2.
    first.Missions = engine::List<Mission>{Quest(0, "Entrance"), Quest(1, "Entrance", {0}), Quest(2, "Floor1", {1}),
                                           Quest(3, "Floor1", {2})};
    Mission event = Quest(2001, "Floor3", {0});
    event.EventQuest = true;
    event.MissionRewardsCoins = 800, event.MissionRewardsDiamonds = 30, event.MissionRewardsChest = 2;
    // "None" is not among the arenas, so a rush hosted on its own scene would be noticed. Its
    // chest count is left unset, yet the panel shows 1 chest and 1 epic chest.
    Mission rush = Quest(7001, "None");
    rush.BossRush = true;
    rush.MissionRewardsCoins = 300, rush.MissionRewardsDiamonds = 10;
    second.Missions = engine::List<Mission>{event, rush};
    ::LevelsDb levels;
    levels.DungeonFloors = engine::List<DungeonFloor>{first, second};
    return levels;
}

// Adds the inn to the lobby fixture, which brings the host, the match registry and a player with
// one level 9 hero and 10 energy.
class Inn : public lobbytest::Lobby {
protected:
    void SetUp() override {
        // The base hands the registry a pointer to `levels`, and the inn is built on the same
        // table. Filling it first keeps both from starting on the base's default missions.
        levels = InnMissions();
        Lobby::SetUp();
        {
            engine::ConstructionScope scope;
            ManageInnScreen::Build(*At("Lobby"), *lobby, levels, lanLobby);
        }
        single = At("Inn")->GetComponent<SinglePlayerLobby>();
        // The inn has an arena list of its own, apart from those the base gives the registry and
        // the player. Without it the boss rush has nothing to draw from, as the last case of the
        // missing-value test shows.
        single->PvpScenes = lobbytest::kArenas;
        inn = At("Inn")->GetComponent<ManageInn>();
    }
    void Open() {
        Tap("Lobby/InnButton");
        s.Pump(1);
    }
    // From the inn's own buttons: a board or the panel, ready to play.
    void Choose(const std::string& button) {
        // While a board is open the inn's own buttons are hidden, so a tap on one would fail.
        // Going back first lets a loop call Choose whichever panel the last round left open.
        if (Shown(kInn + "BackButton")) Tap(kInn + "BackButton");
        Tap(kInn + button);
    }
    void Energy(int energy) { DataStore::DataUser->Energy = energy; }
    // Counts log entries, not occurrences: an entry that holds the value twice adds 1. The search
    // is by substring, so "level 4" is also found in "level 42".
    int LinesNaming(const std::string& value) {
        int n = 0;
        for (const engine::LogEntry& e : s.world.Log().Entries()) n += e.Text.find(value) != std::string::npos;
        return n;
    }
    static engine::ui::CanvasGroup& Group(const std::string& path) { return *At(path)->GetComponent<engine::ui::CanvasGroup>(); }

    SinglePlayerLobby* single = nullptr;
    ManageInn* inn = nullptr;
};

// One way to play and what it should give. `open` matters because the event quest and the boss
// rush share the same two play buttons; the way in decides the mission.
struct Play {
    const char* name;
    const char* open;  // the inn's button that leads to it
    std::string button;
    const char* noEnergyPanel;
    bool publicMatch;
    const char* scene;  // "" for any arena of the registry
    std::uint16_t mission;
};

const Play kPlays[] = {
    {"story board", "StoryButton", kBoardPlay, "NotEnoughEnergyPopUp", true, "Entrance", 0},
    {"story board, private", "StoryButton", kBoardPrivate, "NotEnoughEnergyPopUp", false, "Entrance", 0},
    {"event quest", "EventQuestButton", kEventPlay, "DontEnoughMeatPanel", true, "Floor3", 2001},
    {"event quest, private", "EventQuestButton", kEventPrivate, "DontEnoughMeatPanel", false, "Floor3", 2001},
    {"boss rush", "BossRushButton", kEventPlay, "DontEnoughMeatPanel", true, "", 7001},
    {"boss rush, private", "BossRushButton", kEventPrivate, "DontEnoughMeatPanel", false, "", 7001},
};

TEST_F(Inn, WithoutEnergyEveryPlayButtonShowsItsPanelAndHostsNothing) {
    Energy(0);
    Open();
    for (const Play& p : kPlays) {
        SCOPED_TRACE(p.name);
        Choose(p.open);
        Tap(p.button);
        EXPECT_TRUE(Shown(p.noEnergyPanel));
        EXPECT_EQ(OwnMatch(), nullptr);
        EXPECT_FALSE(Shown("MatchLobby"));
        EXPECT_EQ(DataStore::DataUser->Energy, 0);
        // Both panels are closed, not just this row's. Left open, the popup of the first story row
        // would satisfy the private row's check whether or not its button did anything.
        for (const char* panel : {"NotEnoughEnergyPopUp", "DontEnoughMeatPanel"}) At(panel)->SetActive(false);
    }
}

TEST_F(Inn, WithEnergyEachPlayButtonHostsItsMissionWithTheTeamsLevel) {
    Open();
    for (const Play& p : kPlays) {
        SCOPED_TRACE(p.name);
        // One is the smallest whole amount above the refused zero. It is set again for each row so
        // that none depends on the row before.
        Energy(1);
        Choose(p.open);
        Tap(p.button);
        s.Pump(2);
        std::shared_ptr<Match> m = OwnMatch();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->publicMatch, p.publicMatch);
        EXPECT_EQ(m->GameType, MatchGameType::Mission);
        EXPECT_EQ(m->MatchMissionId, p.mission);
        EXPECT_EQ(m->MatchLevel, 9);
        // An empty `scene` starts with its terminator, which counts as false, so the boss-rush
        // rows take the branch that accepts any arena in the list.
        if (*p.scene) {
            EXPECT_EQ(m->MatchScene.str(), p.scene);
        } else {
            EXPECT_NE(std::find(lobbytest::kArenas.begin(), lobbytest::kArenas.end(), m->MatchScene.str()),
                      lobbytest::kArenas.end())
                << m->MatchScene.str();
        }
        EXPECT_EQ(own->matchID.Get().str(), m->matchID.str());
        // The begin shows at once and takes the energy; the inn takes none.
        EXPECT_TRUE(At("MatchLobby/Panel/BeginButton")->ActiveSelf());
        EXPECT_EQ(DataStore::DataUser->Energy, 1);
        // The code sits in the quest board even when the play came from the event panel.
        // ActiveSelf reads the label's own flag; Shown would also need every parent to be active.
        const bool codeShown = At(kBoard + "Selected/RewardPanel/MatchCode")->ActiveSelf();
        EXPECT_EQ(codeShown, !p.publicMatch);
        if (codeShown) EXPECT_EQ(TextAt(kBoard + "Selected/RewardPanel/MatchCode"), m->matchID.str());
        Reset();
    }
}

TEST_F(Inn, TheBossRushIsNeverHostedOnItsOwnScene) {
    Energy(1);
    Open();
    Choose("BossRushButton");
    std::vector<std::string> scenes;
    // If each draw is even between the two arenas, all twelve land on the same one in 2 of 4096
    // runs, so the check for both arenas seldom fails by chance.
    for (int i = 0; i < 12; ++i) {
        Tap(kEventPlay);
        s.Pump(2);
        ASSERT_NE(OwnMatch(), nullptr);
        scenes.push_back(OwnMatch()->MatchScene.str());
        Reset();
    }
    for (const std::string& scene : scenes) EXPECT_NE(scene, "None");
    // Both arenas come up over a dozen draws.
    for (const std::string& arena : lobbytest::kArenas)
        EXPECT_NE(std::find(scenes.begin(), scenes.end(), arena), scenes.end()) << arena;
}

TEST_F(Inn, LevelButtonsOpenOnceTheMissionBeforeIsWonAndHostWithoutAnEnergyTest) {
    DataStore::DataUser->MissionsCompleted = engine::List<std::uint16_t>{0, 1};
    // Zero energy is the point here: level 2 is hosted below even so, unlike a mission started
    // from the boards' play buttons.
    Energy(0);
    Open();
    // One entry for each level button. The loop indexes this array up to kLevelButtons, so a
    // larger constant needs more entries here.
    const bool open[] = {true, true, true, false};
    for (int n = 0; n < ManageInnScreen::kLevelButtons; ++n) {
        SCOPED_TRACE(n);
        const std::string button = kInn + "Levels/Level" + std::to_string(n);
        EXPECT_EQ(Interactable(button), open[n]);
        EXPECT_EQ(At(button + "/Lock")->ActiveSelf(), !open[n]);
    }
    EXPECT_EQ(Click(kInn + "Levels/Level3"), engine::ui::ClickResult::NotInteractable);
    EXPECT_EQ(OwnMatch(), nullptr);
    Tap(kInn + "Levels/Level2");
    s.Pump(2);
    ASSERT_NE(OwnMatch(), nullptr);
    EXPECT_TRUE(OwnMatch()->publicMatch);
    EXPECT_EQ(OwnMatch()->MatchMissionId, 2);
    EXPECT_EQ(OwnMatch()->MatchScene.str(), "Floor1");
}

TEST_F(Inn, ANewPlayerHasOnlyTheFirstLevelOpen) {
    Open();
    EXPECT_TRUE(Interactable(kInn + "Levels/Level0"));
    EXPECT_FALSE(At(kInn + "Levels/Level0/Lock")->ActiveSelf());
    for (int n = 1; n < ManageInnScreen::kLevelButtons; ++n) EXPECT_FALSE(Interactable(kInn + "Levels/Level" + std::to_string(n)));
}

TEST_F(Inn, ShowsOneBoardAtATimeInPlaceOfItsOwnButtons) {
    Open();
    // In this test `own` is the list of button names and hides the fixture's player of the same
    // name.
    const std::vector<std::string> own = {"StoryButton", "OnlineButton", "EventsButton", "EndlessButton",
                                          "EventQuestButton", "BossRushButton", "Levels", "CloseButton"};
    auto expect = [&](const char* state, bool quest, bool event) {
        SCOPED_TRACE(state);
        for (auto [path, shown] : {std::pair{kInn + "QuestBoard", quest}, {kInn + "EventPanel", event}}) {
            // Shown reads activation alone, so the group's three values are checked as well. Alpha
            // by itself would not do: a transparent group that still blocked raycasts would
            // swallow clicks meant for the inn's buttons.
            engine::ui::CanvasGroup& g = Group(path);
            EXPECT_EQ(g.Alpha(), shown ? 1.f : 0.f) << path;
            EXPECT_EQ(g.Interactable, shown) << path;
            EXPECT_EQ(g.BlocksRaycasts, shown) << path;
        }
        for (const std::string& b : own) EXPECT_EQ(Shown(kInn + b), !quest && !event) << b;
        EXPECT_EQ(Shown(kInn + "BackButton"), quest || event);
    };
    expect("the inn", false, false);
    EXPECT_NE(Click(kBoardPlay), engine::ui::ClickResult::Clicked);
    Tap(kInn + "StoryButton");
    expect("the quest board", true, false);
    Tap(kInn + "BackButton");
    expect("back at the inn", false, false);
    Tap(kInn + "BossRushButton");
    expect("the boss-rush panel", false, true);
    EXPECT_TRUE(Shown(kEvent + "BossRushRewards"));
    EXPECT_FALSE(Shown(kEvent + "NormalEventQuestRewards"));
    EXPECT_EQ(TextAt(kEvent + "BossRushRewards/Gold/Value"), "300");
    EXPECT_EQ(TextAt(kEvent + "BossRushRewards/Chest/Value"), "1");
    EXPECT_EQ(TextAt(kEvent + "BossRushRewards/EpicChest/Value"), "1");
    // "None" has a picture of its own and no map name.
    EXPECT_EQ(TextAt(kEvent + "MapName"), "");
    EXPECT_EQ(At(kEvent + "FloorFrame/Floor")->GetComponent<engine::ui::Image>()->SpriteName, "floor/None");
    EXPECT_EQ(TextAt(kEvent + "QuestName"), Internationalization::Word("7001"));
    Tap(kInn + "BackButton");
    Tap(kInn + "EventQuestButton");
    expect("the event panel", false, true);
    EXPECT_FALSE(Shown(kEvent + "BossRushRewards"));
    EXPECT_TRUE(Shown(kEvent + "NormalEventQuestRewards"));
    EXPECT_EQ(TextAt(kEvent + "NormalEventQuestRewards/Gold/Value"), "800");
    EXPECT_EQ(TextAt(kEvent + "NormalEventQuestRewards/Chest/Value"), "2");
    EXPECT_EQ(TextAt(kEvent + "NormalEventQuestRewards/EpicChest/Value"), "0");
    EXPECT_EQ(TextAt(kEvent + "MapName"), "Floor3");
    EXPECT_EQ(At(kEvent + "FloorFrame/Floor")->GetComponent<engine::ui::Image>()->SpriteName, "floor/Floor3");
    EXPECT_EQ(TextAt(kEvent + "QuestInfo"), Internationalization::Word("2001Info"));
    Tap(kInn + "BackButton");
    Tap(kInn + "CloseButton");
    EXPECT_FALSE(Shown("Inn"));
}

TEST_F(Inn, AnEmptyBoardOffersNothingToPlay) {
    Open();
    // The online board of this table lists nothing.
    Tap(kInn + "OnlineButton");
    EXPECT_FALSE(Shown(kBoard + "Quest0"));
    EXPECT_FALSE(Shown(kBoard + "Selected/RewardPanel"));
    EXPECT_FALSE(Shown(kBoard + "Selected/MissionName"));
    EXPECT_FALSE(Shown(kBoard + "Selected/FloorFrame"));
    EXPECT_NE(Click(kBoardPlay), engine::ui::ClickResult::Clicked);
    // Calls the play action directly, since the button can't be clicked here: the method itself
    // must cope with having no mission selected.
    At(kInn + "QuestBoard")->GetComponent<QuestBoard>()->PlayMissionSelectedOnline();
    EXPECT_EQ(OwnMatch(), nullptr);
}

TEST_F(Inn, ValuesItLacksHostNothingAndNameTheValueOnce) {
    // There is energy to spare, so a match that fails to appear is down to the missing value and
    // not to the energy test.
    Energy(5);
    Open();
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string named;
    };
    const Case cases[] = {
        {"a quest the table lacks",
         [&] {
             // 4242 is on neither floor, so there are no rewards to show. Play is still tapped
             // with success: the button stays clickable, and the refusal comes from the code
             // behind it.
             inn->ShowEventQuest(4242);
             EXPECT_FALSE(Shown(kEvent + "BossRushRewards"));
             EXPECT_FALSE(Shown(kEvent + "NormalEventQuestRewards"));
             Tap(kEventPlay);
         },
         "quest 4242"},
        {"a level past the first floor's list", [&] { single->SelectLevel(4); }, "level 4"},
        {"a negative level", [&] { single->SelectLevel(-1); }, "level -1"},
        {"no arena for the boss rush",
         [&] {
             // Only the inn's list is emptied, and it stays empty, so a later case that needs an
             // arena would have to fill it again.
             single->PvpScenes.clear();
             inn->ShowEventQuestRushMode(7001);
             Tap(kEventPlay);
         },
         "PvpScenes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, entries from the setup or from an earlier case could be counted in the
        // check for exactly one.
        s.world.Log().Clear();
        c.act();
        s.Pump(2);
        EXPECT_EQ(OwnMatch(), nullptr);
        EXPECT_EQ(LinesNaming(c.named), 1);
        inn->BackToInn();
    }
}

// A client of a match server in this process, over ENet on loopback: its inn's private play is
// listed by the server as a private mission match, and the lobby's begin starts it.
TEST(InnOverTheNetwork, APrivatePlayIsListedByTheServerAndTheLobbysBeginStartsIt) {
    // Locals are destroyed in reverse order, so declaring the directory first lets it outlive the
    // device that is given its path.
    engine::test::TempDir dir;
    playertest::Session s(nettest::Wire::Enet);
    frontendtest::Device device{s.world, dir.Path()};
    ::LevelsDb levels = InnMissions();
    DataUser& user = *DataStore::DataUser;
    user.NickName = "Ann";
    HeroUnlocked hero;
    hero.Index = 1;
    hero.Level = 9;
    user.UnlockedHeroes = engine::List<HeroUnlocked>{hero};
    user.HeroesOnTeams = engine::List<std::uint16_t>{1};
    user.MissionsCompleted = engine::List<std::uint16_t>{0};
    user.Energy = 3;
    s.StartServer();
    RegisterMissionRefereeTemplates();
    MatchMaker& mm = s.world.Spawn<MatchMaker>();
    mm.PvpScenes = lobbytest::kArenas;
    mm.LevelsDb = &levels;
    mm.GameManagerPrefabPvE = GameManagerPvE::MissionTemplate;
    s.AddClient();
    ASSERT_TRUE(s.AllReady());
    {
        engine::ConstructionScope scope;
        engine::GameObject& canvas = engine::ui::CreateCanvas("Lobby");
        UILobby& lobby = LobbyScreenBuilder::Build(canvas, false);
        ManageInnScreen::Build(canvas, lobby, levels, false);
    }
    s.Pump(2);
    for (const std::string& path : {std::string("Lobby/InnButton"), kInn + "EventQuestButton", kEventPrivate}) {
        ASSERT_EQ(engine::ui::EventSystem::ClickByPath(path), engine::ui::ClickResult::Clicked) << path;
        s.Pump(1);
    }
    // The request has to cross the network, so the test pumps until the registry holds the match
    // instead of trusting a fixed number of frames.
    ASSERT_TRUE(s.PumpUntil([&] { return mm.Matches.Count() == 1; }));
    const std::shared_ptr<Match> m = mm.Matches[0];
    EXPECT_FALSE(m->publicMatch);
    EXPECT_EQ(m->GameType, MatchGameType::Mission);
    EXPECT_EQ(m->MatchScene.str(), "Floor3");
    EXPECT_EQ(m->MatchMissionId, 2001);
    EXPECT_EQ(m->MatchLevel, 9);
    // The server's answer comes back: the match lobby shows the code the inn showed.
    ASSERT_TRUE(s.PumpUntil([&] { return frontendtest::TextAt("MatchLobby/Panel/MatchCode") == m->matchID.str(); }));
    EXPECT_EQ(frontendtest::TextAt(kBoard + "Selected/RewardPanel/MatchCode"), m->matchID.str());
    ASSERT_EQ(engine::ui::EventSystem::ClickByPath("MatchLobby/Panel/BeginButton"), engine::ui::ClickResult::Clicked);
    ASSERT_TRUE(s.PumpUntil([&] { return m->inMatch; }));
    EXPECT_EQ(DataStore::DataUser->Energy, 2);
    // The match is refereed as a mission: monsters on a countdown, no time limit.
    GameManagerPvE* referee = engine::FindObjectOfType<GameManagerPvE>();
    ASSERT_NE(referee, nullptr);
    EXPECT_EQ(referee->MatchId.str(), m->matchID.str());
}

}  // namespace
