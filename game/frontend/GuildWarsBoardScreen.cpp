/*
 * Builds the guild-war screen: one canvas with the guild list, the three info panels and the team
 * preparation panel, plus separate layers for the loading mark and the notices. Build adds the
 * GuildWarsBoard component first and hands it to one helper after another. Each helper creates its
 * widgets, stores references to them in the board's fields and binds clicks to methods of the
 * board or of the hero buttons. The board is the state they share, so a field is usable only after
 * its helper has run. The last step asks the board to show the guild selection, which is why it
 * follows all the wiring.
 */
#include "game/frontend/GuildWarsBoardScreen.h"

#include <string>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Widgets.h"
#include "game/frontend/GuildWarsBoard.h"
#include "game/frontend/LobbyScreenBuilder.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/SetupYourGuild.h"
#include "game/data/tables/Hero.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"

namespace ui = engine::ui;
using LobbyScreenBuilder::Label;
using MenuKit::OnClick;
using MenuKit::Ref;

namespace {

// Above the lobby's own canvases, below the pop-ups.
constexpr int kBoardOrder = 40;
// Three teams of three make nine slots. kTeams is tied to the three team lists of SetupYourGuild:
// Preparation indexes an array of exactly three pointers with it, so a larger value would read
// past the end.
constexpr int kTeams = 3, kSlots = 3;
// The steps between hero buttons are written out where they are placed: 132 in a team row and 124
// in the pool. Above 124 the pool buttons would overlap.
constexpr float kHeroSize = 110.f;
// The lobby's chat window stands at the bottom right: the board keeps clear of it.
constexpr float kInfoWidth = 600.f, kRowWidth = 560.f, kListWidth = 560.f;

// Adds placement to MenuKit::Caption and turns off the raycast target, so that a caption lying on
// a button does not take the click meant for it.
ui::Text& Caption(engine::GameObject& parent, const char* name, const char* key, engine::Vector2 anchor,
                  engine::Vector2 size, engine::Vector2 at, std::string_view role = "Body") {
    ui::Text& t = MenuKit::Caption(parent, name, key, role);
    t.RaycastTarget = false;
    ui::RectOf(t.gameObject()).Place(anchor, size, at);
    return t;
}

// A caption on the left of a row and its value on the right.
ui::Text& Row(engine::GameObject& panel, const char* name, const char* key, float y) {
    // The caption's 380 and the value's 180 add up to the row's 560, so a wider value needs a
    // narrower caption. Callers place the rows 60 apart, which leaves 4 between rows 56 high.
    engine::GameObject& row = ui::CreateUiObject(panel, name);
    ui::RectOf(row).Place({0.5f, 1.f}, {kRowWidth, 56.f}, {0.f, y});
    Caption(row, "Caption", key, {0.f, 0.5f}, {380.f, 56.f}, {0.f, 0.f}).Alignment = ui::TextAnchor::MiddleLeft;
    ui::Text& value = Label(row, "Value", "", "Number");
    value.Alignment = ui::TextAnchor::MiddleRight;
    ui::RectOf(value.gameObject()).Place({1.f, 0.5f}, {180.f, 56.f});
    return value;
}

// Makes the row of hero pictures used by both the combat panel and the player's own panel. The
// vector keeps the order from left to right. Pictures are 58 wide and 62 apart, so nine of them
// span 62 * 8 + 58 = 554 of the row's 560; a tenth would run past it.
std::vector<engine::Ptr<ui::Image>> Defenders(engine::GameObject& panel, float y) {
    engine::GameObject& row = ui::CreateUiObject(panel, "Defenders");
    ui::RectOf(row).Place({0.5f, 1.f}, {kRowWidth, 76.f}, {0.f, y});
    std::vector<engine::Ptr<ui::Image>> pictures;
    for (int i = 0; i < GuildWarsBoardScreen::kDefenderPictures; ++i) {
        ui::Image& hero = ui::CreateImage(row, "Hero" + std::to_string(i), "", ui::Color::White());
        hero.RaycastTarget = false;
        ui::RectOf(hero.gameObject()).Place({0.f, 0.5f}, {58.f, 58.f}, {62.f * static_cast<float>(i), 0.f});
        // Hidden until there is a hero to show, so a guild with fewer defenders leaves no blank
        // squares.
        hero.gameObject().SetActive(false);
        pictures.emplace_back(&hero);
    }
    return pictures;
}

// The combat, claim and own-guild panels all get this same rectangle, so no two of them may be
// active together. Each builder therefore leaves its panel inactive. The list ends at x = 60 + 560
// = 620, which leaves 30 before this panel at 650.
ui::Image& InfoPanel(engine::GameObject& parent, const char* name) {
    ui::Image& panel = ui::CreatePanel(parent, name);
    ui::RectOf(panel.gameObject()).Place({0.f, 1.f}, {kInfoWidth, 760.f}, {650.f, -200.f});
    return panel;
}

// Builds button i of the list, hidden while it has no guild. The index sets its place, its name
// and the number sent on a click, so the caller must append the buttons to the board in the same
// order. With a step of 118 and a height of 104, button 5 starts at -590 and ends at -694, inside
// the list's 720.
GuildButton& Guild(engine::GameObject& list, GuildWarsBoard& board, int i) {
    ui::Button& b = ui::CreateButton(list, "GuildButton" + std::to_string(i), "");
    ui::RectOf(b.gameObject()).Place({0.f, 1.f}, {kListWidth, 104.f}, {0.f, -118.f * static_cast<float>(i)});
    // The stock label is switched off because the button has its own name text, set to the left to
    // leave room for the check box and the count.
    if (engine::GameObject* label = b.gameObject().FindChild("Text")) label->SetActive(false);
    // The component is added before the check box is made, because the box takes its first sprite
    // from the component's NormalSprite.
    auto& button = b.gameObject().AddComponent<GuildButton>();
    ui::Image& box = ui::CreateImage(b.gameObject(), "CheckBox", button.NormalSprite, ui::Color::White());
    box.RaycastTarget = false;
    ui::RectOf(box.gameObject()).Place({0.f, 0.5f}, {64.f, 64.f}, {28.f, 0.f});
    ui::Text& name = Label(b.gameObject(), "Name", "", "Button");
    name.Alignment = ui::TextAnchor::MiddleLeft;
    ui::RectOf(name.gameObject()).Place({0.f, 0.5f}, {270.f, 80.f}, {110.f, 0.f});
    ui::Image& frame = ui::CreateImage(b.gameObject(), "Frame", "ui.panel", StylePack::Color("Panel"));
    frame.RaycastTarget = false;
    ui::RectOf(frame.gameObject()).Place({1.f, 0.5f}, {96.f, 72.f}, {-20.f, 0.f});
    ui::Text& wins = Label(frame.gameObject(), "PerfectWins", "0", "Number");
    wins.Alignment = ui::TextAnchor::MiddleCenter;
    ui::RectOf(wins.gameObject()).Stretch();
    // The call to action stands at the same right-hand spot as the frame with the win count, so
    // the two are alternatives. It starts hidden and the count is what a new button shows.
    ui::Text& claim = Caption(b.gameObject(), "CallToAction", "GuildCallToAction", {1.f, 0.5f}, {150.f, 72.f},
                              {-20.f, 0.f}, "Heading");
    claim.color = StylePack::Color("Accent");
    claim.Alignment = ui::TextAnchor::MiddleCenter;
    claim.gameObject().SetActive(false);
    button.MissionNameText = Ref(name);
    button.PerfectWins = Ref(wins);
    button.CheckBoxImage = Ref(box);
    button.CallToAction = Ref(claim.gameObject());
    // The listener keeps a Ref and tests it on each click, so a click does nothing when the board
    // is gone. The index is captured by value because the loop variable does not outlive the
    // build.
    b.onClick.AddListener([ref = Ref(board), i] {
        if (GuildWarsBoard* g = ref.get()) g->FillGuildInfo(i);
    });
    b.gameObject().SetActive(false);
    return button;
}

void GuildList(engine::GameObject& info, GuildWarsBoard& board) {
    engine::GameObject& tabs = ui::CreateUiObject(info, "RankTabs");
    ui::RectOf(tabs).Place({0.f, 1.f}, {kListWidth, 84.f}, {60.f, -200.f});
    // The tab number is both the rank passed to GetCurrentGuildsData and the end of the text key,
    // so tab 0 asks for rank 0 and reads GuildRank0. Three tabs of 176 at steps of 192 fill 192 *
    // 2 + 176 = 560, the full width of the list.
    for (int rank = 0; rank < 3; ++rank) {
        ui::Button& tab = MenuKit::SmallButton(tabs, "Rank" + std::to_string(rank), "GuildRank" + std::to_string(rank));
        ui::RectOf(tab.gameObject()).Place({0.f, 0.5f}, {176.f, 80.f}, {192.f * static_cast<float>(rank), 0.f});
        tab.onClick.AddListener([ref = Ref(board), rank] {
            if (GuildWarsBoard* g = ref.get()) g->GetCurrentGuildsData(rank);
        });
    }
    engine::GameObject& list = ui::CreateUiObject(info, "GuildButtons");
    ui::RectOf(list).Place({0.f, 1.f}, {kListWidth, 720.f}, {60.f, -300.f});
    // The position in GuildButtons must equal the index each button passes to FillGuildInfo.
    for (int i = 0; i < GuildWarsBoardScreen::kGuildButtons; ++i) board.GuildButtons.emplace_back(&Guild(list, board, i));
    ui::Text& notice = Caption(info, "NotAllowedPanel", "GuildNotAllowed", {0.f, 0.f}, {kListWidth, 120.f}, {60.f, 150.f},
                               "Caption");
    notice.color = StylePack::Color("MutedText");
    notice.gameObject().SetActive(false);
    board.NotAllowedPanel = Ref(notice.gameObject());
    ui::Button& leave = MenuKit::SmallButton(info, "LeaveButton", "Leave", InterfaceSounds::Back);
    ui::RectOf(leave.gameObject()).Place({0.f, 0.f}, {260.f, 84.f}, {190.f, 50.f});
    OnClick(leave, board, &GuildWarsBoard::LeaveGuildWar);
    board.BackButtonLeaveGuildWar = Ref(leave.gameObject());
}

// Lays out the panel downwards from its top: six rows from -130 to -430, then the defenders. Their
// row starts at -535 and is 76 high, so it ends at -611. The button's top edge is at 36 + 90 = 126
// above the bottom, or -634 in a panel 760 high, so only 23 are left for anything new.
void CombatPanel(engine::GameObject& info, GuildWarsBoard& board) {
    ui::Image& panel = InfoPanel(info, "GuildCombatPanel");
    engine::GameObject& p = panel.gameObject();
    Caption(p, "Title", "GuildWarInfo", {0.5f, 1.f}, {kRowWidth, 90.f}, {0.f, -20.f}, "Heading").Alignment =
        ui::TextAnchor::MiddleCenter;
    board.GuildInfoYourWins = Ref(Row(p, "YourWins", "GuildYourWins", -130.f));
    board.GuildInfoWins = Ref(Row(p, "Wins", "GuildWins", -190.f));
    board.GuildInfoBattles = Ref(Row(p, "Battles", "GuildBattles", -250.f));
    board.GuildInfoCreatedTime = Ref(Row(p, "CreatedTime", "GuildConquered", -310.f));
    board.CoinsRewards = Ref(Row(p, "Coins", "GuildCoins", -370.f));
    board.DiamondsRewards = Ref(Row(p, "Diamonds", "GuildDiamonds", -430.f));
    Caption(p, "DefendersCaption", "GuildDefenders", {0.5f, 1.f}, {kRowWidth, 44.f}, {0.f, -485.f}, "Caption")
        .Alignment = ui::TextAnchor::MiddleLeft;
    board.HeroOnGuild = Defenders(p, -535.f);
    ui::Button& play = MenuKit::Button(p, "PrepareButton", "GuildPrepare");
    ui::RectOf(play.gameObject()).Place({0.5f, 0.f}, {420.f, 90.f}, {0.f, 36.f});
    OnClick(play, board, &GuildWarsBoard::GoToGuildPreparation);
    p.SetActive(false);
    board.GuildCombatPanel = Ref(p);
}

void ClaimPanel(engine::GameObject& info, GuildWarsBoard& board) {
    ui::Image& panel = InfoPanel(info, "GuildClaimPanel");
    engine::GameObject& p = panel.gameObject();
    Caption(p, "Title", "GuildClaimTitle", {0.5f, 1.f}, {kRowWidth, 90.f}, {0.f, -20.f}, "Heading").Alignment =
        ui::TextAnchor::MiddleCenter;
    ui::Text& info_ = Caption(p, "Message", "GuildClaimInfo", {0.5f, 0.5f}, {kRowWidth, 240.f}, {0.f, 40.f});
    info_.Alignment = ui::TextAnchor::MiddleCenter;
    ui::Button& claim = MenuKit::Button(p, "ClaimGuildButton", "GuildClaim");
    ui::RectOf(claim.gameObject()).Place({0.5f, 0.f}, {420.f, 90.f}, {0.f, 40.f});
    // This button only opens the preparation of the defending teams. The claim itself is bound to
    // the ClaimButton there, through SetGuildTeamToBd.
    OnClick(claim, board, &GuildWarsBoard::GoToClaimGuildPanel);
    p.SetActive(false);
    board.GuildClaimPanel = Ref(p);
    board.ClaimGuildButton = Ref(claim.gameObject());
}

void OwnPanel(engine::GameObject& info, GuildWarsBoard& board) {
    ui::Image& panel = InfoPanel(info, "GuildYourInfoPanel");
    engine::GameObject& p = panel.gameObject();
    ui::Text& name = Label(p, "Name", "", "Heading");
    name.Alignment = ui::TextAnchor::MiddleCenter;
    ui::RectOf(name.gameObject()).Place({0.5f, 1.f}, {kRowWidth, 90.f}, {0.f, -20.f});
    board.YourGuildNameInfo = Ref(name);
    Caption(p, "Held", "GuildYours", {0.5f, 1.f}, {kRowWidth, 50.f}, {0.f, -100.f}, "Caption").Alignment =
        ui::TextAnchor::MiddleCenter;
    board.YourGuildInfoWins = Ref(Row(p, "Wins", "GuildHeld", -170.f));
    board.YourGuildInfoBattles = Ref(Row(p, "Battles", "GuildBattles", -230.f));
    Caption(p, "DefendersCaption", "GuildDefenders", {0.5f, 1.f}, {kRowWidth, 44.f}, {0.f, -300.f}, "Caption")
        .Alignment = ui::TextAnchor::MiddleLeft;
    // A separate set of pictures from the combat panel's, so filling one panel leaves the other as
    // it was.
    board.HeroOnYourGuildImage = Defenders(p, -350.f);
    p.SetActive(false);
    board.GuildYourInfoPanel = Ref(p);
}

// Makes a hero button for either use: a slot in a team row when slot is true, or a hero in the
// pool when it is false. The flag is stored as TeamButton and also picks the background colour.
// Clicks go to the button's own HeroGuildButton, which reaches the panel through SetupYourGuild.
HeroGuildButton& HeroButton(engine::GameObject& parent, const std::string& name, SetupYourGuild& panel, bool slot,
                            engine::Vector2 anchor, engine::Vector2 at) {
    ui::Button& b = ui::CreateButton(parent, name, "");
    if (engine::GameObject* label = b.gameObject().FindChild("Text")) label->SetActive(false);
    ui::RectOf(b.gameObject()).Place(anchor, {kHeroSize, kHeroSize}, at);
    if (ui::Image* face = b.gameObject().GetComponent<ui::Image>()) face->color = StylePack::Color(slot ? "Field" : "Panel");
    auto& hero = b.gameObject().AddComponent<HeroGuildButton>();
    hero.TeamButton = slot;
    hero.SetupYourGuild = Ref(panel);
    ui::Image& picture = ui::CreateImage(b.gameObject(), "Hero", "", ui::Color::White());
    picture.RaycastTarget = false;
    // The picture is 110 - 14 = 96 wide, which leaves a rim of 7 on each side where the background
    // colour shows.
    ui::RectOf(picture.gameObject()).Place({0.5f, 0.5f}, {kHeroSize - 14.f, kHeroSize - 14.f});
    picture.gameObject().SetActive(false);
    hero.HeroSprite = Ref(picture);
    ui::Image& mark = ui::CreateImage(b.gameObject(), "SelectedMark", "ui.chevron", StylePack::Color("Accent"));
    mark.RaycastTarget = false;
    ui::RectOf(mark.gameObject()).Place({0.5f, 1.f}, {40.f, 26.f}, {0.f, 20.f});
    mark.gameObject().SetActive(false);
    hero.SelectedMark = Ref(mark.gameObject());
    OnClick(b, hero, &HeroGuildButton::SelectButton);
    return hero;
}

void Preparation(engine::GameObject& canvas, GuildWarsBoard& board) {
    engine::GameObject& prep = ui::CreateUiObject(canvas, "GuildPreparationPanel");
    ui::RectOf(prep).Stretch();
    ui::CanvasGroup& group = ui::AddCanvasGroup(prep);
    auto& panel = prep.AddComponent<SetupYourGuild>();
    Caption(prep, "Hint", "GuildTapToSwap", {0.5f, 1.f}, {1400.f, 50.f}, {0.f, -150.f}, "Caption").Alignment =
        ui::TextAnchor::MiddleCenter;
    // Lets the loop below fill three separate fields by team index. The order must follow the team
    // numbers.
    std::vector<engine::Ptr<HeroGuildButton>>* lists[] = {&panel.HeroGuildButtonsTeamOne, &panel.HeroGuildButtonsTeamTwo,
                                                          &panel.HeroGuildButtonsTeamThree};
    for (int team = 0; team < kTeams; ++team) {
        ui::Image& row = ui::CreatePanel(prep, "Team" + std::to_string(team));
        ui::RectOf(row.gameObject()).Place({0.f, 1.f}, {620.f, 180.f}, {60.f, -230.f - 200.f * static_cast<float>(team)});
        // Teams count from 0 in the code and from 1 in the text keys, so team 0 reads GuildTeam1.
        const std::string key = "GuildTeam" + std::to_string(team + 1);
        Caption(row.gameObject(), "Caption", key.c_str(), {0.f, 0.5f}, {170.f, 60.f}, {20.f, 0.f}, "Heading");
        for (int slot = 0; slot < kSlots; ++slot)
            lists[team]->emplace_back(&HeroButton(row.gameObject(), "Slot" + std::to_string(slot), panel, true,
                                                  {0.f, 0.5f}, {210.f + 132.f * static_cast<float>(slot), 0.f}));
        // Teams gets its rows in the same order as the lists, so one index means the same team in
        // both.
        panel.Teams.emplace_back(&row.gameObject());
    }
    ui::Image& pool = ui::CreatePanel(prep, "Pool");
    ui::RectOf(pool.gameObject()).Place({0.f, 1.f}, {520.f, 650.f}, {720.f, -230.f});
    // The pool gets one button for each hero in the catalogue at the time of building, so a hero
    // added to the table later has no button here.
    const int heroes = static_cast<int>(panel.Catalogue().Heroes.size());
    constexpr int kColumns = 4;
    for (int i = 0; i < heroes; ++i) {
        // Fills the pool row by row. Hero 5 falls in column 1 of row 1, at x = 20 + 124 = 144 and
        // y = -144. Five rows end at 20 + 124 * 4 + 110 = 626 of the panel's 650, so the pool
        // holds 20 heroes and a 21st would hang below it.
        const float x = 20.f + 124.f * static_cast<float>(i % kColumns);
        const float y = -20.f - 124.f * static_cast<float>(i / kColumns);
        HeroGuildButton& b = HeroButton(pool.gameObject(), "Hero" + std::to_string(i), panel, false, {0.f, 1.f}, {x, y});
        b.gameObject().SetActive(false);
        panel.HeroGuildButtonsNoTeam.emplace_back(&b);
    }
    ui::Button& play = MenuKit::Button(prep, "PlayButton", "GuildPlay");
    ui::RectOf(play.gameObject()).Place({0.f, 0.f}, {380.f, 96.f}, {480.f, 45.f});
    OnClick(play, board, &GuildWarsBoard::PlayMissionSelectedOnlinePrivate);
    // Claim and play have the same place and size, so only one of them may be active at a time.
    // The board receives both below to switch between attacking and claiming.
    ui::Button& claim = MenuKit::Button(prep, "ClaimButton", "GuildClaim");
    ui::RectOf(claim.gameObject()).Place({0.f, 0.f}, {380.f, 96.f}, {480.f, 45.f});
    OnClick(claim, board, &GuildWarsBoard::SetGuildTeamToBd);
    ui::Button& back = MenuKit::SmallButton(prep, "BackButton", "Back", InterfaceSounds::Back);
    ui::RectOf(back.gameObject()).Place({0.f, 0.f}, {260.f, 84.f}, {190.f, 50.f});
    OnClick(back, board, &GuildWarsBoard::GoToGuildSelection);
    board.GuildPreparationPanel = Ref(group);
    board.SetupYourGuild = Ref(panel);
    board.PlayThisGuildWarButton = Ref(play.gameObject());
    board.GuiSetThisGuildOnBdButton = Ref(claim.gameObject());
    board.BackButton = Ref(back.gameObject());
}

}  // namespace

namespace GuildWarsBoardScreen {

GuildWarsBoard& Build() {
    engine::GameObject& canvas = ui::CreateCanvas("GuildWarsBoard", {1920.f, 1080.f}, kBoardOrder);
    // Opened before the first component is added and kept until the return, so the scope spans the
    // whole time in which the board's fields are still being filled.
    engine::ConstructionScope scope;
    // The backdrop takes the clicks that miss the board's widgets, so they do not reach the lobby
    // underneath.
    MenuKit::Backdrop(canvas).RaycastTarget = true;
    auto& board = canvas.AddComponent<GuildWarsBoard>();
    ui::Text& title = Caption(canvas, "Title", "Guild Wars", {0.5f, 1.f}, {1200.f, 110.f}, {0.f, -40.f}, "Title");
    title.Alignment = ui::TextAnchor::MiddleCenter;

    engine::GameObject& info = ui::CreateUiObject(canvas, "GuildInfoPanel");
    ui::RectOf(info).Stretch();
    board.GuildInfoPanel = Ref(ui::AddCanvasGroup(info));
    GuildList(info, board);
    CombatPanel(info, board);
    ClaimPanel(info, board);
    OwnPanel(info, board);
    Preparation(canvas, board);

    // Sorted 10 above the pop-up order, so the loading mark covers the notices as well as the
    // board.
    ui::Image& loading = LobbyScreenBuilder::Layer("GuildLoading", ui::kPopupSortingOrder + 10, {600.f, 200.f});
    Caption(loading.gameObject(), "Text", "Loading", {0.5f, 0.5f}, {560.f, 90.f}, {0.f, 0.f}, "Heading").Alignment =
        ui::TextAnchor::MiddleCenter;
    // Layer returns the panel, not its canvas. The parent is the object to switch, because hiding
    // the panel alone would leave the rest of the layer active.
    engine::GameObject& loadingCanvas = *loading.gameObject().Parent();
    loadingCanvas.SetActive(false);
    board.LoadingGuilds = Ref(loadingCanvas);
    // Builds the three notices alike and stores each in its board field. The list needs one common
    // tuple type, so a field added here must also be an engine::Ptr to a GameObject.
    for (auto [field, name, title, message] :
         {std::tuple{&board.NotEnoughEnergyPopUp, "GuildNoEnergy", "LobbyNoEnergyTitle", "GuildNoEnergyInfo"},
          std::tuple{&board.NeedFillRequirementsPanel, "GuildNeedTeams", "GuildNeedTeamsTitle", "GuildNeedTeamsInfo"},
          std::tuple{&board.GuildClaimedSuccess, "GuildClaimed", "GuildClaimedTitle", "GuildClaimedInfo"}}) {
        engine::GameObject& popup = LobbyScreenBuilder::Notice(name, title, message);
        popup.SetActive(false);
        *field = Ref(popup);
    }
    // Goes last, once both canvas groups and the buttons are in the board's fields. It is the same
    // call the back button makes through GoToGuildSelection, so the screen opens in the state that
    // button returns to.
    board.ActiveGuildBoardCanvasGroup(true);
    return board;
}

// Build makes its own canvases, so the scene is not needed. Nothing here looks for an existing
// board: each call builds another one.
void AddToLobby(engine::Scene&) { Build(); }

}  // namespace GuildWarsBoardScreen
