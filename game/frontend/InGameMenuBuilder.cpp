// The owner's match display's look: the party's avatars down the left side with the two party
// orders under them, the counters and extra lives at the top, pause and the spectator count at
// the top right, the camera controls at the bottom left, the skill bar at the bottom right; the
// cancel button of aiming, the pause panel, the end panel and the wave pop-up.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/data/records/TranslatedText.h"
#include "game/frontend/AutomaticSettingsScreen.h"
#include "game/frontend/EndPanels.h"
#include "game/frontend/InGameMenu.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/ObserverDisplay.h"
#include "game/frontend/SkillBar.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"

namespace ui = engine::ui;
using MenuKit::OnClick;
using MenuKit::Ref;

namespace {

// Pictures take no raycasts, so an icon lying on a button does not swallow the button's click.
ui::Image& Picture(engine::GameObject& parent, const char* name, const char* sprite, engine::Vector2 anchor,
                   engine::Vector2 size, engine::Vector2 offset = {0.f, 0.f}) {
    ui::Image& i = ui::CreateImage(parent, name, sprite, ui::Color::White());
    ui::RectOf(i.gameObject()).Place(anchor, size, offset);
    i.RaycastTarget = false;
    return i;
}

// The role supplies size and weight, and the text starts empty. Callers set the text, and any size
// or colour that departs from the role, afterwards.
ui::Text& Label(engine::GameObject& parent, const char* name, std::string_view role, engine::Vector2 anchor,
                engine::Vector2 size, engine::Vector2 offset = {0.f, 0.f}) {
    const ui::FontStyle font = StylePack::Font(role);
    ui::Text& t = ui::CreateLabel(parent, name, "", font.Size);
    t.Bold = font.Bold;
    t.RaycastOff();
    ui::RectOf(t.gameObject()).Place(anchor, size, offset);
    return t;
}

// Unlike Picture, this leaves RaycastTarget as CreateImage set it.
ui::Image& Plate(engine::GameObject& parent, const char* name, engine::Vector2 anchor, engine::Vector2 size,
                 engine::Vector2 offset) {
    ui::Image& plate = ui::CreateImage(parent, name, "ui.panel", StylePack::Color("Panel"));
    ui::RectOf(plate.gameObject()).Place(anchor, size, offset);
    return plate;
}

// One square of the skill bar: the icon, the grey cover with the seconds left, the key label.
ui::Button& Slot(engine::GameObject& bar, const char* name, float x, float size, const char* keyLabel,
                 ui::Text*& key, engine::GameObject*& cover, ui::Text*& seconds, ui::Image*& icon) {
    // Besides the returned button, the four reference parameters hand back the parts that the
    // caller wires to its own component. They are overwritten on each call, so they must be stored
    // before the next slot is built.
    ui::Button& b = ui::CreateButton(bar, name, "");
    // The button's own first child makes way for the slot's parts. This has to come before
    // anything is added, while the first child is still that one.
    engine::Destroy(b.gameObject().FirstChild());
    b.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Panel");
    // Anchored to the bar's right edge, so slots further left have a more negative x.
    ui::RectOf(b.gameObject()).Place({1.f, 0.f}, {size, size}, {x, 0.f});
    // Fourteen less than the slot leaves a margin of 7 on each side, the same as the cover's inset
    // below, so the cover fits the icon exactly. A slot of 150 gets an icon of 136.
    icon = &Picture(b.gameObject(), "Icon", "", {0.5f, 0.5f}, {size - 14.f, size - 14.f});
    ui::Image& grey = ui::CreateImage(b.gameObject(), "CoolDown", "ui.panel", ui::Color{0.f, 0.f, 0.f, 0.62f});
    ui::RectOf(grey.gameObject()).Stretch(7.f, 7.f, 7.f, 7.f);
    // The click passes through the cover to the button even while the slot is cooling down.
    grey.RaycastTarget = false;
    ui::Text& left = Label(grey.gameObject(), "Seconds", "Number", {0.5f, 0.5f}, {size, size});
    // Scales with the slot: 63 for a slot of 150, about 50 for one of 118.
    left.FontSize = size * 0.42f;
    left.Shadow = true;
    // The seconds label is a child of the cover, so hiding the cover hides both.
    grey.gameObject().SetActive(false);
    cover = &grey.gameObject();
    seconds = &left;
    ui::Image& tag = ui::CreateImage(b.gameObject(), "KeyPlate", "ui.panel", StylePack::Color("Field"));
    // Shifted 4 to the right and 6 up, so the key plate juts out over the slot's corner and covers
    // less of the icon.
    ui::RectOf(tag.gameObject()).Place({1.f, 1.f}, {44.f, 34.f}, {4.f, 6.f});
    tag.RaycastTarget = false;
    key = &Label(tag.gameObject(), "Key", "Caption", {0.5f, 0.5f}, {44.f, 34.f});
    key->FontSize = 22.f;
    key->Bold = true;
    key->color = StylePack::Color("Accent");
    key->SetText(keyLabel);
    return b;
}

// Adds the skill component to a slot and wires it to the display. The key's label comes back
// through the last parameter because it belongs to the bar's KeyCodeComponent, not to the button.
// hotKey and keyLabel are independent, so they must be changed together.
SkillButton& SkillSlot(engine::GameObject& bar, InGameMenuUi& display, const char* name, float x, float size,
                       engine::Key hotKey, const char* keyLabel, ui::Text*& key) {
    engine::GameObject* cover = nullptr;
    ui::Text* seconds = nullptr;
    ui::Image* icon = nullptr;
    ui::Button& b = Slot(bar, name, x, size, keyLabel, key, cover, seconds, icon);
    auto& button = b.gameObject().AddComponent<SkillButton>();
    button.KeyCode = hotKey;
    button.SkillIcon = Ref(*icon);
    button.CoolDownImage = Ref(*cover);
    button.CoolDownText = Ref(*seconds);
    button.InGameMenuUi = Ref(display);
    OnClick(b, button, &SkillButton::LaunchSkill);
    // Switched off last, once the slot is fully wired.
    b.gameObject().SetActive(false);
    return button;
}

// Lays the slots out from right to left, with x as the running right edge. The potion stands at 0,
// the skills at -132, -296 and -460, the shortcuts at -652 and -784. The last slot ends at -902,
// within the bar's 1000; a further slot or larger sizes must be checked against that width.
void SkillBar(engine::GameObject& controls, InGameMenuUi& display) {
    engine::GameObject& bar = ui::CreateUiObject(controls, "SkillBar");
    ui::RectOf(bar).Place({1.f, 0.f}, {1000.f, 170.f}, {-30.f, 30.f});
    auto& skills = bar.AddComponent<InGameSkillUi>();
    skills.InGameMenuUi = Ref(display);
    auto& keys = bar.AddComponent<KeyCodeComponent>();
    ui::Text* key = nullptr;
    constexpr float kBig = 150.f, kSmall = 118.f, kGap = 14.f;
    // From the right edge: the potion, the three skills, then the two shortcuts.
    engine::GameObject* cover = nullptr;
    ui::Text* seconds = nullptr;
    ui::Image* icon = nullptr;
    // Built straight from Slot, because the potion carries a PotionUiButton in place of a
    // SkillButton.
    ui::Button& potionSlot = Slot(bar, "Potion", 0.f, kSmall, "F", key, cover, seconds, icon);
    keys.Potion2KeyCode = Ref(*key);
    // PotionUiButton is given no seconds label, so that text is switched off and the cover alone
    // marks the cooldown.
    seconds->gameObject().SetActive(false);
    auto& potion = potionSlot.gameObject().AddComponent<PotionUiButton>();
    potion.PotionIcon = Ref(*icon);
    potion.CooldownImage = Ref(*cover);
    potion.InGameMenuUi = Ref(display);
    OnClick(potionSlot, potion, &PotionUiButton::LaunchPotion);
    potionSlot.gameObject().SetActive(false);
    skills.PotionUiButton = Ref(potion);

    // The three arrays run in parallel by skill index. The last one holds pointers to the fields
    // of KeyCodeComponent, so the loop can fill each field with the label it has just built.
    const engine::Key skillKeys[] = {engine::Key::Q, engine::Key::W, engine::Key::E};
    const char* skillLabels[] = {"Q", "W", "E"};
    engine::Ptr<ui::Text>* skillKeyLabels[] = {&keys.Skill1KeyCode, &keys.Skill2KeyCode, &keys.Skill3KeyCode};
    float x = -(kSmall + kGap);
    // Runs downwards because the rightmost slot is placed first: E, then W, then Q.
    for (int i = 2; i >= 0; --i) {
        const std::string name = "Skill" + std::to_string(i);
        SkillButton& b = SkillSlot(bar, display, name.c_str(), x, kBig, skillKeys[i], skillLabels[i], key);
        *skillKeyLabels[i] = Ref(*key);
        // Inserting at the front undoes the reversed building order, so index 0 of the list is the
        // Q skill. Appending would pair the buttons with the wrong skill index.
        skills.SkillButton.insert(skills.SkillButton.begin(), Ref(b));
        x -= kBig + kGap;
    }
    // Twice the gap on top of the one already taken in the loop sets the shortcuts 42 apart from
    // the skills, where neighbours stand 14 apart.
    x -= kGap * 2.f;
    const engine::Key shortcutKeys[] = {engine::Key::R, engine::Key::T};
    const char* shortcutLabels[] = {"R", "T"};
    engine::Ptr<ui::Text>* shortcutKeyLabels[] = {&keys.ShortCutSkill1KeyCode, &keys.ShortCutSkill2KeyCode};
    // Same reversed walk as the skills: T is placed first and R ends up at index 0.
    for (int i = 1; i >= 0; --i) {
        const std::string name = "Shortcut" + std::to_string(i);
        SkillButton& b = SkillSlot(bar, display, name.c_str(), x, kSmall, shortcutKeys[i], shortcutLabels[i], key);
        *shortcutKeyLabels[i] = Ref(*key);
        skills.ShortcutSkillButton.insert(skills.ShortcutSkillButton.begin(), Ref(b));
        x -= kSmall + kGap;
    }
    display.InGameSkillUi = Ref(skills);
}

// The column starts empty. SetHeroAvatars fills it later, calling the HeroAvatar template with
// this column as the parent once the party is known.
void AvatarsAndOrders(engine::GameObject& controls, InGameMenuUi& display) {
    engine::GameObject& column = ui::CreateUiObject(controls, "HeroAvatars");
    ui::RectOf(column).Place({0.f, 1.f}, {380.f, 480.f}, {30.f, -30.f});
    auto& layout = column.AddComponent<ui::LayoutGroup>();
    layout.Kind = ui::LayoutKind::Vertical;
    layout.Spacing = 12.f;
    display.HeroAvatarTransform = Ref(column);
    display.HeroAvatar = [](engine::GameObject& parent) -> engine::GameObject& { return BuildAvatarButton(parent); };

    engine::GameObject& orders = ui::CreateUiObject(controls, "PartyOrders");
    // The avatar column spans 30 to 510 below the top edge, so the orders at 530 stand 20 beneath
    // it. A taller column must push them down too.
    ui::RectOf(orders).Place({0.f, 1.f}, {380.f, 80.f}, {30.f, -530.f});
    auto& party = orders.AddComponent<PartyOrders>();
    party.InGameMenuUi = Ref(display);
    ui::Button& attack = MenuKit::SmallButton(orders, "AttackButton", "MatchOrderAttack");
    // Two buttons of 183 in a row of 380 leave 14 between them.
    ui::RectOf(attack.gameObject()).Place({0.f, 0.5f}, {183.f, 76.f});
    ui::Button& move = MenuKit::SmallButton(orders, "MoveButton", "MatchOrderFollow");
    ui::RectOf(move.gameObject()).Place({1.f, 0.5f}, {183.f, 76.f});
    OnClick(attack, party, &PartyOrders::AttackToCurrentSelectedTarget);
    OnClick(move, party, &PartyOrders::MoveToPlayerSelectedPosition);
    // ActiveCommandButtons works through this list, so an order button missing from it would stay
    // clickable for a party of one.
    party.CommandsButtons = {Ref(attack), Ref(move)};
    display.PartyOrders = Ref(party);
}

// Builds the enemy or wave counter, the extra lives, the spectator count and the pause button. The
// first three start hidden and are switched on by the display's update methods when there is
// something to show.
void TopRow(engine::GameObject& controls, InGameMenuUi& display) {
    ui::Image& counter = Plate(controls, "EnemiesCount", {0.5f, 1.f}, {260.f, 76.f}, {0.f, -24.f});
    ui::Text& count = Label(counter.gameObject(), "Count", "Number", {0.5f, 0.5f}, {240.f, 70.f});
    count.color = StylePack::Color("Accent");
    counter.gameObject().SetActive(false);
    display.EnemiesCountComponent = Ref(counter.gameObject());
    display.EnemyCount = Ref(count);

    // The counter above ends 100 below the top edge, so this plate at 110 clears it by 10.
    ui::Image& lives = Plate(controls, "ExtraLifePanel", {0.5f, 1.f}, {200.f, 64.f}, {0.f, -110.f});
    for (int i = 0; i < 3; ++i) {
        const std::string name = "ExtraLife" + std::to_string(i);
        // The icons stand at -60, 0 and 60, left to right. UpdateExtraLife lights them by index,
        // so lost lives disappear from the right.
        ui::Image& life = Picture(lives.gameObject(), name.c_str(), "life/extra", {0.5f, 0.5f}, {50.f, 50.f},
                                  {-60.f + 60.f * static_cast<float>(i), 0.f});
        display.ExtraLife.emplace_back(&life.gameObject());
    }
    lives.gameObject().SetActive(false);
    display.ExtraLifePanel = Ref(lives.gameObject());

    // The pause button takes up 30 to 270 from the right edge, so an offset of 300 leaves 30
    // between the two.
    ui::Image& watchers = Plate(controls, "Observers", {1.f, 1.f}, {170.f, 70.f}, {-300.f, -30.f});
    Picture(watchers.gameObject(), "Eye", "status/invisible", {0.f, 0.5f}, {50.f, 50.f}, {14.f, 0.f});
    // Must stay a direct child of the plate: CheckObservers shows and hides the label's parent.
    ui::Text& seen = Label(watchers.gameObject(), "Count", "Number", {1.f, 0.5f}, {90.f, 60.f}, {-10.f, 0.f});
    seen.SetText("0");
    watchers.gameObject().SetActive(false);
    display.ObserversCount = Ref(seen);

    ui::Button& pause = MenuKit::SmallButton(controls, "PauseButton", "ObserverPause");
    ui::RectOf(pause.gameObject()).Place({1.f, 1.f}, {240.f, 80.f}, {-30.f, -25.f});
    OnClick(pause, display, &InGameMenuUi::Pause);
}

void CameraControls(engine::GameObject& controls, InGameMenuUi& display) {
    CameraButtons(
        controls, {200.f, 76.f},
        [](ui::Button& b, int slot) {
            // A step of 214 is the button's width plus 14, so slots 0, 1 and 2 stand at 30, 244
            // and 458.
            ui::RectOf(b.gameObject()).Place({0.f, 0.f}, {200.f, 76.f}, {30.f + 214.f * static_cast<float>(slot), 30.f});
        },
        [ref = Ref(display)](int value) {
            // Both callbacks hold an engine pointer and check it, so they do nothing once the
            // display is gone.
            if (auto* d = ref.get()) d->RotateCamera(value);
        },
        [ref = Ref(display)] {
            if (auto* d = ref.get()) d->ChangeCameraView();
        });
}

// Stands on the canvas and not under the controls, because it is shown exactly when
// ActiveCanvasGroup hides them; as their child it would vanish with them.
void CancelButton(engine::GameObject& canvas, InGameMenuUi& display) {
    ui::Button& cancel = MenuKit::Button(canvas, "CancelSkillButton", "MatchCancelAim", InterfaceSounds::Back);
    ui::RectOf(cancel.gameObject()).Place({0.5f, 0.f}, {320.f, 96.f}, {0.f, 40.f});
    cancel.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Bad");
    ui::Image& focus = ui::CreateImage(cancel.gameObject(), "Focus", "ui.panel", StylePack::Color("Accent").WithAlpha(0.35f));
    // Negative insets let the highlight reach 8 beyond the button on each side, so it shows as a
    // rim.
    ui::RectOf(focus.gameObject()).Stretch(-8.f, -8.f, -8.f, -8.f);
    focus.RaycastTarget = false;
    auto& look = cancel.gameObject().AddComponent<CancelSkillButtonChange>();
    // The first child is the button's caption. The focus image was added after it, so anything
    // placed ahead of the caption would break this lookup, whose result is dereferenced unchecked.
    look.ButtonText = Ref(*cancel.gameObject().FirstChild()->GetComponent<ui::Text>());
    look.Focus = Ref(focus.gameObject());
    focus.gameObject().SetActive(false);
    // A click only ends the aim's drag: the marker sees the release over a control and cancels.
    cancel.gameObject().SetActive(false);
    display.CancelSkillActivationButton = Ref(cancel.gameObject());
}

// The popup takes no parent and so does not follow the display when that is switched off;
// InGameMenuUi::OnDisable hides it through PanelLeaveGame.
void PausePanel(InGameMenuUi& display) {
    engine::GameObject& panel = MenuKit::Popup("PanelLeaveGame", "MatchPauseTitle", "MatchPauseInfo", {1000.f, 860.f});
    engine::GameObject& inner = *panel.FindChild("Panel");
    // The settings below reach up to 560 from the panel's bottom, so 570 keeps the message 10
    // clear of them. Of the panel's 860 that leaves 130 for the text.
    ui::RectOf(*inner.FindChild("Message")).Stretch(48.f, 570.f, 48.f, 160.f);
    engine::GameObject& automatic = ui::CreateUiObject(inner, "AutomaticSkills");
    ui::RectOf(automatic).Place({0.5f, 0.f}, {900.f, 400.f}, {0.f, 160.f});
    BuildAutomaticHeroSettings(automatic, {900.f, 400.f}, true);
    display.AutomaticSkillsPlace = Ref(automatic);
    ui::Button& stay = MenuKit::SmallButton(inner, "ContinueButton", "MatchContinue", InterfaceSounds::Back);
    // Three buttons of 280 at -300, 0 and 300 stand 20 apart. Their tops lie at 134, below the
    // settings that begin at 160.
    ui::RectOf(stay.gameObject()).Place({0.5f, 0.f}, {280.f, 84.f}, {-300.f, 50.f});
    ui::Button& give = MenuKit::SmallButton(inner, "SurrenderButton", "MatchSurrender");
    give.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Bad");
    ui::RectOf(give.gameObject()).Place({0.5f, 0.f}, {280.f, 84.f}, {0.f, 50.f});
    ui::Button& go = MenuKit::Button(inner, "LeaveButton", "Leave");
    ui::RectOf(go.gameObject()).Place({0.5f, 0.f}, {280.f, 84.f}, {300.f, 50.f});
    // Continue and Surrender close the panel themselves. LeaveGame does not; there the panel goes
    // when the display is switched off.
    OnClick(stay, display, &InGameMenuUi::Continue);
    OnClick(give, display, &InGameMenuUi::Surrender);
    OnClick(go, display, &InGameMenuUi::LeaveGame);
    display.PanelLeaveGame = Ref(panel);
}

// A reward row: its picture and its amount; the amount's parent is the row.
ui::Text& RewardRow(engine::GameObject& parent, const char* name, const char* sprite, float y, float x = 0.f,
                    float width = 300.f) {
    engine::GameObject& row = ui::CreateUiObject(parent, name);
    ui::RectOf(row).Place({0.5f, 0.f}, {width, 64.f}, {x, y});
    Picture(row, "Icon", sprite, {0.f, 0.5f}, {56.f, 56.f});
    // The 70 taken off the width covers the picture of 56 and a gap of 14. Left alignment starts
    // the number beside the picture, however few digits it has.
    ui::Text& amount = Label(row, "Amount", "Number", {1.f, 0.5f}, {width - 70.f, 60.f});
    amount.Alignment = ui::TextAnchor::MiddleLeft;
    amount.SetText("0");
    return amount;
}

// Builds the shared end panel empty. ManageGameOverPanel receives the title, stars, rewards and
// waves, while the rating line and the energy loss go to the display, which fills them in YouWin
// and YouLose.
void EndPanel(InGameMenuUi& display) {
    engine::GameObject& panel = MenuKit::Popup("EndGamePanel", "Empty", "Empty", {1000.f, 700.f});
    engine::GameObject& inner = *panel.FindChild("Panel");
    // The popup's message is not used here, and its place goes to the stars and rewards.
    engine::Destroy(inner.FindChild("Message"));
    auto& filler = panel.AddComponent<ManageGameOverPanel>();
    engine::GameObject& title = *inner.FindChild("Title");
    // The title starts from an empty key, and the filler gets its translation component, not the
    // bare text.
    filler.GameOverText = Ref(*title.GetComponent<SetTranslationAtStart>());
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Star" + std::to_string(i);
        // The middle star sits 20 higher than its neighbours, which gives the row an arch. With
        // stars of 110 at a step of 140, 30 stays free between them.
        const float lift = i == 1 ? 20.f : 0.f;
        ui::Image& star = Picture(inner, name.c_str(), "star/empty", {0.5f, 1.f}, {110.f, 110.f},
                                  {-140.f + 140.f * static_cast<float>(i), -150.f + lift});
        filler.StarsImages.emplace_back(&star);
    }
    // Two columns of 300 centred at -170 and 170 leave 40 between them. The chest rows stand 80
    // lower, which leaves 16 between rows of 64.
    filler.CoinsRewards = Ref(RewardRow(inner, "Coins", "currency/coin", 360.f, -170.f));
    filler.DiamondsRewards = Ref(RewardRow(inner, "Diamonds", "currency/diamond", 360.f, 170.f));
    ui::Text& chests = RewardRow(inner, "Chests", "chest/common", 280.f, -170.f);
    // The row is hidden through the amount's parent, so its picture goes with it; hiding the
    // amount alone would leave a chest without a number.
    chests.gameObject().Parent()->SetActive(false);
    filler.ChestRewards = Ref(chests);
    ui::Text& epic = RewardRow(inner, "EpicChests", "chest/epic", 280.f, 170.f);
    epic.gameObject().Parent()->SetActive(false);
    filler.EpicChestRewards = Ref(epic);

    engine::GameObject& waves = ui::CreateUiObject(inner, "Waves");
    ui::RectOf(waves).Place({0.5f, 0.f}, {600.f, 80.f}, {0.f, 320.f});
    ui::Text& caption = MenuKit::Caption(waves, "Caption", "Waves", "Heading");
    // The caption is aligned to the right and the count to the left, so the two meet around a gap
    // of 20 and read as one line whatever their lengths.
    caption.Alignment = ui::TextAnchor::MiddleRight;
    ui::RectOf(caption.gameObject()).Place({0.f, 0.5f}, {380.f, 70.f});
    ui::Text& reached = Label(waves, "Count", "Title", {1.f, 0.5f}, {200.f, 80.f});
    reached.color = StylePack::Color("Accent");
    reached.Alignment = ui::TextAnchor::MiddleLeft;
    waves.SetActive(false);
    filler.WaveGameObject = Ref(waves);
    filler.WaveCount = Ref(reached);
    filler.WaveText = Ref(*caption.gameObject().GetComponent<SetTranslationAtStart>());
    ui::Image& rush = Picture(inner, "BossRushRewards", "chest/epic", {0.5f, 0.f}, {120.f, 120.f}, {0.f, 190.f});
    rush.gameObject().SetActive(false);
    filler.BossRushRewards = Ref(rush.gameObject());

    ui::Text& rating = Label(inner, "PlayerWinnerPrice", "Heading", {0.5f, 0.f}, {600.f, 70.f}, {-40.f, 110.f});
    // YouWin and YouLose write colour tags into this text; without rich text the tags would appear
    // as plain characters.
    rating.RichText = true;
    rating.gameObject().SetActive(false);
    display.PlayerWinnerPrice = Ref(rating);
    ui::Image& energy = Picture(inner, "EnergyLoss", "currency/energy", {0.5f, 0.f}, {70.f, 70.f}, {250.f, 110.f});
    // A child of the energy picture, so YouLose shows both with one switch. The text is fixed
    // because a loss costs one point.
    ui::Text& minus = Label(energy.gameObject(), "Minus", "Number", {0.f, 0.5f}, {60.f, 60.f}, {-50.f, 0.f});
    minus.SetText("-1");
    minus.color = StylePack::Color("Bad");
    energy.gameObject().SetActive(false);
    display.EnergyLossImage = Ref(energy.gameObject());
    display.EndGamePanel = Ref(panel);
    display.GameOverFiller = Ref(filler);
}

void WavePopUp(engine::GameObject& canvas, InGameMenuUi& display) {
    // The component sits on the canvas and not on the panel, so hiding the panel does not switch
    // the component off with it.
    auto& rewards = canvas.AddComponent<EndlessRewards>();
    // The extra lives end 174 below the top edge, so the pop-up at 190 stays 16 clear of them.
    ui::Image& panel = Plate(canvas, "EndlessRewards", {0.5f, 1.f}, {720.f, 150.f}, {0.f, -190.f});
    ui::Text& title = MenuKit::Caption(panel.gameObject(), "Title", "MatchWaveReward", "Caption");
    title.color = StylePack::Color("Accent");
    ui::RectOf(title.gameObject()).Place({0.5f, 1.f}, {680.f, 44.f}, {0.f, -6.f});
    // Three rows of 190 at -220, 0 and 220 take up 630 of the panel's 720, with 30 between them.
    rewards.GoldText = Ref(RewardRow(panel.gameObject(), "Gold", "currency/coin", 16.f, -220.f, 190.f));
    rewards.DiamondText = Ref(RewardRow(panel.gameObject(), "Diamonds", "currency/diamond", 16.f, 0.f, 190.f));
    rewards.ChestText = Ref(RewardRow(panel.gameObject(), "Chests", "chest/common", 16.f, 220.f, 190.f));
    panel.gameObject().SetActive(false);
    rewards.Panel = Ref(panel.gameObject());
    display.EndlessRewards = Ref(rewards);
}

}  // namespace

// Creates the display component first, since the builders that follow store their parts in its
// fields. The result has no avatars and no controller yet; it comes to life when SetHeroAvatars is
// called on it.
InGameMenuUi& BuildMatchDisplay() {
    engine::GameObject& canvas = ui::CreateCanvas("MatchDisplay", {1920.f, 1080.f}, 100);
    engine::ConstructionScope scope;
    auto& display = canvas.AddComponent<InGameMenuUi>();
    engine::GameObject& controls = ui::CreateUiObject(canvas, "Controls");
    ui::RectOf(controls).Stretch();
    // The group covers the controls alone, so hiding them while aiming leaves the cancel button
    // and the wave pop-up, which hang on the canvas, in view.
    display.PLayerUiCanvasGroup = Ref(ui::AddCanvasGroup(controls));
    AvatarsAndOrders(controls, display);
    TopRow(controls, display);
    CameraControls(controls, display);
    SkillBar(controls, display);
    CancelButton(canvas, display);
    WavePopUp(canvas, display);
    // The pause and end panels get no canvas passed in: they are popups of their own, tied to the
    // display just by the references it keeps.
    PausePanel(display);
    EndPanel(display);
    return display;
}
