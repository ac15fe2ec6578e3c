/*
 * Assembles the skill-switch screen in code: BuildAutomaticHeroSettings adds an
 * AutomaticHeroSettings component, has Row append one HeroButton per row to its HeroSkills list,
 * then wires the two general toggles to it. Control runs back the other way, as the switch-all
 * buttons and toggles call the component through a captured Ref that is tested first. The
 * component has to exist before the rows, since Row writes into it. AddAutomaticSkillsToMainMenu
 * puts the same screen in a pop-up with its own open and close buttons.
 */
#include "game/frontend/AutomaticSettingsScreen.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widgets.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"
#include "game/modes/AutomaticHeroSettings.h"

namespace ui = engine::ui;
using MenuKit::OnClick;
using MenuKit::Ref;

namespace {

constexpr int kRows = 3;
constexpr int kSwitches = 4;
// A step of 104 leaves a gap of 16 between squares of 88.
constexpr float kRowHeight = 104.f, kSquare = 88.f, kStep = 104.f, kAllWidth = 250.f;
// 88 + 24 + 4 x 104 + 250 = 778, so another switch widens the row by 104.
constexpr float kRowWidth = kSquare + 24.f + kStep * kSwitches + kAllWidth;

ui::Image& Square(engine::GameObject& parent, const char* name, float x) {
    ui::Image& plate = ui::CreateImage(parent, name, "ui.panel", StylePack::Color("Panel"));
    ui::RectOf(plate.gameObject()).Place({0.f, 0.5f}, {kSquare, kSquare}, {x, 0.f});
    return plate;
}

// Builds switch j of a row. The returned reference is kept by the row's HeroButton, so the order
// of the calls fixes each switch's index there.
AutomaticSkillButton& Switch(engine::GameObject& row, int j) {
    const std::string name = "Skill" + std::to_string(j);
    ui::Button& b = ui::CreateButton(row, name, "");
    // Drops the child that CreateButton made; it must go before Icon and AutomaticActive are
    // added, while the first child can be nothing else.
    engine::Destroy(b.gameObject().FirstChild());
    b.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Panel");
    // The left edges fall at 112, 216, 320 and 424, and the last square ends at 512.
    ui::RectOf(b.gameObject()).Place({0.f, 0.5f}, {kSquare, kSquare}, {kSquare + 24.f + kStep * static_cast<float>(j), 0.f});
    b.gameObject().AddComponent<PlaySoundButton>().SoundIndex = InterfaceSounds::Toggle;
    auto& button = b.gameObject().AddComponent<AutomaticSkillButton>();
    ui::Image& icon = ui::CreateImage(b.gameObject(), "Icon", "", ui::Color::White());
    ui::RectOf(icon.gameObject()).Stretch(8.f, 8.f, 8.f, 8.f);
    // The icon covers most of the button, so it must not catch the taps meant for the button under
    // it.
    icon.RaycastTarget = false;
    ui::Image& on = ui::CreateImage(b.gameObject(), "AutomaticActive", "ui.check", StylePack::Color("Good"));
    ui::RectOf(on.gameObject()).Place({1.f, 1.f}, {34.f, 34.f}, {6.f, 6.f});
    on.RaycastTarget = false;
    // The check mark starts hidden and is handed to the switch below, which holds it as
    // AutomaticActive.
    on.gameObject().SetActive(false);
    button.SkillIcon = Ref(icon);
    button.AutomaticActive = Ref(on.gameObject());
    button.InactiveColor = StylePack::Color("MutedText").WithAlpha(0.55f);
    OnClick(b, button, &AutomaticSkillButton::SwitchActiveButton);
    return button;
}

void Row(engine::GameObject& screen, AutomaticHeroSettings& settings, int i) {
    const std::string name = "Hero" + std::to_string(i);
    engine::GameObject& row = ui::CreateUiObject(screen, name);
    // Rows hang from the top edge at 0, -104 and -208, so three of them take 312 of the height.
    ui::RectOf(row).Place({0.5f, 1.f}, {kRowWidth, kRowHeight}, {0.f, -kRowHeight * static_cast<float>(i)});
    HeroButton hero;
    ui::Image& frame = Square(row, "Portrait", 0.f);
    ui::Image& picture = ui::CreateImage(frame.gameObject(), "HeroSprite", "icon/hero/unknown", ui::Color::White());
    ui::RectOf(picture.gameObject()).Stretch(6.f, 6.f, 6.f, 6.f);
    picture.RaycastTarget = false;
    hero.HeroSprite = Ref(picture);
    hero.Row = Ref(row);
    for (int j = 0; j < kSwitches; ++j) hero.AutomaticSkillButtons.emplace_back(&Switch(row, j));
    ui::Button& all = MenuKit::SmallButton(row, "SwitchAllButton", "AutomaticSwitchAll", InterfaceSounds::Toggle);
    // The button is 230 wide at the right end of a 778 row: it starts at 548, clear of the last
    // switch's end at 512.
    ui::RectOf(all.gameObject()).Place({1.f, 0.5f}, {kAllWidth - 20.f, 72.f});
    // The row number is captured by value and must equal this hero's place in HeroSkills; that
    // holds because rows are built from 0 upwards and each appends one entry.
    all.onClick.AddListener([ref = Ref(settings), i] {
        if (auto* s = ref.get()) s->EnableDisableAll(i);
    });
    // Rows are built hidden; hero.Row keeps the handle needed to show one later.
    row.SetActive(false);
    // The entry is moved into the list last, once its picture, row and switches are filled in;
    // hero must not be used after this.
    settings.HeroSkills.push_back(std::move(hero));
}

ui::Toggle& General(engine::GameObject& screen, const char* name, const char* key, float x) {
    ui::Toggle& t = MenuKit::Toggle(screen, name, key);
    // At offsets of -225 and 225 the two toggles span -440 to -10 and 10 to 440, which needs a
    // screen at least 880 wide.
    ui::RectOf(t.gameObject()).Place({0.5f, 0.f}, {430.f, 64.f}, {x, 0.f});
    return t;
}

}  // namespace

// Nothing inside scales with `size`: rows hang from the top edge and the toggles stand on the
// bottom one. At a height of 400 the rows take 312 and the toggles 64, leaving 24 between them.
AutomaticHeroSettings& BuildAutomaticHeroSettings(engine::GameObject& parent, engine::Vector2 size, bool inGameMenu) {
    engine::GameObject& screen = ui::CreateUiObject(parent, "AutomaticHeroSettings");
    ui::RectOf(screen).Place({0.5f, 0.5f}, size);
    auto& settings = screen.AddComponent<AutomaticHeroSettings>();
    settings.InGameMenu = inGameMenu;
    for (int i = 0; i < kRows; ++i) Row(screen, settings, i);
    ui::Toggle& selected = General(screen, "NotActivateOnSelectedToggle", "AutomaticNotOnSelected", -225.f);
    ui::Toggle& moving = General(screen, "NotActivateOnMovementToggle", "AutomaticNotOnMovement", 225.f);
    selected.onValueChanged.AddListener([ref = Ref(settings)](bool on) {
        if (auto* s = ref.get()) s->NotActivateOnSelectedCheckBox(on);
    });
    moving.onValueChanged.AddListener([ref = Ref(settings)](bool on) {
        if (auto* s = ref.get()) s->NotActivateOnMovementCheckBox(on);
    });
    settings.NotActivateOnSelectedToggle = Ref(selected);
    settings.NotActivateOnMovementToggle = Ref(moving);
    return settings;
}

void AddAutomaticSkillsToMainMenu(engine::GameObject& mainCanvas) {
    ui::Button& open = MenuKit::Button(mainCanvas, "AutomaticSkillsButton", "AutomaticSkillsButton");
    ui::RectOf(open.gameObject()).Place({0.f, 0.5f}, {380.f, 96.f}, {230.f, -212.f});
    engine::GameObject& popup = MenuKit::Popup("AutomaticSkillsPopup", "AutomaticSkillsTitle", "Empty", {1100.f, 720.f});
    engine::GameObject& panel = *popup.FindChild("Panel");
    engine::ConstructionScope scope;
    // Between the title's band and the close button.
    engine::GameObject& area = ui::CreateUiObject(panel, "Area");
    // The margins are left, bottom, right and top. In a panel of 1100 by 720 they leave 980 by
    // 400, enough for the 960 by 400 screen below, and the close button ends at 124, under the
    // bottom margin of 150.
    ui::RectOf(area).Stretch(60.f, 150.f, 60.f, 170.f);
    BuildAutomaticHeroSettings(area, {960.f, 400.f}, false);
    ui::Button& close = MenuKit::SmallButton(panel, "CloseButton", "Close", InterfaceSounds::Back);
    ui::RectOf(close.gameObject()).Place({0.5f, 0.f}, {260.f, 84.f}, {0.f, 40.f});
    // Both listeners share this handle and test it on use. Closing deactivates the pop-up without
    // destroying it, so the same object can be opened again.
    engine::Ptr<engine::GameObject> ref(&popup);
    open.onClick.AddListener([ref] {
        if (auto* p = ref.get()) p->SetActive(true);
    });
    close.onClick.AddListener([ref] {
        if (auto* p = ref.get()) p->SetActive(false);
    });
}
