/*
 * Builds the lobby screen in code and wires it to one UILobby component. Build creates that
 * component first, then hands it to helpers that make the parts, store references to them in its
 * fields and route clicks back to it or to a list component. The parts sit on separate canvases
 * whose sorting orders decide what covers what. The match lobby, search overlay, two lists and
 * loading panel start as inactive canvases, while the ranking and the click blocker stay active
 * but invisible through a canvas group. AddCallToArms needs the menu panel, so it comes after
 * Build.
 */
#include "game/frontend/LobbyScreenBuilder.h"

#include <string>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/data/records/TranslatedText.h"
#include "game/data/tables/GameData.h"
#include "game/frontend/Countdowns.h"
#include "game/frontend/LobbyCards.h"
#include "game/frontend/MatchLists.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/RankingBoard.h"
#include "game/frontend/SmallWidgets.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"
#include "game/frontend/UILobby.h"
#include "game/net/screens/SlotLobbyButton.h"
#include "game/net/server/MatchMaker.h"

namespace ui = engine::ui;
using MenuKit::OnClick;
using MenuKit::Ref;

namespace LobbyScreenBuilder {

namespace {

}  // namespace

// For text that is set as given, such as names and numbers; words with a translation key go
// through MenuKit::Caption instead. Raycasts are off so that a label on a button does not take the
// button's clicks.
ui::Text& Label(engine::GameObject& parent, std::string name, std::string text, std::string_view role) {
    ui::FontStyle font = StylePack::Font(role);
    ui::Text& t = ui::CreateLabel(parent, std::move(name), std::move(text), font.Size);
    t.Bold = font.Bold;
    t.RaycastOff();
    return t;
}

// The title hangs from the panel's top edge and takes a fifth of its height: on the 1500 by 900
// match lobby it is 1420 wide and 180 high. Content below has to start under that fifth.
ui::Text& Title(engine::GameObject& panel, std::string key, engine::Vector2 panelSize) {
    ui::Text& t = MenuKit::Caption(panel, "Title", std::move(key), "Heading");
    t.color = StylePack::Color("Accent");
    ui::RectOf(t.gameObject()).Place({0.5f, 1.f}, {panelSize.x - 80.f, panelSize.y * 0.2f});
    return t;
}

// Expects the button's first child to be its label and uses it unchecked, so call this before
// removing or reordering the children. A long translation shrinks, down to size 18, instead of
// wrapping.
void OneLine(ui::Button& b) {
    ui::Text& label = *b.gameObject().FirstChild()->GetComponent<ui::Text>();
    label.Wrap = false;
    label.BestFit = true;
    label.MinFontSize = 18.f;
}

// A notice that is not closable gets no button here, so the player cannot dismiss it. The pop-up
// must have a child named "Panel", since the close button is placed on it.
engine::GameObject& Notice(std::string name, std::string titleKey, std::string messageKey, bool closable) {
    engine::GameObject& popup = MenuKit::Popup(std::move(name), std::move(titleKey), std::move(messageKey));
    if (!closable) return popup;
    ui::Button& close = MenuKit::SmallButton(*popup.FindChild("Panel"), "CloseButton", "Close", InterfaceSounds::Back);
    ui::RectOf(close.gameObject()).Place({0.5f, 0.f}, {260.f, 84.f}, {0.f, 70.f});
    // The listener holds a reference that can turn null rather than a plain pointer, so a click
    // does nothing once the pop-up is gone.
    close.onClick.AddListener([ref = Ref(popup)] {
        if (auto* p = ref.get()) p->SetActive(false);
    });
    return popup;
}

// Returns the panel, not the canvas. The canvas is the panel's parent, and that is what callers
// must hide: hiding the panel alone would leave the full-screen blocker over everything beneath.
// The layer is still active on return.
ui::Image& Layer(std::string name, int order, engine::Vector2 size) {
    engine::GameObject& canvas = ui::CreateCanvas(std::move(name), {1920.f, 1080.f}, order);
    ui::Image& blocker = ui::CreateImage(canvas, "Blocker", "", StylePack::Color("PopupBlocker"));
    ui::RectOf(blocker.gameObject()).Stretch();
    ui::Image& panel = ui::CreateImage(canvas, "Panel", "ui.popup", ui::Color::White());
    panel.CornerRadius = ui::CurrentTheme().Corner;
    ui::RectOf(panel.gameObject()).Place({0.5f, 0.5f}, size);
    return panel;
}

namespace {

// The canvases above the lobby and below the pop-ups.
constexpr int kListsOrder = 10, kMatchLobbyOrder = 20, kSearchOrder = 30;
// Unlike the three orders above, this one lies over the pop-ups, so the loading panel covers an
// open notice too.
constexpr int kLoadingOrder = ui::kPopupSortingOrder + 50;
// The daily timer the boss-rush cooldown counts on.
constexpr int kBossRushTimer = 3;

// A row of buttons across a panel at height y (from the top).
void ButtonRow(engine::GameObject& panel, float y, float width, std::vector<ui::Button*> buttons) {
    // The list must not be empty, as its size is a divisor. Four buttons across 1140 leave 1140 -
    // 3 * 24 = 1068, so each is 267 wide; the first is centred at -570 + 133.5 = -436.5 and the
    // next 291 further right. Three buttons come out 364 wide.
    const float gap = 24.f;
    const float w = (width - gap * static_cast<float>(buttons.size() - 1)) / static_cast<float>(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i)
        ui::RectOf(buttons[i]->gameObject())
            .Place({0.5f, 1.f}, {w, 84.f}, {-width / 2.f + w / 2.f + static_cast<float>(i) * (w + gap), -y});
}

// --- the host, join and search panel ---

void Menu(engine::GameObject& canvas, UILobby& lobby) {
    // The panel is named "Menu" and AddCallToArms looks it up by that name, so the two must change
    // together.
    ui::Image& panel = ui::CreatePanel(canvas, "Menu");
    ui::RectOf(panel.gameObject()).Place({0.5f, 0.5f}, {1240.f, 600.f}, {0.f, 20.f});
    engine::GameObject& p = panel.gameObject();
    // The y here counts down from the panel's top, as in ButtonRow, and is negated for Place. The
    // width of 1140 matches the button rows, so headings and buttons share their left edge.
    auto section = [&](const char* name, const char* key, float y) {
        ui::Text& t = MenuKit::Caption(p, name, key, "Button");
        t.color = StylePack::Color("Accent");
        t.Alignment = ui::TextAnchor::MiddleLeft;
        ui::RectOf(t.gameObject()).Place({0.5f, 1.f}, {1140.f, 56.f}, {0.f, -y});
    };
    // Makes a menu button that runs `operation` on the lobby if it still exists at the click. The
    // button is also added to lobbySelectables, so one made without this helper has to be added by
    // hand, as the code field is.
    auto button = [&](const char* name, const char* key, auto operation) -> ui::Button& {
        ui::Button& b = MenuKit::Button(p, name, key);
        b.onClick.AddListener([ref = Ref(lobby), operation] {
            if (auto* l = ref.get()) operation(*l);
        });
        lobby.lobbySelectables.emplace_back(&b);
        OneLine(b);
        return b;
    };
    section("SearchTitle", "LobbySearchTitle", 40.f);
    // A braced list is evaluated from left to right, so the buttons are created and enter
    // lobbySelectables in the order they appear on screen.
    ButtonRow(p, 110.f, 1140.f,
              {&button("Search1v1", "Lobby1v1", [](UILobby& l) { l.SearchGame(0); }),
               &button("Search2v2", "Lobby2v2", [](UILobby& l) { l.SearchGame(1); }),
               &button("SearchFreeForAll", "LobbyFreeForAll", [](UILobby& l) { l.SearchGame(2); }),
               &button("SearchMission", "LobbyMission", [](UILobby& l) { l.SearchGameOnline(100); })});
    section("HostTitle", "LobbyHostTitle", 216.f);
    // The host row passes the same 0, 1 and 2 as the search row for the same three captions; keep
    // the two rows in step.
    ButtonRow(p, 286.f, 1140.f,
              {&button("Host1v1", "Lobby1v1", [](UILobby& l) { l.HostPrivate(0); }),
               &button("Host2v2", "Lobby2v2", [](UILobby& l) { l.HostPrivate(1); }),
               &button("HostFreeForAll", "LobbyFreeForAll", [](UILobby& l) { l.HostPrivate(2); })});
    section("JoinTitle", "LobbyJoinTitle", 392.f);
    ui::InputField& code = ui::CreateInputField(p, "JoinCode", "");
    // The field spans -570 to -300, which lines its left edge up with the rows above. The join
    // button follows from -280 to -40, the watch button from -20 to 220 and the mission button
    // from 230 to 560.
    ui::RectOf(code.gameObject()).Place({0.5f, 1.f}, {270.f, 84.f}, {-435.f, -462.f});
    if (auto* placeholder = code.gameObject().FindChild("Placeholder"))
        if (auto* t = placeholder->GetComponent<ui::Text>()) Translate(*t, "LobbyCodePlaceholder");
    lobby.joinMatchInput = Ref(code);
    lobby.lobbySelectables.emplace_back(&code);
    ui::Button& join = button("JoinButton", "LobbyJoin", [](UILobby& l) { l.Join(); });
    ui::Button& watch = button("WatchButton", "LobbyWatch", [](UILobby& l) { l.JoinLikeObserver(); });
    ui::Button& partner = button("JoinMissionButton", "LobbyJoinMission", [](UILobby& l) { l.JoinGamePrivateOnlinePvE(); });
    // These widths differ, so ButtonRow does not fit. The first element spells out the tuple type,
    // which the bare braces after it are converted to.
    for (auto [b, x, w] : {std::tuple{&join, -160.f, 240.f}, {&watch, 100.f, 240.f}, {&partner, 395.f, 330.f}})
        ui::RectOf(b->gameObject()).Place({0.5f, 1.f}, {w, 84.f}, {x, -462.f});
}

// --- the match lobby ---

engine::GameObject& Card(engine::GameObject& parent) {
    ui::Image& card = ui::CreateImage(parent, "Card", "ui.panel", StylePack::Color("Secondary"));
    // ShowPlayerOnLoading finds cards by this tag alone; an untagged card would be absent from the
    // versus display.
    card.gameObject().SetTag(kPlayerCardTag);
    // The card follows the size of its parent with a margin of 6. Under a slot of 660 by 164 it is
    // 648 by 152.
    ui::RectOf(card.gameObject()).Stretch(6.f, 6.f, 6.f, 6.f);
    engine::GameObject& c = card.gameObject();
    ui::Image& avatar = ui::CreateImage(c, "Avatar", "", ui::Color::White());
    ui::RectOf(avatar.gameObject()).Place({0.f, 0.5f}, {128.f, 128.f}, {20.f, 0.f});
    avatar.RaycastTarget = false;
    ui::Text& hero = Label(c, "PlayerText", "", "Caption");
    hero.color = StylePack::Color("MutedText");
    hero.Alignment = ui::TextAnchor::MiddleLeft;
    // The hero line and the nickname share a column from 170 to 430. On a card 648 wide the ready
    // button starts at 648 - 20 - 190 = 438, so there is little room to widen either.
    ui::RectOf(hero.gameObject()).Place({0.f, 0.5f}, {260.f, 40.f}, {170.f, 30.f});
    ui::Text& nick = Label(c, "NickName", "", "Button");
    nick.Alignment = ui::TextAnchor::MiddleLeft;
    nick.BestFit = true;
    nick.MinFontSize = 18.f;
    ui::RectOf(nick.gameObject()).Place({0.f, 0.5f}, {260.f, 56.f}, {170.f, -20.f});
    ui::Button& ready = MenuKit::SmallButton(c, "ReadyButton", "Start");
    ui::RectOf(ready.gameObject()).Place({1.f, 0.5f}, {190.f, 76.f}, {-20.f, 0.f});
    OneLine(ready);
    // SetButtonReady tints this same image, green for ready and white otherwise, so white is the
    // matching start.
    ready.gameObject().GetComponent<ui::Image>()->color = ui::Color::White();
    ui::Text& readyText = *ready.gameObject().FirstChild()->GetComponent<ui::Text>();
    readyText.color = StylePack::Color("Backdrop");
    // The card's texts change with the players; the sheet's word would overwrite them.
    if (auto* t = readyText.gameObject().GetComponent<SetTranslationAtStart>()) engine::Destroy(t);
    auto& player = c.AddComponent<UIPlayer>();
    player.PlayerText = Ref(hero);
    player.PlayerNickNameText = Ref(nick);
    player.ButtonText = Ref(readyText);
    player.ReadyButton = Ref(ready);
    player.PlayerAvatar = Ref(avatar);
    // The card keeps a plain pointer, so the hero table has to outlive it.
    player.HeroDb = &GameData::Current().HeroDB();
    OnClick(ready, player, &UIPlayer::ReadyToStart);
    return c;
}

// Builds the lobby of a joined match: code, team headings, four slots, a holder for the cards and
// the begin and leave buttons. It is hidden at the end, and the lobby shows it through
// lobbyCanvas.
void MatchLobby(UILobby& lobby) {
    const engine::Vector2 size{1500.f, 900.f};
    ui::Image& panel = Layer("MatchLobby", kMatchLobbyOrder, size);
    engine::GameObject& p = panel.gameObject();
    Title(p, "LobbyMatchTitle", size);
    ui::Text& codeCaption = MenuKit::Caption(p, "CodeCaption", "LobbyMatchCode", "Caption");
    codeCaption.color = StylePack::Color("MutedText");
    ui::RectOf(codeCaption.gameObject()).Place({0.5f, 1.f}, {400.f, 38.f}, {0.f, -190.f});
    ui::Text& code = Label(p, "MatchCode", "", "Heading");
    code.color = StylePack::Color("Text");
    ui::RectOf(code.gameObject()).Place({0.5f, 1.f}, {400.f, 64.f}, {0.f, -228.f});
    lobby.matchIDText = Ref(code);
    // Team 1 stands on slots 0 and 3 at the left, team 2 on slots 1 and 2 at the right.
    const float columnX[4] = {-360.f, 360.f, 360.f, -360.f};
    // The two arrays are read together by slot number. Slot 2 gets x 360 and y -540, the lower
    // right place; slot 3 gets -360 and -540, the lower left. Slots are 164 high, so the rows are
    // 16 apart.
    const float rowY[4] = {-360.f, -360.f, -540.f, -540.f};
    for (int team = 0; team < 2; ++team) {
        ui::Text& label = MenuKit::Caption(p, "Team" + std::to_string(team + 1), "LobbyTeam" + std::to_string(team + 1), "Button");
        label.color = StylePack::Color("Accent");
        ui::RectOf(label.gameObject()).Place({0.5f, 1.f}, {660.f, 48.f}, {team == 0 ? -360.f : 360.f, -300.f});
        lobby.TeamTexts[static_cast<std::size_t>(team)] = Ref(label.gameObject());
    }
    for (int slot = 0; slot < 4; ++slot) {
        ui::Button& b = ui::CreateButton(p, "Slot" + std::to_string(slot), "");
        ui::RectOf(b.gameObject()).Place({0.5f, 1.f}, {660.f, 164.f}, {columnX[slot], rowY[slot]});
        b.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Field");
        // A slot shows no word of its own, so the label that came with the button is removed.
        if (auto* label = b.gameObject().FirstChild()) engine::Destroy(label);
        auto& s = b.gameObject().AddComponent<SlotLobbyButton>();
        // The index must equal the button's place in SlotLobbyButtons, since it is how the button
        // tells which slot it stands for.
        s.ButtonIndex = static_cast<std::uint16_t>(slot);
        s.UiLobby = &lobby;
        OnClick(b, s, &SlotLobbyButton::MoveToThisButton);
        lobby.SlotLobbyButtons[static_cast<std::size_t>(slot)] = Ref(s);
    }
    // Made after the slot buttons, so that cards placed under it are drawn over them.
    engine::GameObject& cards = ui::CreateUiObject(p, "Cards");
    ui::RectOf(cards).Stretch();
    lobby.UIPlayerParent = Ref(cards);
    // The lobby gets a function in place of a prefab. It captures nothing, so it stays valid after
    // this method returns.
    lobby.UIPlayerPrefab = [](engine::GameObject& parent) -> engine::GameObject& { return Card(parent); };
    ui::Button& begin = MenuKit::Button(p, "BeginButton", "LobbyBegin");
    // Begin spans 40 to 360 and leave -360 to -40. Begin starts hidden, and leave keeps its place
    // whether or not begin is shown.
    ui::RectOf(begin.gameObject()).Place({0.5f, 0.f}, {320.f, 96.f}, {200.f, 60.f});
    OnClick(begin, lobby, &UILobby::BeginGame);
    begin.gameObject().SetActive(false);
    lobby.beginGameButton = Ref(begin.gameObject());
    ui::Button& leave = MenuKit::Button(p, "LeaveMatchButton", "LobbyLeaveMatch", InterfaceSounds::Back);
    leave.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Secondary");
    ui::RectOf(leave.gameObject()).Place({0.5f, 0.f}, {320.f, 96.f}, {-200.f, 60.f});
    OnClick(leave, lobby, &UILobby::DisconnectGame);
    // Waiting for the own card's slot: a strip over the slots, the leave button stays free.
    ui::Image& connecting = ui::CreateImage(p, "Connecting", "ui.panel", StylePack::Color("Panel"));
    // The strip covers -480 to -570 and so lies across the gap between the slot rows. The leave
    // button starts at -744, well below it.
    ui::RectOf(connecting.gameObject()).Place({0.5f, 1.f}, {700.f, 90.f}, {0.f, -480.f});
    ui::Text& connectingText = MenuKit::Caption(connecting.gameObject(), "Text", "LobbyConnecting", "Body");
    ui::RectOf(connectingText.gameObject()).Stretch();
    connecting.gameObject().SetActive(false);
    lobby.ConnectingCanvas = Ref(connecting.gameObject());
    lobby.lobbyCanvas = Ref(*p.Parent());
    // The parent is the canvas, so its blocker disappears together with the panel and the menu can
    // be clicked.
    p.Parent()->SetActive(false);
}

// Its order is above the match lobby's, and its blocker covers the screen, so during a search the
// cancel button is the control left to the player on this layer.
void SearchOverlay(UILobby& lobby) {
    const engine::Vector2 size{820.f, 400.f};
    ui::Image& panel = Layer("SearchOverlay", kSearchOrder, size);
    Title(panel.gameObject(), "LobbySearching", size);
    ui::Text& tip = MenuKit::Caption(panel.gameObject(), "Info", "LobbySearchingInfo", "Body");
    ui::RectOf(tip.gameObject()).Place({0.5f, 0.5f}, {720.f, 80.f}, {0.f, 10.f});
    ui::Button& cancel = MenuKit::SmallButton(panel.gameObject(), "CancelButton", "LobbyCancel", InterfaceSounds::Back);
    ui::RectOf(cancel.gameObject()).Place({0.5f, 0.f}, {260.f, 84.f}, {0.f, 64.f});
    OnClick(cancel, lobby, &UILobby::CancelSearchGame);
    lobby.searchCanvas = Ref(*panel.gameObject().Parent());
    panel.gameObject().Parent()->SetActive(false);
}

// --- the panels that block the screen ---

void BlockingPanels(UILobby& lobby) {
    // One below the pop-ups: while it blocks, the menu, lists and match lobby are out of reach,
    // but a notice on top can still be clicked.
    engine::GameObject& blockerCanvas = ui::CreateCanvas("AvoidClicksInputs", {1920.f, 1080.f}, ui::kPopupSortingOrder - 1);
    ui::Image& blocker = ui::CreateImage(blockerCanvas, "Blocker", "", StylePack::Color("PopupBlocker"));
    ui::RectOf(blocker.gameObject()).Stretch();
    auto& group = ui::AddCanvasGroup(blockerCanvas);
    // The blocker is hidden through its group and its canvas stays active. To block, raycasts have
    // to be turned on as well; raising alpha alone would only darken the screen.
    group.SetAlpha(0.f);
    group.Interactable = false;
    group.BlocksRaycasts = false;
    lobby.AvoidClicksInputs = Ref(group);
    // This notice and the banned one are made without a close button, so the lobby stays behind
    // them.
    lobby.NotSameVersionCanvas = Ref(Notice("NotSameVersion", "LobbyVersionTitle", "LobbyVersionInfo", false));
    lobby.BannedAccount = Ref(Notice("BannedAccount", "LobbyBannedTitle", "LobbyBannedInfo", false));
    lobby.DontEnoughMeatPanel = Ref(Notice("DontEnoughMeatPanel", "LobbyNoEnergyTitle", "LobbyNoEnergyInfo"));
    // Same title as the notice above but a different message, kept in a field of its own so that
    // the lobby can choose between them.
    lobby.DontEnoughMeatPanelPrivate =
        Ref(Notice("DontEnoughMeatPanelPrivate", "LobbyNoEnergyTitle", "LobbyNoEnergyPrivateInfo"));
    lobby.CantConnectPopUp = Ref(Notice("CantConnectPopUp", "LobbyCantConnectTitle", "LobbyCantConnectInfo"));
}

// --- the loading panel with its versus display ---

void LoadingPanel(UILobby& lobby) {
    engine::GameObject& canvas = ui::CreateCanvas("LoadingScenePanel", {1920.f, 1080.f}, kLoadingOrder);
    MenuKit::Backdrop(canvas);
    auto& group = ui::AddCanvasGroup(canvas);
    auto& fade = canvas.AddComponent<SmoothFade>();
    // The fade and lobby.LoadingScenePanel refer to the same canvas group, so a change of alpha
    // through one is seen by the other.
    fade.CanvasGroup = Ref(group);
    ui::Text& loading = MenuKit::Caption(canvas, "Loading", "Loading", "Heading");
    ui::RectOf(loading.gameObject()).Place({0.5f, 0.f}, {900.f, 80.f}, {0.f, 120.f});
    // It sits on the canvas, so activating the canvas fills the display from the cards present at
    // that moment. Show checks its references, so running before the loop below has filled them
    // does no harm.
    auto& versus = canvas.AddComponent<ShowPlayerOnLoading>();
    // Entries 0 and 2 stand at the left, 1 and 3 at the right.
    for (int i = 0; i < 4; ++i) {
        ui::Image& slot = ui::CreateImage(canvas, "Slot" + std::to_string(i), "ui.panel", StylePack::Color("Panel"));
        // Entry 2 is even and not below 2, so it stands at -440, -100: left column, lower row. The
        // boxes are 200 high with centres 240 apart, which leaves a gap of 40.
        ui::RectOf(slot.gameObject()).Place({0.5f, 0.5f}, {620.f, 200.f}, {i % 2 == 0 ? -440.f : 440.f, i < 2 ? 140.f : -100.f});
        engine::GameObject& s = slot.gameObject();
        ui::Image& avatar = ui::CreateImage(s, "Avatar", "", ui::Color::White());
        ui::RectOf(avatar.gameObject()).Place({0.f, 0.5f}, {150.f, 150.f}, {30.f, 0.f});
        ui::Text& name = Label(s, "Name", "", "Button");
        name.Alignment = ui::TextAnchor::MiddleLeft;
        name.BestFit = true;
        name.MinFontSize = 18.f;
        ui::RectOf(name.gameObject()).Place({0.f, 0.5f}, {400.f, 56.f}, {200.f, 26.f});
        ui::Text& elo = Label(s, "Honor", "", "Number");
        elo.color = StylePack::Color("Accent");
        elo.Alignment = ui::TextAnchor::MiddleLeft;
        ui::RectOf(elo.gameObject()).Place({0.f, 0.5f}, {400.f, 50.f}, {200.f, -34.f});
        versus.Slots[static_cast<std::size_t>(i)] = Ref(s);
        versus.Avatar[static_cast<std::size_t>(i)] = Ref(avatar);
        versus.PLayerName[static_cast<std::size_t>(i)] = Ref(name);
        versus.PLayerElo[static_cast<std::size_t>(i)] = Ref(elo);
    }
    ui::Text& vs = MenuKit::Caption(canvas, "Versus", "LobbyVersus", "Title");
    vs.color = StylePack::Color("Accent");
    // Level with the upper row. The boxes there end at -130 and 130, and this text takes -100 to
    // 100 between them.
    ui::RectOf(vs.gameObject()).Place({0.5f, 0.5f}, {200.f, 120.f}, {0.f, 140.f});
    versus.VersusPanel = Ref(vs.gameObject());
    lobby.LoadingScenePanel = Ref(group);
    lobby.VersusDisplay = Ref(versus);
    // Hidden last, once the parts are in place; the next activation calls Show again with the
    // cards of that time.
    canvas.SetActive(false);
}

// --- the lists and the board ---

ui::Button& OpenButton(engine::GameObject& canvas, std::string name, std::string key, float x) {
    // The callers pass -360, -20 and 320. At a width of 320 that puts 20 between neighbours, so a
    // wider button or a fourth one means moving the others.
    ui::Button& b = MenuKit::Button(canvas, std::move(name), std::move(key));
    b.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Secondary");
    ui::RectOf(b.gameObject()).Place({0.5f, 0.f}, {320.f, 96.f}, {x, 60.f});
    OneLine(b);
    return b;
}

// A list's layer with its title, loading overlay and close button; hidden.
ui::Image& ListLayer(std::string name, std::string titleKey, engine::Vector2 size, engine::GameObject*& loadPanel) {
    // `loadPanel` is an output: the caller's pointer is set to the loading overlay near the end.
    // The panel is returned with its canvas still active, so the caller can add rows and hide it
    // afterwards.
    ui::Image& panel = Layer(std::move(name), kListsOrder, size);
    Title(panel.gameObject(), std::move(titleKey), size);
    ui::Button& close = MenuKit::SmallButton(panel.gameObject(), "CloseButton", "Close", InterfaceSounds::Back);
    ui::RectOf(close.gameObject()).Place({0.5f, 0.f}, {260.f, 80.f}, {0.f, 60.f});
    close.onClick.AddListener([ref = Ref(*panel.gameObject().Parent())] {
        if (auto* c = ref.get()) c->SetActive(false);
    });
    ui::Image& load = ui::CreateImage(panel.gameObject(), "LoadPanel", "ui.panel", StylePack::Color("Panel"));
    // The overlay leaves the title and the close button free. With a height of 860 it starts 182
    // below the top, just under the 172 of the title, and it stops 150 above the bottom while the
    // button reaches up to 140.
    ui::RectOf(load.gameObject()).Stretch(40.f, 150.f, 40.f, size.y * 0.2f + 10.f);
    ui::Text& loading = MenuKit::Caption(load.gameObject(), "Text", "Loading", "Button");
    ui::RectOf(loading.gameObject()).Stretch();
    load.gameObject().SetActive(false);
    loadPanel = &load.gameObject();
    return panel;
}

// Only activates the layer; loading the content is left to the component on it, which is why that
// component is not placed on the panel's rows or on the button.
void Opens(ui::Button& button, engine::GameObject& layer) {
    button.onClick.AddListener([ref = Ref(layer)] {
        if (auto* l = ref.get()) l->SetActive(true);
    });
}

void SpectateList(engine::GameObject& canvas, UILobby& lobby, float x) {
    engine::GameObject* load = nullptr;
    ui::Image& panel = ListLayer("SpectateList", "LobbySpectateTitle", {1100.f, 860.f}, load);
    engine::GameObject& layer = *panel.gameObject().Parent();
    // The list lives on the layer so that showing the layer asks the server.
    auto& list = layer.AddComponent<ManageGamesToSpectate>();
    list.UiLobby = Ref(lobby);
    list.Loading.LoadPanel = Ref(*load);
    // A fixed number of rows is made once and reused, so more games than kSpectateRows cannot be
    // shown together. Rows stay hidden until there is a game to put in them.
    for (int i = 0; i < kSpectateRows; ++i) {
        ui::Button& row = ui::CreateButton(panel.gameObject(), "Row" + std::to_string(i), "");
        row.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Secondary");
        ui::RectOf(row.gameObject()).Place({0.5f, 1.f}, {980.f, 100.f}, {0.f, -196.f - 112.f * static_cast<float>(i)});
        ui::Text& versus = *row.gameObject().FirstChild()->GetComponent<ui::Text>();
        versus.FontSize = StylePack::Font("Button").Size;
        ui::RectOf(versus.gameObject()).Stretch(130.f, 0.f, 30.f, 0.f);
        ui::Image& cup = ui::CreateImage(row.gameObject(), "Cup", "league/0", ui::Color::White());
        ui::RectOf(cup.gameObject()).Place({0.f, 0.5f}, {84.f, 84.f}, {62.f, 0.f});
        // The picture lets clicks through to the row, which is the button.
        cup.RaycastTarget = false;
        auto& b = row.gameObject().AddComponent<SpectateButton>();
        b.PlayersVersus = Ref(versus);
        b.CopImage = Ref(cup);
        b.Leagues = LeagueCups();
        b.ManageGamesToSpectate = Ref(list);
        OnClick(row, b, &SpectateButton::TryToSpectate);
        // Rows are added from top to bottom, so the position in this list is the position on
        // screen.
        list.SpectateButtons.emplace_back(&b);
        row.gameObject().SetActive(false);
    }
    // The overlay was made before the rows and would be drawn under them; moving it to the end
    // puts it on top.
    load->SetAsLastSibling();
    layer.SetActive(false);
    Opens(OpenButton(canvas, "SpectateListButton", "LobbySpectateList", x), layer);
}

// Built in the same way as SpectateList, with taller rows holding a picture, two lines of text and
// four rewards.
void MissionList(engine::GameObject& canvas, UILobby& lobby, float x) {
    engine::GameObject* load = nullptr;
    ui::Image& panel = ListLayer("MissionList", "LobbyMissionListTitle", {1300.f, 960.f}, load);
    engine::GameObject& layer = *panel.gameObject().Parent();
    auto& list = layer.AddComponent<PublicPveGamesToJoin>();
    list.UiLobby = Ref(lobby);
    list.Loading.LoadPanel = Ref(*load);
    for (int i = 0; i < kMissionRows; ++i) {
        ui::Button& row = ui::CreateButton(panel.gameObject(), "Row" + std::to_string(i), "");
        row.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Secondary");
        ui::RectOf(row.gameObject()).Place({0.5f, 1.f}, {1180.f, 120.f}, {0.f, -210.f - 132.f * static_cast<float>(i)});
        engine::GameObject& r = row.gameObject();
        // The row's texts are made below, so the button's own label goes. This has to refer to the
        // first child while that is still the label.
        engine::Destroy(r.FirstChild());
        ui::Image& floor = ui::CreateImage(r, "Floor", "floor/Entrance", ui::Color::White());
        ui::RectOf(floor.gameObject()).Place({0.f, 0.5f}, {100.f, 100.f}, {20.f, 0.f});
        floor.RaycastTarget = false;
        ui::Text& name = Label(r, "MissionName", "", "Button");
        name.Alignment = ui::TextAnchor::MiddleLeft;
        name.Wrap = false;
        name.BestFit = true;
        name.MinFontSize = 18.f;
        ui::RectOf(name.gameObject()).Place({0.f, 0.5f}, {400.f, 50.f}, {140.f, 22.f});
        ui::Text& zone = Label(r, "Zone", "", "Caption");
        zone.color = StylePack::Color("MutedText");
        zone.Alignment = ui::TextAnchor::MiddleLeft;
        ui::RectOf(zone.gameObject()).Place({0.f, 0.5f}, {400.f, 40.f}, {140.f, -28.f});
        // Makes a cell with an icon and a number and returns the number's label. `px` places the
        // cell's right edge from the row's right edge: -20, -170, -320 and -470 with cells 140
        // wide leave 10 between them. The parameter `name` hides the mission name label declared
        // above.
        auto reward = [&](const char* name, const char* picture, float px) -> ui::Text& {
            engine::GameObject& cell = ui::CreateUiObject(r, name);
            ui::RectOf(cell).Place({1.f, 0.5f}, {140.f, 70.f}, {px, 0.f});
            ui::Image& icon = ui::CreateImage(cell, "Icon", picture, ui::Color::White());
            ui::RectOf(icon.gameObject()).Place({0.f, 0.5f}, {56.f, 56.f}, {0.f, 0.f});
            icon.RaycastTarget = false;
            ui::Text& value = Label(cell, "Value", "", "Number");
            value.Alignment = ui::TextAnchor::MiddleLeft;
            value.Wrap = false;
            value.BestFit = true;
            value.MinFontSize = 18.f;
            // Leaves 62 at the left for the icon of 56 and a small gap.
            ui::RectOf(value.gameObject()).Stretch(62.f, 0.f, 0.f, 0.f);
            return value;
        };
        auto& b = r.AddComponent<PveGamesButton>();
        b.MissionName = Ref(name);
        b.ZoneName = Ref(zone);
        b.QuestSelectedFloorImage = Ref(floor);
        b.MissionCoins = Ref(reward("Coins", "currency/coin", -470.f));
        b.MissionDiamonds = Ref(reward("Diamonds", "currency/diamond", -320.f));
        b.MissionChest = Ref(reward("Chest", "icon/achievement/chest", -170.f));
        b.MissionEpicChest = Ref(reward("EpicChest", "icon/achievement/epic-chest", -20.f));
        // The helper returns only the number, so the icon is reached through their shared cell.
        // Renaming "Icon" or adding a level between them breaks this chain, which has no null
        // checks.
        b.MissionEpicChest->gameObject().Parent()->FindChild("Icon")->GetComponent<ui::Image>()->color =
            StylePack::Color("Epic");
        // The order counts: the entrance is at 0, floors 1 to 7 sit at their own number, so
        // "floor/Floor3" is at 3, and the picture for no floor comes last, at 8.
        b.LevelsSprites = {"floor/Entrance", "floor/Floor1", "floor/Floor2", "floor/Floor3", "floor/Floor4",
                           "floor/Floor5",   "floor/Floor6", "floor/Floor7", "floor/None"};
        b.PublicPveGamesToJoin = Ref(list);
        OnClick(row, b, &PveGamesButton::JointToMatch);
        list.MissionsToJoinButtons.emplace_back(&b);
        r.SetActive(false);
    }
    load->SetAsLastSibling();
    layer.SetActive(false);
    Opens(OpenButton(canvas, "MissionListButton", "LobbyMissionList", x), layer);
}

// Makes one line of the ranking, used both for the player's own row and for the page rows. `at` is
// the middle of the row's top edge, measured from the top centre of the parent.
RankingBoardComponent& RankRow(engine::GameObject& parent, std::string name, engine::Vector2 at, float width) {
    ui::Image& row = ui::CreateImage(parent, std::move(name), "ui.panel", StylePack::Color("Field"));
    ui::RectOf(row.gameObject()).Place({0.5f, 1.f}, {width, 54.f}, at);
    engine::GameObject& r = row.gameObject();
    ui::Image& medal = ui::CreateImage(r, "Medal", "medal/gold", ui::Color::White());
    ui::RectOf(medal.gameObject()).Place({0.f, 0.5f}, {46.f, 46.f}, {30.f, 0.f});
    ui::Text& rank = Label(r, "Rank", "", "Number");
    ui::RectOf(rank.gameObject()).Place({0.f, 0.5f}, {90.f, 50.f}, {100.f, 0.f});
    ui::Image& cup = ui::CreateImage(r, "Cup", "league/0", ui::Color::White());
    ui::RectOf(cup.gameObject()).Place({0.f, 0.5f}, {46.f, 46.f}, {200.f, 0.f});
    ui::Text& nick = Label(r, "Name", "", "Body");
    nick.Alignment = ui::TextAnchor::MiddleLeft;
    // The name takes what the fixed columns leave: 262 at the left and 190 at the right, where the
    // honour ends 180 in. A row of 750 gives it 298, the own row of 1000 gives it 548.
    ui::RectOf(nick.gameObject()).Stretch(262.f, 0.f, 190.f, 0.f);
    ui::Text& honor = Label(r, "Honor", "", "Number");
    honor.color = StylePack::Color("Accent");
    honor.Alignment = ui::TextAnchor::MiddleRight;
    ui::RectOf(honor.gameObject()).Place({1.f, 0.5f}, {150.f, 50.f}, {-30.f, 0.f});
    auto& c = r.AddComponent<RankingBoardComponent>();
    c.Rank = Ref(rank);
    c.Name = Ref(nick);
    c.HonorPoint = Ref(honor);
    c.Medal = Ref(medal.gameObject());
    c.CupImage = Ref(cup);
    return c;
}

void Ranking(engine::GameObject& canvas, UILobby& lobby, float x) {
    // Made without Layer because this canvas is never deactivated here. The board shows and hides
    // through a group on the canvas, which covers the blocker and the panel together.
    engine::GameObject& layer = ui::CreateCanvas("RankingBoard", {1920.f, 1080.f}, kListsOrder);
    ui::Image& blocker = ui::CreateImage(layer, "Blocker", "", StylePack::Color("PopupBlocker"));
    ui::RectOf(blocker.gameObject()).Stretch();
    ui::Image& panel = ui::CreateImage(layer, "Panel", "ui.popup", ui::Color::White());
    panel.CornerRadius = ui::CurrentTheme().Corner;
    const engine::Vector2 size{1600.f, 1040.f};
    ui::RectOf(panel.gameObject()).Place({0.5f, 0.5f}, size);
    engine::GameObject& p = panel.gameObject();
    auto& group = ui::AddCanvasGroup(layer);
    Title(p, "LobbyRankingTitle", size);
    auto& board = p.AddComponent<RankingBoard>();
    board.UiLobby = Ref(lobby);
    board.RankingBoardCanvas = Ref(group);
    // The title ends at 208, the own row takes 214 to 268 and the page rows begin at 286, so a
    // change to one of these moves the rest.
    board.PlayerBoardComponent = Ref(RankRow(p, "OwnRow", {0.f, -214.f}, 1000.f));
    board.PlayerBoardComponent->gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Secondary");
    // Two columns of ten: ranks 1-10 at the left, 11-20 at the right.
    for (int i = 0; i < RankingBoard::kPageRows; ++i) {
        // Row 13 goes to the right column at 385, fourth from the top: -286 - 60 * 3 = -466. The
        // columns are 750 wide, so they reach from -760 to -10 and from 10 to 760 inside a panel
        // of 1600.
        const float colX = i < 10 ? -385.f : 385.f;
        auto& row = RankRow(p, "Row" + std::to_string(i), {colX, -286.f - 60.f * static_cast<float>(i % 10)}, 750.f);
        row.gameObject().SetActive(false);
        board.RankingBoardComponents.emplace_back(&row);
    }
    ui::Button& back = MenuKit::SmallButton(p, "BackButton", "Previous");
    ui::RectOf(back.gameObject()).Place({0.5f, 0.f}, {240.f, 80.f}, {-420.f, 50.f});
    OnClick(back, board, &RankingBoard::BackOnline);
    // Back and next start hidden and are handed to the board below, which can show them when there
    // is a page to go to.
    back.gameObject().SetActive(false);
    ui::Button& next = MenuKit::SmallButton(p, "NextButton", "Next");
    ui::RectOf(next.gameObject()).Place({0.5f, 0.f}, {240.f, 80.f}, {420.f, 50.f});
    OnClick(next, board, &RankingBoard::NextOnline);
    next.gameObject().SetActive(false);
    ui::Button& close = MenuKit::SmallButton(p, "CloseButton", "Close", InterfaceSounds::Back);
    ui::RectOf(close.gameObject()).Place({0.5f, 0.f}, {240.f, 80.f}, {0.f, 50.f});
    // Closing goes through the board, not through SetActive, because the canvas is hidden by its
    // group.
    close.onClick.AddListener([ref = Ref(board)] {
        if (auto* b = ref.get()) b->ShowRankingBoard(false);
    });
    ui::Image& load = ui::CreateImage(p, "LoadingPanel", "ui.panel", StylePack::Color("Panel"));
    // The top inset of 280 keeps the own row in view and covers the page rows; the bottom inset of
    // 150 keeps the three buttons free. As it is made after the rows, it is drawn over them
    // without being moved.
    ui::RectOf(load.gameObject()).Stretch(40.f, 150.f, 40.f, 280.f);
    ui::Text& loading = MenuKit::Caption(load.gameObject(), "Text", "Loading", "Button");
    ui::RectOf(loading.gameObject()).Stretch();
    load.gameObject().SetActive(false);
    board.LoadingPanel = Ref(load.gameObject());
    board.BackButton = Ref(back);
    board.NextButton = Ref(next);
    group.SetAlpha(0.f);
    group.Interactable = false;
    // This matters as much as the alpha: an invisible blocker that still took raycasts would
    // swallow the clicks meant for the menu.
    group.BlocksRaycasts = false;
    ui::Button& open = OpenButton(canvas, "RankingButton", "LobbyRanking", x);
    board.RankButton = Ref(open);
    open.onClick.AddListener([ref = Ref(board)] {
        if (auto* b = ref.get()) b->ShowRankingBoard(true);
    });
}

}  // namespace

// Adds the strip to the menu panel of a canvas that Build has already filled; the panel is looked
// up by name and used without a check, so calling this first would fail.
CallToArms& AddCallToArms(engine::GameObject& canvas, MatchMaker& registry) {
    engine::GameObject& menu = *canvas.FindChild("Menu");
    engine::GameObject& strip = ui::CreateUiObject(menu, "CallToArms");
    // Hangs from the menu's top right corner. The menu is 1240 wide, so the inset of 50 puts the
    // right edge at 570, level with the button rows, and the strip ends at 102, above the search
    // buttons at 110.
    ui::RectOf(strip).Place({1.f, 1.f}, {640.f, 66.f}, {-50.f, -36.f});
    ui::Image& back = ui::CreateImage(strip, "Back", "ui.field", StylePack::Color("Secondary"));
    ui::RectOf(back.gameObject()).Stretch();
    back.RaycastTarget = false;
    ui::Image& diamond = ui::CreateImage(strip, "Diamond", "currency/diamond", ui::Color::White());
    ui::RectOf(diamond.gameObject()).Place({0.f, 0.5f}, {56.f, 56.f}, {10.f, 0.f});
    diamond.RaycastTarget = false;
    ui::Text& caption = MenuKit::Caption(strip, "Caption", "CallToArms", "Body");
    caption.Alignment = ui::TextAnchor::MiddleLeft;
    caption.Wrap = false;
    caption.BestFit = true;
    ui::RectOf(caption.gameObject()).Stretch(78.f, 4.f, 180.f, 4.f);
    ui::Text& timer = Label(strip, "Timer", "00:00:00", "Number");
    timer.color = StylePack::Color("Accent");
    timer.Bold = true;
    timer.Wrap = false;
    timer.Alignment = ui::TextAnchor::MiddleRight;
    ui::RectOf(timer.gameObject()).Place({1.f, 0.5f}, {170.f, 60.f}, {-14.f, 0.f});
    auto& calls = strip.AddComponent<CallToArms>();
    calls.DiamondImage = Ref(diamond);
    calls.TextMeshTimerToCall = Ref(timer);
    calls.ActiveColor = StylePack::Color("Accent");
    calls.DeactivateColor = StylePack::Color("MutedText");
    // The group is on the strip itself, so its alpha applies to the picture, caption and timer at
    // once.
    calls.CallToArmsCanvasGroup = Ref(ui::AddCanvasGroup(strip));
    calls.MatchMaker = Ref(registry);
    return calls;
}

// Creates the lobby component before anything else, because the helpers store their references in
// it and bind their buttons to it. The result belongs to the "UILobby" object under `canvas` and
// lives as long as that does.
UILobby& Build(engine::GameObject& canvas, bool lanLobby) {
    engine::GameObject& holder = ui::CreateUiObject(canvas, "UILobby");
    auto& lobby = holder.AddComponent<UILobby>();
    // Set before the parts are built; in this method the flag also picks the title.
    lobby.LanLobby = lanLobby;
    ui::Text& title = MenuKit::Caption(canvas, "Title", lanLobby ? "LobbyLanTitle" : "LobbyTitle", "Title");
    title.color = StylePack::Color("Accent");
    title.Alignment = ui::TextAnchor::MiddleLeft;
    ui::RectOf(title.gameObject()).Place({0.f, 1.f}, {700.f, 110.f}, {60.f, -36.f});
    Menu(canvas, lobby);
    SpectateList(canvas, lobby, -360.f);
    MissionList(canvas, lobby, -20.f);
    Ranking(canvas, lobby, 320.f);
    // The boss rush's cooldown: the quest board shows it on its button; here it only counts.
    engine::GameObject& cooldown = ui::CreateUiObject(holder, "BossRushCooldown");
    // Both components sit on an object without any picture. The timer gets a reference to the
    // second one, and the lobby gets the timer.
    auto& timer = cooldown.AddComponent<ActiveComponentByTime>();
    timer.TimerIndex = kBossRushTimer;
    timer.TimeToActivateHours = 1;
    timer.ActivateEventQuestByLevel = Ref(cooldown.AddComponent<ActivateEventQuestByLevel>());
    lobby.ActiveBossRushTimer = Ref(timer);
    // These four make canvases of their own, so their sorting orders and not the order of these
    // calls decide which is on top.
    MatchLobby(lobby);
    SearchOverlay(lobby);
    BlockingPanels(lobby);
    LoadingPanel(lobby);
    return lobby;
}

}  // namespace LobbyScreenBuilder
