// The spectator display's look: the two teams' avatar columns at the sides, their names above
// them, the spectator count, the camera controls and pause at the bottom, the leave panel and
// the game-over panel.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/ObserverDisplay.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"

namespace ui = engine::ui;
using MenuKit::OnClick;
using MenuKit::Ref;

namespace {

// Builds one status icon in the row along the button's bottom edge, 8 units up. It starts hidden
// because an icon shows only while its status is on, and it takes no raycasts so that a click on
// it still reaches the avatar button underneath.
ui::Image& Icon(engine::GameObject& parent, const char* name, const char* sprite, float x) {
    ui::Image& i = ui::CreateImage(parent, name, sprite, ui::Color::White());
    ui::RectOf(i.gameObject()).Place({0.f, 0.f}, {40.f, 40.f}, {x, 8.f});
    i.RaycastTarget = false;
    i.gameObject().SetActive(false);
    return i;
}

}  // namespace

engine::GameObject& BuildAvatarButton(engine::GameObject& parent) {
    ui::Button& b = ui::CreateButton(parent, "HeroAvatar", "");
    engine::GameObject& g = b.gameObject();
    // The child the button is created with is dropped, since the name, level and life value get
    // labels of their own below.
    engine::Destroy(g.FirstChild());
    g.GetComponent<ui::Image>()->color = StylePack::Color("Panel");
    // The width matches the 380 of the team columns, so a button fills its column from side to
    // side.
    ui::RectOf(g).SizeDelta = {380.f, 150.f};
    // The selection mark: a strip along the button's inner edge.
    ui::Image& mark = ui::CreateImage(g, "Mark", "ui.panel", StylePack::Color("Accent"));
    ui::RectOf(mark.gameObject()).Place({0.f, 0.5f}, {10.f, 130.f}, {-16.f, 0.f});
    mark.RaycastTarget = false;
    mark.gameObject().SetActive(false);
    ui::Image& portrait = ui::CreateImage(g, "Portrait", "", ui::Color::White());
    ui::RectOf(portrait.gameObject()).Place({0.f, 1.f}, {96.f, 96.f}, {10.f, -8.f});
    portrait.RaycastTarget = false;
    // The dead veil is a child of the portrait, stretched over it at 65% black, so it follows the
    // portrait and leaves the name, life bar and icons readable.
    ui::Image& dead = ui::CreateImage(portrait.gameObject(), "Dead", "ui.panel", ui::Color{0.f, 0.f, 0.f, 0.65f});
    ui::RectOf(dead.gameObject()).Stretch();
    dead.RaycastTarget = false;
    dead.gameObject().SetActive(false);
    ui::FontStyle body = StylePack::Font("Caption");
    ui::Text& name = ui::CreateLabel(g, "HeroName", "", body.Size);
    name.Alignment = ui::TextAnchor::MiddleLeft;
    name.RaycastOff();
    // The text column starts at 116: the portrait's offset of 10, its width of 96 and a gap of 10.
    // The name ends at 316, just before the level, whose 50 units start at 320 of the button's
    // 380.
    ui::RectOf(name.gameObject()).Place({0.f, 1.f}, {200.f, 36.f}, {116.f, -8.f});
    ui::Text& level = ui::CreateLabel(g, "Level", "", body.Size);
    level.color = StylePack::Color("Accent");
    level.Alignment = ui::TextAnchor::MiddleRight;
    level.RaycastOff();
    ui::RectOf(level.gameObject()).Place({1.f, 1.f}, {50.f, 36.f}, {-10.f, -8.f});
    ui::ProgressBar& bar = ui::CreateProgressBar(g, "LifeBar");
    ui::RectOf(bar.gameObject()).Place({0.f, 1.f}, {250.f, 22.f}, {116.f, -52.f});
    ui::Text& life = ui::CreateLabel(g, "LifeValue", "", 20.f);
    life.RaycastOff();
    ui::RectOf(life.gameObject()).Place({0.f, 1.f}, {250.f, 24.f}, {116.f, -76.f});
    // The icons stand in steps of 44, 40 wide with a gap of 4, so the last one, at 318, ends at
    // 358 of 380. Twelve icons use eight places: 186, 230, 274 and 318 each hold two, so check
    // both users of a place before moving an icon.
    auto& icons = g.AddComponent<StatusEffectAvatarIcons>();
    icons.StunImage = Ref(Icon(g, "Stun", "status/stun", 10.f).gameObject());
    icons.FearImage = Ref(Icon(g, "Fear", "status/fear", 54.f).gameObject());
    icons.PoisonImage = Ref(Icon(g, "Poison", "status/poison", 98.f).gameObject());
    icons.Bleeding = Ref(Icon(g, "Bleeding", "status/bleed", 142.f).gameObject());
    icons.DontMove = Ref(Icon(g, "DontMove", "status/root", 186.f).gameObject());
    icons.HealReductionNegativeBuff = Ref(Icon(g, "HealReduction", "status/heal-reduction", 230.f).gameObject());
    // A signed icon carries its arrow as a child, so switching the icon off hides the arrow with
    // it. Both references go back together, because the status component changes the picture and
    // the arrow as a pair.
    auto sign = [&](const char* name, float x) {
        ui::Image& i = Icon(g, name, "status/attack-up", x);
        ui::Image& arrow = ui::CreateImage(i.gameObject(), "Arrow", "status/attack-up", ui::Color::White());
        ui::RectOf(arrow.gameObject()).Place({1.f, 0.f}, {18.f, 18.f});
        arrow.RaycastTarget = false;
        return StatusEffectAvatarIcons::Signed{Ref(i), Ref(arrow)};
    };
    icons.AttackBuff = sign("AttackBuff", 274.f);
    icons.DefBuff = sign("DefBuff", 318.f);
    icons.AttackMagicBuff = sign("AttackMagicBuff", 274.f);
    icons.DefMagicBuff = sign("DefMagicBuff", 318.f);
    icons.SpeedChange = sign("SpeedChange", 230.f);
    icons.AttackSpeedBuff = sign("AttackSpeedBuff", 186.f);
    icons.DefBuff.Icon->SpriteName = "status/defence-up";
    icons.DeadImage = Ref(dead.gameObject());
    // Only the widgets are linked here. The party, hero, button number and callbacks stay empty,
    // since the same button serves both displays and each one sets it up in its own way.
    auto& button = g.AddComponent<SelectHeroUi>();
    button.HeroName = Ref(name);
    button.HeroAvatar = Ref(portrait);
    button.Mark = Ref(mark.gameObject());
    button.Level = Ref(level);
    button.LifeValue = Ref(life);
    button.ProgressBarProAvatar = Ref(bar);
    button.StatusEffectAvatarUi = Ref(icons);
    OnClick(b, button, &SelectHeroUi::SelectHero);
    return g;
}

namespace {

// A column hangs from the top of the canvas, and its layout group stacks the avatar buttons added
// to it. Three buttons need 3 * 150 + 2 * 14 = 478 of the 520 height; a fourth would need 642 and
// run past it.
engine::GameObject& Column(engine::GameObject& canvas, const char* name, float anchorX, float x) {
    engine::GameObject& column = ui::CreateUiObject(canvas, name);
    ui::RectOf(column).Place({anchorX, 1.f}, {380.f, 520.f}, {x, -150.f});
    auto& layout = column.AddComponent<ui::LayoutGroup>();
    layout.Kind = ui::LayoutKind::Vertical;
    layout.Spacing = 14.f;
    return column;
}

// The anchor also picks the alignment: 0 gives a left-aligned name and 1 a right-aligned one, so
// the text keeps to its screen edge. Long names shrink, but not below size 18. The label spans 80
// to 140 under the top edge, 10 above the column that starts at 150.
ui::Text& TeamName(engine::GameObject& canvas, const char* name, float anchorX, float x) {
    ui::Text& t = ui::CreateLabel(canvas, name, "", StylePack::Font("Button").Size);
    t.Bold = true;
    t.Shadow = true;
    t.color = StylePack::Color("Accent");
    t.Alignment = anchorX < 0.5f ? ui::TextAnchor::MiddleLeft : ui::TextAnchor::MiddleRight;
    t.BestFit = true;
    t.MinFontSize = 18.f;
    ui::RectOf(t.gameObject()).Place({anchorX, 1.f}, {380.f, 60.f}, {x, -80.f});
    return t;
}

// Gives both popups the same 900 by 440 frame, which the button and label offsets further down are
// chosen for.
engine::GameObject& Panel(const char* name, const char* titleKey, const char* messageKey) {
    engine::GameObject& popup = MenuKit::Popup(name, titleKey, messageKey, {900.f, 440.f});
    return popup;
}

}  // namespace

// The buttons are made in slot order, and the caller's `place` decides where each one goes. The
// callbacks are copied into the listeners, because clicks come long after this function has
// returned.
void CameraButtons(engine::GameObject& parent, engine::Vector2 size, const std::function<void(ui::Button&, int)>& place,
                   std::function<void(int)> rotate, std::function<void()> view) {
    const char* names[][2] = {{"RotateLeft", "ObserverRotateLeft"}, {"RotateRight", "ObserverRotateRight"},
                              {"CameraButton", "TopCameraView"}};
    for (int slot = 0; slot < 3; ++slot) {
        ui::Button& b = MenuKit::SmallButton(parent, names[slot][0], names[slot][1]);
        ui::RectOf(b.gameObject()).SizeDelta = size;
        // This relies on the small button's first child carrying its text. The label stays on one
        // line and shrinks to fit, as the caller may ask for narrow buttons.
        ui::Text& label = *b.gameObject().FirstChild()->GetComponent<ui::Text>();
        label.Wrap = false;
        label.BestFit = true;
        // Runs after the size is set, so `place` may still override it.
        place(b, slot);
        // The turn direction is worked out now and stored in the listener: slot 0 sends 1 and slot
        // 1 sends -1. The last slot passes no value and just switches the view.
        if (slot < 2) b.onClick.AddListener([rotate, value = slot == 0 ? 1 : -1] { rotate(value); });
        else b.onClick.AddListener(view);
    }
}

// Returns the component, not the canvas; the caller reaches the canvas as the component's game
// object. The component is added first so that each widget can be linked or wired to it as soon as
// it exists.
InGameObserverUi& BuildObserverDisplay() {
    engine::GameObject& canvas = ui::CreateCanvas("ObserverDisplay");
    engine::ConstructionScope scope;
    auto& display = canvas.AddComponent<InGameObserverUi>();
    display.PLayerUiCanvasGroup = Ref(ui::AddCanvasGroup(canvas));
    display.HeroAvatarTransformTeam1 = Ref(Column(canvas, "Team1Avatars", 0.f, 30.f));
    display.HeroAvatarTransformTeam2 = Ref(Column(canvas, "Team2Avatars", 1.f, -30.f));
    // The display gets a way to make buttons instead of finished ones, because the heroes to show
    // are not known while the canvas is built.
    display.HeroAvatar = [](engine::GameObject& parent) -> engine::GameObject& { return BuildAvatarButton(parent); };
    display.Team1Name = Ref(TeamName(canvas, "Team1Name", 0.f, 30.f));
    display.Team2Name = Ref(TeamName(canvas, "Team2Name", 1.f, -30.f));
    ui::Image& watchers = ui::CreateImage(canvas, "Observers", "ui.panel", StylePack::Color("Panel"));
    ui::RectOf(watchers.gameObject()).Place({0.5f, 1.f}, {200.f, 70.f}, {0.f, -30.f});
    ui::Image& eye = ui::CreateImage(watchers.gameObject(), "Eye", "status/invisible", ui::Color::White());
    ui::RectOf(eye.gameObject()).Place({0.f, 0.5f}, {50.f, 50.f}, {16.f, 0.f});
    ui::Text& count = ui::CreateLabel(watchers.gameObject(), "Count", "0", StylePack::Font("Number").Size);
    ui::RectOf(count.gameObject()).Stretch(70.f, 0.f, 10.f, 0.f);
    // The panel starts hidden, so the placeholder 0 is not seen as a real count. The display is
    // handed only the label inside it.
    watchers.gameObject().SetActive(false);
    display.ObserversCount = Ref(count);

    CameraButtons(
        canvas, {240.f, 80.f},
        [](ui::Button& b, int slot) {
            // The slots land at -390, -130 and 130. With pause at 390 this makes four buttons 240
            // wide with gaps of 20, centred on the screen; a change to one offset has to be
            // carried over to the others.
            ui::RectOf(b.gameObject()).Place({0.5f, 0.f}, {240.f, 80.f}, {-390.f + 260.f * static_cast<float>(slot), 30.f});
        },
        [ref = Ref(display)](int value) {
            // The listener keeps a pointer it checks on each click, not a bare reference, so a
            // click without a display does nothing.
            if (auto* d = ref.get()) d->RotateCamera(value);
        },
        [ref = Ref(display)] {
            if (auto* d = ref.get()) d->ChangeCamera();
        });
    ui::Button& pause = MenuKit::SmallButton(canvas, "PauseButton", "ObserverPause");
    ui::RectOf(pause.gameObject()).Place({0.5f, 0.f}, {240.f, 80.f}, {390.f, 30.f});
    OnClick(pause, display, &InGameObserverUi::Pause);

    engine::GameObject& leave = Panel("LeaveGamePanel", "ObserverLeaveTitle", "ObserverLeaveInfo");
    // The buttons go inside the popup's frame, which is looked up by name, so the popup must keep
    // a child called "Panel".
    engine::GameObject& leavePanel = *leave.FindChild("Panel");
    ui::Button& stay = MenuKit::SmallButton(leavePanel, "ContinueButton", "ObserverContinue", InterfaceSounds::Back);
    ui::RectOf(stay.gameObject()).Place({0.5f, 0.f}, {260.f, 84.f}, {-160.f, 60.f});
    ui::Button& go = MenuKit::Button(leavePanel, "LeaveButton", "Leave");
    // With centres at -160 and 160 and widths of 260, the two buttons leave a gap of 60 between
    // them.
    ui::RectOf(go.gameObject()).Place({0.5f, 0.f}, {260.f, 84.f}, {160.f, 60.f});
    OnClick(stay, display, &InGameObserverUi::Continue);
    OnClick(go, display, &InGameObserverUi::LeaveGame);
    display.LeaveGamePanel = Ref(leave);

    engine::GameObject& over = Panel("ObserverGameOver", "ObserverGameOverTitle", "ObserverGameOverInfo");
    engine::GameObject& overPanel = *over.FindChild("Panel");
    // The winner's line is written when the result comes; it is no word of the sheet.
    ui::Text& result = ui::CreateLabel(overPanel, "Result", "", StylePack::Font("Button").Size);
    result.Bold = true;
    result.color = StylePack::Color("Accent");
    // The winner's line starts 160 above the frame's bottom edge, 16 over the leave button, which
    // reaches up to 60 + 84 = 144.
    ui::RectOf(result.gameObject()).Place({0.5f, 0.f}, {800.f, 60.f}, {0.f, 160.f});
    ui::Button& out = MenuKit::Button(overPanel, "LeaveButton", "Leave");
    ui::RectOf(out.gameObject()).Place({0.5f, 0.f}, {300.f, 84.f}, {0.f, 60.f});
    // Leaves through the same handler as the leave panel, so both ways out take one path.
    OnClick(out, display, &InGameObserverUi::LeaveGame);
    display.GameOverPanel = Ref(over);
    display.ResultText = Ref(result);
    return display;
}
