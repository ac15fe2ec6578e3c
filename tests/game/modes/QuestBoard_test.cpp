// The quest board over a small mission table: which missions each board lists, the event alert,
// the selection's rewards (replays and endless missions) and its zone picture.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/modes/QuestBoard.h"
#include "game/modes/QuestButton.h"

namespace {

namespace ui = engine::ui;

// The flags are independent, since a mission may be of several kinds at once, such as online and
// endless. Cases name just the flags they set.
struct Kind {
    bool online = false, endless = false, daily = false, rush = false, event = false;
};

// The name is built from the id, so mission 1 is called Quest1 and the tests can expect that key.
// The two levels set the same window fields for event and endless missions alike.
Mission Make(std::uint16_t id, const char* scene, Kind kind, std::vector<std::uint16_t> needs = {}, int min = 0,
             int max = 0) {
    Mission m;
    m.MissionId = id;
    m.MissionName = engine::String("Quest" + std::to_string(id));
    m.SceneName = engine::String(scene);
    m.OnlineMission = kind.online, m.EndlessMission = kind.endless, m.DailyQuest = kind.daily;
    m.BossRush = kind.rush, m.EventQuest = kind.event;
    m.EventQuestMinLevel = min, m.EventQuestMaxLevel = max;
    m.RequireMissions = engine::List<std::uint16_t>(needs);
    return m;
}

// Two floors: a story line 0 -> 1 -> 2, and one mission of every other kind.
LevelsDb Table() {
    // Mission 0 requires nothing, so it is the one story-line mission a new player can see.
    // Winning it opens 1, 3001 and 2001, which require it.
    Mission first = Make(0, "Entrance", {});
    first.MissionRewardsCoins = 25, first.MissionRewardsDiamonds = 5;
    first.MissionRewardsChest = 1, first.MissionRewardsEpicChest = 1;
    first.MainMission = true;
    // Apart from being endless this mission has no kind, which is why it turns up on the story
    // board as well as the endless one. Its window from 10 to 20 counts only on the endless board:
    // the story board lists it for a player without a team.
    Mission endless = Make(5001, "Floor4", {.endless = true}, {}, 10, 20);
    endless.MissionRewardsCoins = 40, endless.MissionRewardsDiamonds = 3;
    DungeonFloor one, two;
    one.Missions = engine::List<Mission>{first, Make(1, "Floor1", {}, {0}), Make(2, "Floor2", {}, {1})};
    // Most of these entries pin down one rule. 3002 is online but endless and stays off the online
    // board; 2002 is an online event and stays off the events board; 7001 is a boss rush, which
    // none of the four boards lists; 4001 waits for the end of the story line. 1001 is both daily
    // and event, and the events board does list it.
    two.Missions = engine::List<Mission>{
        Make(3001, "Floor2", {.online = true}, {0}),
        Make(3002, "Floor2", {.online = true, .endless = true}, {}, 50, 60),
        Make(2001, "Floor3", {.event = true}, {0}, 10, 20),
        Make(1001, "Floor5", {.daily = true, .event = true}, {}, 0, 45),
        Make(2002, "Floor6", {.online = true, .event = true}, {}, 0, 45),
        endless,
        Make(7001, "None", {.rush = true}),
        Make(4001, "Arena9", {}, {2}),
    };
    LevelsDb levels;
    levels.DungeonFloors = engine::List<DungeonFloor>{one, two};
    return levels;
}

// The fixture builds a quest board on a canvas and wires its labels, panels and five quest rows by
// hand. A test first calls Given to set the player's progress, then either fills the board through
// one of its four methods or sets up and selects a single row, and finally reads the result from
// the widgets.
class Board : public ::testing::Test {
protected:
    void SetUp() override {
        DataStore::DataUser = std::make_shared<DataUser>();
        engine::GameObject& canvas = ui::CreateCanvas("Inn");
        engine::GameObject& b = ui::CreateUiObject(canvas, "Board");
        board = &b.AddComponent<QuestBoard>();
        // The board gets a pointer to the fixture's own table, so a test can replace the floors in
        // levels afterwards and the next fill will use the new ones.
        board->LevelsDb = &levels;
        // Eight pictures, floor0 to floor7, so index 8 is the first without one.
        for (int i = 0; i < 8; ++i) board->LevelsSprites.push_back("floor" + std::to_string(i));
        auto label = [&](const char* name) { return &ui::CreateLabel(b, name, ""); };
        // A translated label is an ordinary label with a SetTranslationAtStart added to it. The
        // tests read the KeyWord on that component, not the displayed text.
        auto key = [&](const char* name) {
            return engine::Ptr<SetTranslationAtStart>(&label(name)->gameObject().AddComponent<SetTranslationAtStart>());
        };
        auto object = [&](const char* name) { return engine::Ptr<engine::GameObject>(&ui::CreateUiObject(b, name)); };
        board->MissionName = key("Name");
        board->MissionInfo = key("Info");
        board->ZoneName = key("Zone");
        board->EventQuestAlert = object("Alert");
        board->CompletedQuestInfo = object("Completed");
        board->RewardPanel = object("Rewards");
        board->RewardChest = object("Chest");
        board->RewardEpicChest = object("EpicChest");
        board->MissionRewardCoins = label("Coins");
        board->MissionRewardDiamonds = label("Diamonds");
        board->RewardChestCount = label("ChestCount");
        board->RewardEpicChestCount = label("EpicChestCount");
        board->EnergyPrice = label("Energy");
        // The picture gets a parent of its own because an empty board hides the frame around it;
        // the listing test reads the active state of that parent.
        engine::GameObject& frame = ui::CreateUiObject(b, "Frame");
        board->QuestSelectedFloorImage = &ui::CreateImage(frame, "Floor", "before");
        board->AcceptMissionButton = &ui::CreateButton(b, "Accept", "");
        // There are five rows although the board fills at most four, so a test can tell the
        // board's limit from a mere shortage of buttons.
        for (int i = 0; i < 5; ++i) {
            engine::GameObject& row = ui::CreateUiObject(b, "Quest" + std::to_string(i));
            auto& q = row.AddComponent<QuestButton>();
            // A row needs the way back to its board: selecting the row is what changes the board's
            // rewards, names and picture.
            q.QuestBoard = board;
            q.MissionName = engine::Ptr<SetTranslationAtStart>(&row.AddComponent<SetTranslationAtStart>());
            q.CheckBoxImage = &ui::CreateImage(row, "Box");
            q.SelectedSprite = "ticked", q.NormalSprite = "empty";
            board->QuestButtons.emplace_back(&q);
        }
    }
    // The player's data is a static shared by the whole program, so it is cleared here and not
    // left over for the next test.
    void TearDown() override { DataStore::DataUser.reset(); }

    // Sets the player's won missions and team level, replacing what an earlier case left. Level 0
    // stands for no team at all: the hero lists are emptied and the method returns. Otherwise one
    // hero, index 3, is both unlocked and put on the team, so its level is the team's level.
    void Given(std::vector<std::uint16_t> completed, std::uint16_t teamLevel) {
        DataUser& user = *DataStore::DataUser;
        user.MissionsCompleted = engine::List<std::uint16_t>(completed);
        user.UnlockedHeroes = engine::List<HeroUnlocked>::Empty();
        user.HeroesOnTeams = engine::List<std::uint16_t>::Empty();
        if (teamLevel == 0) return;
        HeroUnlocked hero;
        hero.Index = 3;
        hero.Level = teamLevel;
        user.UnlockedHeroes = engine::List<HeroUnlocked>{hero};
        user.HeroesOnTeams = engine::List<std::uint16_t>{3};
    }
    // The ids on the shown buttons, in button order.
    std::vector<int> Listed() const {
        // The five rows exist the whole time and a hidden one may still hold a mission, so only
        // active rows count.
        std::vector<int> ids;
        for (const auto& q : board->QuestButtons)
            if (q->gameObject().ActiveSelf()) ids.push_back(q->Mission.MissionId);
        return ids;
    }
    static std::string Text(const engine::Ptr<ui::Text>& t) { return t->GetText(); }
    static bool Shown(const engine::Ptr<engine::GameObject>& g) { return g->ActiveSelf(); }

    // The world is a member, so it exists before SetUp creates the canvas and components. The
    // board is a plain pointer to one of those components and the fixture does not own it.
    engine::test::World world;
    LevelsDb levels = Table();
    QuestBoard* board = nullptr;
};

using Fill = void (QuestBoard::*)();
// The four fills are named as member pointers so that a table of cases can say which one to call.
constexpr Fill kStory = &QuestBoard::ShowAvailableMissionOnBoard;
constexpr Fill kOnline = &QuestBoard::ShowAvailableOnlineMissionOnBoard;
constexpr Fill kEvents = &QuestBoard::ShowAvailableEventsOnBoard;
constexpr Fill kEndless = &QuestBoard::ShowAvailableEndlessQuestOnBoard;

// One board serves all the cases in turn, so each fill must also clear what the one before it
// showed. The last case, for instance, lists nothing right after a case that listed 5001.
TEST_F(Board, ListsEachBoardsMissionsInFloorAndListOrder) {
    struct Case {
        const char* name;
        Fill fill;
        std::vector<std::uint16_t> completed;
        std::uint16_t level;
        std::vector<int> listed;
    };
    // With 0, 1 and 2 won the story line has gone from the story board and 4001, which needs 2,
    // has opened; it follows 5001 because that is their order in the table. For events, 2001 needs
    // mission 0 and a level from 10 to 20, both ends included, while 1001 needs no mission and
    // accepts up to 45. Winning removes a mission from the story and online boards, but not from
    // the events and endless ones.
    const Case cases[] = {
        // The story board holds whatever is not an event, online, daily or boss-rush mission,
        // endless missions included, whatever the team's level.
        {"story, new player", kStory, {}, 0, {0, 5001}},
        {"story, first won", kStory, {0}, 0, {1, 5001}},
        {"story, endless won too", kStory, {0, 5001}, 0, {1}},
        {"story, line won", kStory, {0, 1, 2}, 0, {5001, 4001}},
        {"online, before its requirement", kOnline, {}, 0, {2002}},
        {"online, after it", kOnline, {0}, 0, {3001, 2002}},
        {"online, once won", kOnline, {0, 3001}, 0, {2002}},
        {"events at 10, the window's low edge", kEvents, {0}, 10, {2001, 1001}},
        {"events at 20, the high edge", kEvents, {0}, 20, {2001, 1001}},
        {"events at 9", kEvents, {0}, 9, {1001}},
        {"events at 21", kEvents, {0}, 21, {1001}},
        {"events before the requirement", kEvents, {}, 15, {1001}},
        {"events stay listed once won", kEvents, {0, 2001, 1001}, 15, {2001, 1001}},
        {"endless without a team", kEndless, {}, 0, {}},
        {"endless at 10", kEndless, {}, 10, {5001}},
        {"endless at 20, once won", kEndless, {5001}, 20, {5001}},
        {"endless at 21", kEndless, {}, 21, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Given(c.completed, c.level);
        (board->*c.fill)();
        EXPECT_EQ(Listed(), c.listed);
        // The accept button, the name, the info, the picture's frame and the reward panel go
        // together: shown or usable when at least one mission is listed, otherwise not.
        const bool any = !c.listed.empty();
        EXPECT_EQ(board->AcceptMissionButton->Interactable(), any);
        EXPECT_EQ(board->MissionName->gameObject().ActiveSelf(), any);
        EXPECT_EQ(board->MissionInfo->gameObject().ActiveSelf(), any);
        EXPECT_EQ(board->QuestSelectedFloorImage->gameObject().Parent()->ActiveSelf(), any);
        EXPECT_EQ(Shown(board->RewardPanel), any);
        // The first listed mission is the selection; an empty board has none to play.
        ASSERT_EQ(board->SelectedMission() != nullptr, any);
        if (any) EXPECT_EQ(board->SelectedMission()->MissionId, c.listed[0]);
    }
}

TEST_F(Board, ShowsTheFirstFourOfFiveAvailableMissions) {
    DungeonFloor floor;
    floor.Missions = engine::List<Mission>::Empty();
    // None of the five missions requires another or has a special kind, so all are available, and
    // 14 is left out only by the limit of four.
    for (std::uint16_t id = 10; id < 15; ++id) floor.Missions.Add(Make(id, "Floor1", {}));
    levels.DungeonFloors = engine::List<DungeonFloor>{floor};
    Given({}, 0);
    board->ShowAvailableMissionOnBoard();
    EXPECT_EQ(Listed(), (std::vector<int>{10, 11, 12, 13}));
}

TEST_F(Board, TheStoryAndOnlineBoardsSetTheEventAlertTheOthersHideIt) {
    struct Case {
        const char* name;
        Fill fill;
        std::vector<std::uint16_t> completed;
        std::uint16_t level;
        bool alert;
    };
    // At level 15 with mission 0 won, three events are eligible: 2001, 1001 and 2002. The alert
    // stays on until the last of them is won. At 50 the windows ending at 20 and 45 are all
    // passed; 3002 has a window from 50 to 60, but it is no event and does not count.
    const Case cases[] = {
        {"one eligible event not won", kStory, {0}, 15, true},
        {"the same from the online board", kOnline, {0}, 15, true},
        {"every eligible event won", kStory, {0, 2001, 1001, 2002}, 15, false},
        // 2002 is an online event: it counts for the alert though the events board never lists it.
        {"only an online event left", kStory, {0, 2001, 1001}, 15, true},
        {"none eligible at 50", kStory, {0}, 50, false},
        {"the events board hides it", kEvents, {0}, 15, false},
        {"the endless board hides it", kEndless, {0}, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Given(c.completed, c.level);
        // The alert is first put in the opposite state, so a fill that left it untouched would
        // fail.
        board->EventQuestAlert->SetActive(!c.alert);
        (board->*c.fill)();
        EXPECT_EQ(Shown(board->EventQuestAlert), c.alert);
    }
}

TEST_F(Board, ASelectionShowsItsRewardsAndAReplayShowsLess) {
    struct Case {
        const char* name;
        int coins, diamonds, chests, epicChests;
        bool endless, replay;
        std::string shownCoins, shownDiamonds;
        bool chestShown, epicShown;
    };
    // A replay's amounts are whole numbers rounded down: 25 coins give 12 and 7 give 3; 5 diamonds
    // give 0, 19 give 1 and 10 give 1. Chests disappear on a replay even when the mission has
    // some, as with the 2 in the third case. An endless mission shows its full amounts with x#
    // behind them, won or not.
    const Case cases[] = {
        {"first play", 25, 5, 1, 1, false, false, "25", "5", true, true},
        {"replay: half the coins, a tenth of the diamonds, no chests", 25, 5, 1, 1, false, true, "12", "0", false, false},
        {"replay of odd amounts", 7, 19, 2, 0, false, true, "3", "1", false, false},
        {"replay of a tenth exactly", 1, 10, 0, 0, false, true, "0", "1", false, false},
        {"no chests to show", 25, 5, 0, 0, false, false, "25", "5", false, false},
        {"endless: per wave, unreduced", 40, 3, 0, 0, true, false, "40x#", "3x#", false, false},
        {"endless once won: still unreduced", 40, 3, 0, 0, true, true, "40x#", "3x#", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mission m = Make(0, "Entrance", {.endless = c.endless});
        m.MissionName = engine::String("TrainingGrounds");
        m.MissionRewardsCoins = c.coins, m.MissionRewardsDiamonds = c.diamonds;
        m.MissionRewardsChest = c.chests, m.MissionRewardsEpicChest = c.epicChests;
        // The mission built above has id 0, so having 0 among the won missions is what makes this
        // a replay.
        Given(c.replay ? std::vector<std::uint16_t>{0} : std::vector<std::uint16_t>{}, 0);
        // The second row is used, not the first, which a fill would select by itself. The mission
        // has to be set up on the row before it is selected, since the selection hands the row's
        // mission to the board.
        QuestButton& line = *board->QuestButtons[1];
        line.SetupMission(m);
        line.SelectThisMission();
        EXPECT_EQ(Text(board->MissionRewardCoins), c.shownCoins);
        EXPECT_EQ(Text(board->MissionRewardDiamonds), c.shownDiamonds);
        EXPECT_EQ(Shown(board->RewardChest), c.chestShown);
        EXPECT_EQ(Shown(board->RewardEpicChest), c.epicShown);
        EXPECT_EQ(Shown(board->CompletedQuestInfo), c.replay);
        EXPECT_EQ(Text(board->EnergyPrice), "1");
        EXPECT_EQ(board->MissionName->KeyWord, "TrainingGrounds");
        // The info key is the mission's name with Info added, and the zone key below is the scene
        // name as it stands.
        EXPECT_EQ(board->MissionInfo->KeyWord, "TrainingGroundsInfo");
        EXPECT_EQ(board->ZoneName->KeyWord, "Entrance");
        ASSERT_NE(board->SelectedMission(), nullptr);
        // The reduction is for display only: the selected mission keeps its full coins, 25 in the
        // replay case that shows 12.
        EXPECT_EQ(board->SelectedMission()->MissionRewardsCoins, c.coins);
        // Only the chosen line is ticked.
        for (std::size_t i = 0; i < board->QuestButtons.size(); ++i)
            EXPECT_EQ(board->QuestButtons[i]->CheckBoxImage->SpriteName, i == 1 ? "ticked" : "empty");
    }
}

// The cases depend on their order. Entrance takes picture 0 and a floor takes the one with its
// number, so Floor7 leaves floor7 on the board for the three scenes after it. Floor8 has the right
// form of name, but its number is past the last of the eight pictures.
TEST_F(Board, TheZonePictureFollowsTheFloorAndKeepsItsLastOneOtherwise) {
    const std::pair<const char*, const char*> cases[] = {
        {"Entrance", "floor0"}, {"Floor1", "floor1"}, {"Floor7", "floor7"},
        // The board has no picture for these: the last one stays.
        {"None", "floor7"},     {"Arena9", "floor7"}, {"Floor8", "floor7"},
    };
    Given({}, 0);
    for (const auto& [scene, picture] : cases) {
        SCOPED_TRACE(scene);
        QuestButton& line = *board->QuestButtons[0];
        line.SetupMission(Make(0, scene, {}));
        line.SelectThisMission();
        EXPECT_EQ(board->QuestSelectedFloorImage->SpriteName, picture);
    }
}

TEST_F(Board, AMainMissionsLineHasItsOwnColours) {
    // The four colours all differ, and none is white, so a mix-up between normal and selected, or
    // between main and other missions, shows at once.
    const engine::Color normal{0.1f, 0.1f, 0.1f, 1.f}, selected{0.2f, 0.2f, 0.2f, 1.f};
    const engine::Color mainNormal{0.3f, 0.3f, 0.3f, 1.f}, mainSelected{0.4f, 0.4f, 0.4f, 1.f};
    QuestButton& line = *board->QuestButtons[0];
    // SetUp gives its rows no name text, so this test adds one to have a colour to look at.
    line.MissionNameText = &ui::CreateLabel(line.gameObject(), "Text", "");
    line.NormalColor = normal, line.SelectedColor = selected;
    line.NormalMainMissionColor = mainNormal, line.SelectedMainMissionColor = mainSelected;
    for (bool main : {false, true}) {
        SCOPED_TRACE(main ? "main mission" : "other mission");
        Mission m = Make(1, "Floor1", {});
        m.MainMission = main;
        line.SetupMission(m);
        EXPECT_EQ(line.MissionNameText->color, main ? mainNormal : normal);
        // The check box is tinted by SetupMission, before anything is selected: a main mission's
        // box already has the selected main colour, another's is white. The name, in contrast,
        // changes colour with the selection.
        EXPECT_EQ(line.CheckBoxImage->color, main ? mainSelected : engine::Color::White());
        EXPECT_EQ(line.MissionName->KeyWord, "Quest1");
        line.Selected(true);
        EXPECT_EQ(line.MissionNameText->color, main ? mainSelected : selected);
        EXPECT_EQ(line.CheckBoxImage->SpriteName, "ticked");
        // Deselecting must bring back the normal colour of the mission's own kind, not a common
        // one, together with the empty box.
        line.Selected(false);
        EXPECT_EQ(line.MissionNameText->color, main ? mainNormal : normal);
        EXPECT_EQ(line.CheckBoxImage->SpriteName, "empty");
    }
}

}  // namespace
