/*
 * Builds the inn in code on a layer of its own and ties it to a lobby that already stands.
 * AddToLobby finds the lobby's canvas and component and passes them to Build, which makes a page
 * of buttons, a quest board and an event panel and hands their widgets to the game components.
 * Creation order matters, because later pieces take references to earlier ones: the single-player
 * lobby comes before the event panel, and the quest board before the buttons that fill it. From
 * then on clicks drive the screen, calling ManageInn to change pages, QuestBoard to list or play
 * missions and SinglePlayerLobby to pick a level.
 */
#include "game/frontend/ManageInnScreen.h"

#include <array>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/data/tables/GameData.h"
#include "game/data/tables/Mission.h"
#include "game/frontend/LobbyScreenBuilder.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"
#include "game/frontend/UILobby.h"
#include "game/modes/EventQuestBoard.h"
#include "game/modes/ManageInn.h"
#include "game/modes/QuestBoard.h"
#include "game/modes/QuestButton.h"
#include "game/modes/SinglePlayerLobby.h"
#include "game/modes/UnlockLockLevels.h"
#include "game/net/server/MatchMakerSettings.h"

namespace ui = engine::ui;
using LobbyScreenBuilder::Label;
using LobbyScreenBuilder::OneLine;
using MenuKit::OnClick;
using MenuKit::Ref;

namespace ManageInnScreen {
namespace {

// Above the lobby, below its lists and the match lobby that a hosted mission opens.
constexpr int kInnOrder = 5;
// The boards stretch inside this size and the placements on them are fixed numbers, so a change
// here has to be carried through to those. A board's insets of 40 on each side leave it 1620 wide.
constexpr engine::Vector2 kPanel{1700.f, 960.f};

// Both boards take their floor sprites from this list by position, so the order matters.
// "floor/None" has to stay last: the quest board's copy drops the final entry, while the event
// panel takes the whole list.
const std::vector<std::string> kFloorPictures{"floor/Entrance", "floor/Floor1", "floor/Floor2",
                                              "floor/Floor3",   "floor/Floor4", "floor/Floor5",
                                              "floor/Floor6",   "floor/Floor7", "floor/None"};

// Gives the translation component beside a text, so that its key can be changed later rather than
// its finished words. It is used here on texts made by Caption, which take a key; texts made by
// Label show their string as it is.
engine::Ptr<SetTranslationAtStart> KeyOf(ui::Text& text) {
    return engine::Ptr<SetTranslationAtStart>(text.gameObject().GetComponent<SetTranslationAtStart>());
}

// Wraps MenuKit's caption to set the alignment afterwards, with middle left as the default because
// most texts here start at a left edge.
ui::Text& Caption(engine::GameObject& parent, std::string name, std::string key, std::string_view role,
                  ui::TextAnchor anchor = ui::TextAnchor::MiddleLeft) {
    ui::Text& t = MenuKit::Caption(parent, std::move(name), std::move(key), role);
    t.Alignment = anchor;
    return t;
}

// A picture and its amount, as the lobby's mission list shows rewards.
struct Cell {
    // Plain pointers that own nothing: the parent object holds the cell. They serve while the
    // screen is being built, and what has to last is stored through Ref.
    engine::GameObject* Object;
    ui::Text* Value;
};
// The icon takes 60 of the cell's 170 units and the amount starts at 70, which leaves 100 for the
// number. Callers step x by 180, so neighbouring cells stand 10 apart. The amount starts empty, to
// be filled through the reference the caller stores.
Cell Reward(engine::GameObject& parent, const char* name, const char* picture, float x, float y) {
    engine::GameObject& cell = ui::CreateUiObject(parent, name);
    ui::RectOf(cell).Place({0.f, 1.f}, {170.f, 70.f}, {x, y});
    ui::Image& icon = ui::CreateImage(cell, "Icon", picture, ui::Color::White());
    ui::RectOf(icon.gameObject()).Place({0.f, 0.5f}, {60.f, 60.f}, {0.f, 0.f});
    icon.RaycastTarget = false;
    ui::Text& value = Label(cell, "Value", "", "Number");
    value.Alignment = ui::TextAnchor::MiddleLeft;
    value.Wrap = false;
    ui::RectOf(value.gameObject()).Stretch(70.f, 0.f, 0.f, 0.f);
    return {&cell, &value};
}

// Depends on Reward naming the picture "Icon"; a new name there has to be used here too, as the
// lookup result is used directly.
void TintEpic(const Cell& cell) { cell.Object->FindChild("Icon")->GetComponent<ui::Image>()->color = StylePack::Color("Epic"); }

// A board over the inn's panel, hidden through its group until the inn shows it.
ui::CanvasGroup& Board(engine::GameObject& panel, const char* name) {
    engine::GameObject& board = ui::CreateUiObject(panel, name);
    ui::RectOf(board).Stretch(40.f, 190.f, 40.f, 150.f);
    auto& group = ui::AddCanvasGroup(board);
    // The board is hidden by its group and its object stays active. Transparency is about drawing
    // alone, so input is switched off as well; showing the board means setting all three values
    // back.
    group.SetAlpha(0.f);
    group.Interactable = false;
    group.BlocksRaycasts = false;
    return group;
}

// A floor picture in its frame, at the board's left or right.
ui::Image& FloorPicture(engine::GameObject& parent, engine::Vector2 at) {
    ui::Image& frame = ui::CreateImage(parent, "FloorFrame", "ui.panel", StylePack::Color("Frame"));
    ui::RectOf(frame.gameObject()).Place({0.f, 1.f}, {300.f, 300.f}, at);
    frame.RaycastTarget = false;
    // Returned instead of the frame, because this is the image whose sprite changes with the
    // mission. It starts on the first picture, and the inset of 8 on each side leaves it 284 by
    // 284 inside the 300 frame.
    ui::Image& floor = ui::CreateImage(frame.gameObject(), "Floor", kFloorPictures[0], ui::Color::White());
    ui::RectOf(floor.gameObject()).Stretch(8.f, 8.f, 8.f, 8.f);
    floor.RaycastTarget = false;
    return floor;
}

// Sits at the parent's bottom left. At 330 wide, a first button at x 0 and a second at x 360 leave
// a gap of 30.
ui::Button& PlayButton(engine::GameObject& parent, const char* name, const char* key, float x, bool secondary) {
    ui::Button& b = MenuKit::Button(parent, name, key);
    if (secondary) b.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Secondary");
    ui::RectOf(b.gameObject()).Place({0.f, 0.f}, {330.f, 96.f}, {x, 0.f});
    OneLine(b);
    return b;
}

// --- the quest board ---

QuestButton& QuestLine(engine::GameObject& board, QuestBoard& quests, int i) {
    ui::Button& b = ui::CreateButton(board, "Quest" + std::to_string(i), "");
    b.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Field");
    // Rows are 118 high and step by 134, which leaves 16 between them: row 0 starts at -20 and row
    // 2 at -288.
    ui::RectOf(b.gameObject()).Place({0.f, 1.f}, {700.f, 118.f}, {0.f, -20.f - 134.f * static_cast<float>(i)});
    engine::GameObject& row = b.gameObject();
    // Removes the child the button was created with, since the row draws its own check box and
    // mission name.
    engine::Destroy(row.FirstChild());
    ui::Image& box = ui::CreateImage(row, "CheckBox", "ui.panel", ui::Color::White());
    ui::RectOf(box.gameObject()).Place({0.f, 0.5f}, {56.f, 56.f}, {28.f, 0.f});
    box.RaycastTarget = false;
    ui::Text& name = Caption(row, "MissionName", "Empty", "Button");
    name.Wrap = false;
    // A long name shrinks, down to size 18, instead of wrapping. It has 566 units to fit in: the
    // row's 700 less 110 for the check box and 24 at the right.
    name.BestFit = true;
    name.MinFontSize = 18.f;
    ui::RectOf(name.gameObject()).Stretch(110.f, 0.f, 24.f, 0.f);
    auto& line = row.AddComponent<QuestButton>();
    line.MissionName = KeyOf(name);
    line.MissionNameText = Ref(name);
    line.CheckBoxImage = Ref(box);
    line.SelectedSprite = "ui.check";
    line.NormalSprite = "ui.panel";
    // The row and the board point at each other: the board lists its rows, and a clicked row needs
    // the board to report its selection.
    line.QuestBoard = Ref(quests);
    line.NormalColor = StylePack::Color("Text");
    line.SelectedColor = StylePack::Color("Accent");
    line.NormalMainMissionColor = StylePack::Color("Frame");
    line.SelectedMainMissionColor = StylePack::Color("Legendary");
    OnClick(b, line, &QuestButton::SelectThisMission);
    // Rows start hidden, so unused ones don't show as blank lines. Nothing in the builder shows
    // them again; that is left to the quest code.
    row.SetActive(false);
    return line;
}

// Puts the QuestBoard component on the board object and fills its fields as the widgets are made.
// It keeps the address of the levels database, which therefore has to outlive the screen.
QuestBoard& QuestBoardView(engine::GameObject& board, UILobby& lobby, const LevelsDb& levels, bool lanLobby) {
    auto& quests = board.AddComponent<QuestBoard>();
    quests.OnlineBoardQuest = !lanLobby;
    quests.LevelsDb = &levels;
    // Leaves out the last picture, "floor/None", so the board gets the eight real floors at the
    // same positions as in the full list.
    quests.LevelsSprites.assign(kFloorPictures.begin(), kFloorPictures.end() - 1);
    // The rows are made up front and reused for each list, so kMaxListed is the most that can be
    // shown at once. Row i is also entry i of QuestButtons.
    for (int i = 0; i < QuestBoard::kMaxListed; ++i) quests.QuestButtons.emplace_back(&QuestLine(board, quests, i));
    ui::Text& alert = Caption(board, "EventQuestAlert", "InnEventAlert", "Caption", ui::TextAnchor::MiddleCenter);
    alert.color = StylePack::Color("Accent");
    ui::RectOf(alert.gameObject()).Place({0.f, 0.f}, {700.f, 60.f}, {0.f, 30.f});
    quests.EventQuestAlert = Ref(alert.gameObject());

    // The selected mission at the right: picture, name, zone, description, rewards and play.
    engine::GameObject& detail = ui::CreateUiObject(board, "Selected");
    // The rows on the left end at 700, so starting the details at 760 keeps 60 units between the
    // two.
    ui::RectOf(detail).Stretch(760.f, 0.f, 0.f, 0.f);
    quests.QuestSelectedFloorImage = Ref(FloorPicture(detail, {0.f, -20.f}));
    ui::Text& name = Caption(detail, "MissionName", "Empty", "Heading");
    name.color = StylePack::Color("Accent");
    name.BestFit = true;
    name.MinFontSize = 24.f;
    ui::RectOf(name.gameObject()).Place({0.f, 1.f}, {500.f, 70.f}, {330.f, -20.f});
    quests.MissionName = KeyOf(name);
    ui::Text& zone = Caption(detail, "Zone", "Empty", "Caption");
    zone.color = StylePack::Color("MutedText");
    ui::RectOf(zone.gameObject()).Place({0.f, 1.f}, {500.f, 44.f}, {330.f, -92.f});
    quests.ZoneName = KeyOf(zone);
    ui::Text& info = Caption(detail, "MissionInfo", "Empty", "Body", ui::TextAnchor::UpperLeft);
    ui::RectOf(info.gameObject()).Place({0.f, 1.f}, {500.f, 180.f}, {330.f, -144.f});
    quests.MissionInfo = KeyOf(info);

    engine::GameObject& rewards = ui::CreateUiObject(detail, "RewardPanel");
    // Starts the rewards 340 below the top, just under the description, which begins at 144 and is
    // 180 high and so ends at 324.
    ui::RectOf(rewards).Stretch(0.f, 0.f, 0.f, 340.f);
    ui::Text& title = Caption(rewards, "Title", "InnRewards", "Button");
    title.color = StylePack::Color("Accent");
    ui::RectOf(title.gameObject()).Place({0.f, 1.f}, {400.f, 50.f}, {0.f, 0.f});
    Cell coins = Reward(rewards, "Coins", "currency/coin", 0.f, -60.f);
    Cell diamonds = Reward(rewards, "Diamonds", "currency/diamond", 180.f, -60.f);
    Cell chest = Reward(rewards, "Chest", "icon/achievement/chest", 360.f, -60.f);
    Cell epic = Reward(rewards, "EpicChest", "icon/achievement/epic-chest", 540.f, -60.f);
    TintEpic(epic);
    // Looks like a reward but shows the mission's cost: its amount is handed over as EnergyPrice.
    Cell energy = Reward(rewards, "Energy", "currency/energy", 720.f, -60.f);
    quests.MissionRewardCoins = Ref(*coins.Value);
    quests.MissionRewardDiamonds = Ref(*diamonds.Value);
    // For the chests the whole cell is passed along with its count, so that picture and number can
    // be hidden together. Coins and diamonds pass their number alone.
    quests.RewardChest = Ref(*chest.Object);
    quests.RewardChestCount = Ref(*chest.Value);
    quests.RewardEpicChest = Ref(*epic.Object);
    quests.RewardEpicChestCount = Ref(*epic.Value);
    quests.EnergyPrice = Ref(*energy.Value);
    ui::Text& replay = Caption(rewards, "CompletedQuestInfo", "InnCompleted", "Caption");
    replay.color = StylePack::Color("Good");
    ui::RectOf(replay.gameObject()).Place({0.f, 1.f}, {820.f, 44.f}, {0.f, -140.f});
    replay.gameObject().SetActive(false);
    quests.CompletedQuestInfo = Ref(replay.gameObject());
    quests.RewardPanel = Ref(rewards);

    ui::Button& play = PlayButton(rewards, "PlayButton", "InnPlay", 0.f, false);
    // The choice between local and online play is made once, when the button is wired, so the
    // click itself doesn't check the lobby's kind.
    if (lanLobby) OnClick(play, quests, &QuestBoard::PlayMissionSelected);
    else OnClick(play, quests, &QuestBoard::PlayMissionSelectedOnline);
    quests.AcceptMissionButton = Ref(play);
    ui::Button& alone = PlayButton(rewards, "PrivateButton", "InnPlayPrivate", 360.f, true);
    OnClick(alone, quests, &QuestBoard::PlayMissionSelectedOnlinePrivate);
    ui::Text& code = Label(rewards, "MatchCode", "", "Heading");
    code.color = StylePack::Color("Text");
    ui::RectOf(code.gameObject()).Place({0.f, 0.f}, {160.f, 96.f}, {720.f, 0.f});
    // Hidden until there is a code to show. Its place at 720 is just right of the private button,
    // which ends at 690.
    code.gameObject().SetActive(false);
    quests.MatchIdText = Ref(code);
    // Takes the reference the lobby holds at this moment, so the lobby's begin button has to be
    // set before the inn is built.
    quests.BeginGameButton = lobby.beginGameButton;
    return quests;
}

// --- the event and boss-rush panel ---

EventQuestBoard& EventView(engine::GameObject& board, SinglePlayerLobby& single, const LevelsDb& levels) {
    // Fills the panel used for both the event quest and the boss rush. It needs the
    // SinglePlayerLobby to exist already, since it stores a reference to it.
    auto& panel = board.AddComponent<EventQuestBoard>();
    panel.LevelsDb = &levels;
    panel.LevelsSprites = kFloorPictures;
    panel.SinglePlayerLobby = Ref(single);
    panel.QuestSelectedFloorImage = Ref(FloorPicture(board, {60.f, -20.f}));
    // These texts come from Label, not Caption, so they carry no translation key and the panel has
    // to write finished words into them. They start at 420, which is 60 past the right edge of the
    // picture (60 + 300 = 360).
    auto text = [&](const char* name, std::string_view role, engine::Vector2 size, engine::Vector2 at) -> ui::Text& {
        ui::Text& t = Label(board, name, "", role);
        t.Alignment = ui::TextAnchor::MiddleLeft;
        ui::RectOf(t.gameObject()).Place({0.f, 1.f}, size, at);
        return t;
    };
    ui::Text& name = text("QuestName", "Heading", {900.f, 70.f}, {420.f, -20.f});
    name.color = StylePack::Color("Accent");
    ui::Text& map = text("MapName", "Caption", {900.f, 44.f}, {420.f, -92.f});
    map.color = StylePack::Color("MutedText");
    ui::Text& info = text("QuestInfo", "Body", {900.f, 140.f}, {420.f, -144.f});
    info.Alignment = ui::TextAnchor::UpperLeft;
    panel.QuestName = Ref(name);
    panel.MapName = Ref(map);
    panel.QuestInfo = Ref(info);
    // Makes one row of four rewards and stores each amount in the panel field whose address stands
    // at the same position in `values`. Both rows are placed at the same spot, so they are meant
    // to be shown one at a time, and each is returned whole so that it can be switched by itself.
    auto rewards = [&](const char* name, std::array<engine::Ptr<ui::Text>*, 4> values) -> engine::GameObject& {
        engine::GameObject& row = ui::CreateUiObject(board, name);
        ui::RectOf(row).Place({0.f, 1.f}, {900.f, 140.f}, {420.f, -300.f});
        ui::Text& title = Caption(row, "Title", "InnRewards", "Button");
        title.color = StylePack::Color("Accent");
        ui::RectOf(title.gameObject()).Place({0.f, 1.f}, {400.f, 50.f}, {0.f, 0.f});
        // The order here must match the callers' lists of fields: gold, diamonds, chest, epic
        // chest. Swapping two entries would compile and put amounts beside the wrong pictures.
        const Cell cells[] = {Reward(row, "Gold", "currency/coin", 0.f, -60.f),
                              Reward(row, "Diamonds", "currency/diamond", 180.f, -60.f),
                              Reward(row, "Chest", "icon/achievement/chest", 360.f, -60.f),
                              Reward(row, "EpicChest", "icon/achievement/epic-chest", 540.f, -60.f)};
        TintEpic(cells[3]);
        for (std::size_t i = 0; i < values.size(); ++i) *values[i] = Ref(*cells[i].Value);
        return row;
    };
    panel.BossRushRewards = Ref(rewards("BossRushRewards", {&panel.GoldAmount, &panel.DiamondAmount,
                                                              &panel.ChestAmount, &panel.EpicChesAmount}));
    panel.NormalEventQuestRewards =
        Ref(rewards("NormalEventQuestRewards", {&panel.EventGoldAmount, &panel.EventDiamondAmount,
                                                &panel.EventChestAmount, &panel.EventEpicChesAmount}));
    engine::GameObject& buttons = ui::CreateUiObject(board, "Buttons");
    ui::RectOf(buttons).Stretch(420.f, 0.f, 0.f, 560.f);
    ui::Button& play = PlayButton(buttons, "PlayButton", "InnPlay", 0.f, false);
    // A lambda is used because PlayCurrentQuest takes an argument: false here, true for the
    // private button below. The reference is checked at the click, so nothing happens once the
    // panel is gone.
    play.onClick.AddListener([ref = Ref(panel)] {
        if (auto* p = ref.get()) p->PlayCurrentQuest(false);
    });
    ui::Button& alone = PlayButton(buttons, "PrivateButton", "InnPlayPrivate", 360.f, true);
    alone.onClick.AddListener([ref = Ref(panel)] {
        if (auto* p = ref.get()) p->PlayCurrentQuest(true);
    });
    return panel;
}

// --- the inn's own buttons ---

void InnButtons(engine::GameObject& p, ManageInn& inn, QuestBoard& quests, SinglePlayerLobby& single,
                const LevelsDb& levels) {
    using Fill = void (QuestBoard::*)();
    // Makes a button that opens the quest board with one kind of list; `fill` is the QuestBoard
    // method that loads it. Columns 0, 1 and 2 fall at x -520, 0 and 520, and rows 0 and 1 at y
    // -190 and -330.
    auto board = [&](const char* name, const char* key, Fill fill, int column, int row) {
        ui::Button& b = MenuKit::Button(p, name, key);
        ui::RectOf(b.gameObject()).Place({0.5f, 1.f}, {480.f, 110.f},
                                         {-520.f + 520.f * static_cast<float>(column), -190.f - 140.f * static_cast<float>(row)});
        OneLine(b);
        // The board is shown first and filled second. The references and `fill` are captured by
        // value because this function's locals are gone by the time of a click.
        b.onClick.AddListener([i = Ref(inn), q = Ref(quests), fill] {
            if (auto* innNow = i.get()) innNow->ShowQuestBoard(true);
            if (auto* board = q.get()) (board->*fill)();
        });
        inn.Buttons.emplace_back(&b.gameObject());
        return &b;
    };
    board("StoryButton", "InnStory", &QuestBoard::ShowAvailableMissionOnBoard, 0, 0);
    board("OnlineButton", "InnOnline", &QuestBoard::ShowAvailableOnlineMissionOnBoard, 1, 0);
    board("EventsButton", "InnEvents", &QuestBoard::ShowAvailableEventsOnBoard, 2, 0);
    board("EndlessButton", "InnEndless", &QuestBoard::ShowAvailableEndlessQuestOnBoard, 0, 1);
    // Makes a button for one fixed quest, with the quest's id, written as text, as its caption
    // key. The height of -330 is that of the second row above, so columns 1 and 2 stand beside the
    // endless button in column 0.
    auto quest = [&](const char* name, int id, bool rush, int column) {
        ui::Button& b = MenuKit::Button(p, name, std::to_string(id));
        b.gameObject().GetComponent<ui::Image>()->color = StylePack::Color(rush ? "Honor" : "Secondary");
        ui::RectOf(b.gameObject()).Place({0.5f, 1.f}, {480.f, 110.f}, {-520.f + 520.f * static_cast<float>(column), -330.f});
        OneLine(b);
        b.onClick.AddListener([i = Ref(inn), id, rush] {
            // The same id goes to a different method for a boss rush, so `rush` decides the
            // behaviour as well as the colour.
            if (auto* innNow = i.get()) rush ? innNow->ShowEventQuestRushMode(id) : innNow->ShowEventQuest(id);
        });
        inn.Buttons.emplace_back(&b.gameObject());
    };
    quest("EventQuestButton", kEventQuest, false, 1);
    quest("BossRushButton", kBossRushQuest, true, 2);

    // The first floor's levels: mission N at list position N, open once the one before is won.
    engine::GameObject& row = ui::CreateUiObject(p, "Levels");
    ui::RectOf(row).Place({0.5f, 1.f}, {1560.f, 200.f}, {0.f, -520.f});
    ui::Text& title = Caption(row, "Title", "InnFirstFloor", "Button", ui::TextAnchor::MiddleCenter);
    title.color = StylePack::Color("Accent");
    ui::RectOf(title.gameObject()).Place({0.5f, 1.f}, {1000.f, 56.f}, {0.f, 0.f});
    // With no floors in the database the list is empty and the loop makes no buttons. Because one
    // branch is a temporary, `first` is a copy kept alive until this function returns, so no
    // pointer into it may be kept; the loop copies the name out.
    const auto& first = levels.DungeonFloors.empty() ? engine::List<Mission>{} : levels.DungeonFloors[0].Missions;
    // Stops at whichever is smaller, the number of buttons or of missions, so a short floor simply
    // gets fewer buttons.
    for (int n = 0; n < kLevelButtons && n < first.Count(); ++n) {
        ui::Button& b = MenuKit::SmallButton(row, "Level" + std::to_string(n), first[static_cast<std::size_t>(n)].MissionName.str());
        // Steps of 390 for buttons 370 wide leave 20 between them. Four buttons fall at -585,
        // -195, 195 and 585, which is centred in the 1560 row.
        ui::RectOf(b.gameObject()).Place({0.5f, 1.f}, {370.f, 100.f}, {-585.f + 390.f * static_cast<float>(n), -80.f});
        OneLine(b);
        ui::Image& lock = ui::CreateImage(b.gameObject(), "Lock", "status/root", ui::Color::White());
        ui::RectOf(lock.gameObject()).Place({1.f, 0.5f}, {56.f, 56.f}, {-14.f, 0.f});
        // The lock lies on top of the button, so it lets clicks through; whether the level can be
        // chosen is for the gate and its button to decide.
        lock.RaycastTarget = false;
        auto& gate = b.gameObject().AddComponent<UnlockLockLevels>();
        // The gate and the click below use the same zero-based n, so the level that is checked is
        // the level that is selected.
        gate.Level = static_cast<std::uint16_t>(n);
        gate.LevelButton = Ref(b);
        gate.LevelsLocksGameObject = Ref(lock.gameObject());
        b.onClick.AddListener([s = Ref(single), n] {
            if (auto* lobby = s.get()) lobby->SelectLevel(n);
        });
    }
    // The row is added as a single entry, so its title and level buttons are handled together,
    // while the six buttons above are entries of their own.
    inn.Buttons.emplace_back(&row);
}

}  // namespace

void Build(engine::GameObject& canvas, UILobby& lobby, const LevelsDb& levels, bool lanLobby) {
    ui::Image& panel = LobbyScreenBuilder::Layer("Inn", kInnOrder, kPanel);
    // The panel's parent is the canvas that Layer made for it. ManageInn and SinglePlayerLobby are
    // put there, so switching that object switches the screen and its logic together.
    engine::GameObject& layer = *panel.gameObject().Parent();
    engine::GameObject& p = panel.gameObject();
    LobbyScreenBuilder::Title(p, "InnTitle", kPanel);
    auto& inn = layer.AddComponent<ManageInn>();

    ui::CanvasGroup& questGroup = Board(p, "QuestBoard");
    ui::CanvasGroup& eventGroup = Board(p, "EventPanel");
    // Created before either view because the event panel needs it. Its own link to the quest board
    // can't be set until that board is built, so it follows a few lines down.
    auto& single = layer.AddComponent<SinglePlayerLobby>();
    single.PvpScenes = MatchMakerSettings::ArenaScenes();
    single.LevelsDb = &levels;
    // This is the same button the quest board gets, so both ways of starting a game share the
    // lobby's begin button.
    single.PlayButton = lobby.beginGameButton;
    QuestBoard& quests = QuestBoardView(questGroup.gameObject(), lobby, levels, lanLobby);
    single.QuestBoard = Ref(quests);
    inn.QuestBoard = Ref(questGroup);
    inn.BossRushBoard = Ref(eventGroup);
    inn.EventQuestBoard = Ref(EventView(eventGroup.gameObject(), single, levels));
    InnButtons(p, inn, quests, single, levels);
    quests.NotEnoughEnergyPopUp =
        Ref(LobbyScreenBuilder::Notice("NotEnoughEnergyPopUp", "LobbyNoEnergyTitle", "InnNoEnergyInfo"));

    ui::Button& close = MenuKit::SmallButton(p, "CloseButton", "Close", InterfaceSounds::Back);
    ui::RectOf(close.gameObject()).Place({0.5f, 0.f}, {280.f, 84.f}, {0.f, 50.f});
    // Closing hides the layer and destroys nothing, so the next opening shows the same objects in
    // the state they were left in.
    close.onClick.AddListener([ref = Ref(layer)] {
        if (auto* l = ref.get()) l->SetActive(false);
    });
    inn.BackToAssociationButton = Ref(close.gameObject());
    ui::Button& back = MenuKit::SmallButton(p, "BackButton", "InnBack", InterfaceSounds::Back);
    ui::RectOf(back.gameObject()).Place({0.5f, 0.f}, {280.f, 84.f}, {0.f, 50.f});
    OnClick(back, inn, &ManageInn::BackToInn);
    // Shares its place with the close button, so the two must not be visible together. The inn
    // opens on its main page, where closing applies, and ManageInn holds both objects to swap
    // them.
    back.gameObject().SetActive(false);
    inn.BackToInnButton = Ref(back.gameObject());
    layer.SetActive(false);

    // Under the lobby's menu, above its bottom row.
    ui::Button& open = MenuKit::Button(canvas, "InnButton", "InnButton");
    ui::RectOf(open.gameObject()).Place({0.5f, 0.f}, {420.f, 84.f}, {0.f, 166.f});
    // This button lives on the lobby's canvas, not on the inn's layer, because it has to be
    // clickable while the layer is hidden.
    open.onClick.AddListener([ref = Ref(layer)] {
        if (auto* l = ref.get()) l->SetActive(true);
    });
}

// Looks for the root object "Lobby", its child "UILobby" and the component of that name. If one of
// them is missing it returns before creating anything, and the scene is left without an inn.
void AddToLobby(engine::Scene& scene, bool lanLobby) {
    engine::GameObject* canvas = MenuKit::RootNamed(scene, "Lobby");
    engine::GameObject* holder = canvas ? canvas->FindChild("UILobby") : nullptr;
    UILobby* lobby = holder ? holder->GetComponent<UILobby>() : nullptr;
    if (!lobby) return;
    // Lives until the function ends, so both the building and the adding of click sounds happen
    // inside the scope.
    engine::ConstructionScope scope;
    Build(*canvas, *lobby, GameData::Current().LevelsDb(), lanLobby);
    // Comes after Build because it works on the scene as a whole, and the inn's buttons have to be
    // there by then.
    MenuKit::AddClickSounds(scene);
}

}  // namespace ManageInnScreen
