// The tavern's equipment and skill tabs laid out in the style pack's look, with their pop-ups.
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/data/records/TranslatedText.h"
#include "game/data/tables/GameData.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/TavernKit.h"
#include "game/heroes/TavernScreen.h"
#include "game/heroes/TavernTabs.h"

namespace ui = engine::ui;
using TavernKit::Label;
using TavernKit::OnClick;
using TavernKit::Picture;

namespace TavernScreen {
namespace {

// The width of the row depends on this: 3 * 170 + 2 * 15 = 540, which is what HeroesPanel leaves
// inside its 600 wide frame. The counter's first text, "0/3", repeats the number and has to follow
// it.
constexpr int kHeroButtons = 3;

// One team hero's button of the equipment or skill tab.
template <class B>
B& TeamHeroButton(engine::GameObject& parent, int i) {
    // The face is a plain image and not a Picture, because Picture turns raycasts off and this is
    // the piece that has to catch the click.
    ui::Image& face = ui::CreateImage(parent, "HeroButton" + std::to_string(i), "ui.panel", StylePack::Color("Field"));
    engine::GameObject& root = face.gameObject();
    ui::RectOf(root).SizeDelta = {170.f, 170.f};
    ui::Button& tap = root.AddComponent<ui::Button>();
    root.AddComponent<PlaySoundButton>();
    // Covers the whole face when shown, so its raycasts are off; otherwise a selected hero's
    // button could no longer be tapped.
    ui::Image& mark = ui::CreateImage(root, "Mark", "ui.tile", StylePack::Color("Accent").WithAlpha(0.45f));
    mark.RaycastTarget = false;
    ui::RectOf(mark.gameObject()).Stretch();
    mark.gameObject().SetActive(false);
    ui::Image& avatar = Picture(root, "Avatar", "");
    ui::RectOf(avatar.gameObject()).Place({0.5f, 1.f}, {96.f, 96.f}, {0.f, -14.f});
    ui::Text& name = Label(root, "Name", "", "Caption");
    name.BestFit = true;
    ui::RectOf(name.gameObject()).Place({0.5f, 0.f}, {156.f, 40.f}, {0.f, 12.f});
    ui::Text& level = Label(root, "Level", "", "Number");
    level.color = StylePack::Color("Accent");
    ui::RectOf(level.gameObject()).Place({0.f, 1.f}, {48.f, 36.f}, {6.f, -6.f});
    // B can be any component with the fields HeroName, HeroLevel, HeroAvatar and Mark and a method
    // SelectHero. Both tabs share this layout and differ just in what their component does on a
    // tap.
    auto& button = root.AddComponent<B>();
    button.HeroName = &name;
    button.HeroLevel = &level;
    button.HeroAvatar = &avatar;
    button.Mark = &mark.gameObject();
    OnClick(tap, button, &B::SelectHero);
    // Hidden until the tab has a hero for it, so a party of fewer than three does not show empty
    // buttons from the start.
    root.SetActive(false);
    return button;
}

// The framed row of team hero buttons with its title and counter.
template <class B>
std::vector<engine::Ptr<B>> HeroesPanel(engine::GameObject& tab, ui::Text** counter) {
    // Frames the buttons and returns them in row order, so index i is the i-th from the left. The
    // counter goes back through the out parameter, which is written without a check and must not
    // be null.
    ui::Image& panel = ui::CreatePanel(tab, "HeroesPanel");
    ui::RectOf(panel.gameObject()).Place({0.f, 1.f}, {600.f, 270.f}, {40.f, -10.f});
    ui::Text& title = MenuKit::Caption(panel.gameObject(), "Title", "TeamTitle", "Heading");
    title.Alignment = ui::TextAnchor::MiddleLeft;
    ui::RectOf(title.gameObject()).Place({0.f, 1.f}, {300.f, 56.f}, {30.f, -14.f});
    ui::Text& count = Label(panel.gameObject(), "OnTeamText", "0/3", "Number");
    count.color = StylePack::Color("Accent");
    ui::RectOf(count.gameObject()).Place({1.f, 1.f}, {120.f, 56.f}, {-30.f, -14.f});
    *counter = &count;
    engine::GameObject& row = ui::CreateUiObject(panel.gameObject(), "Heroes");
    // Leaves 170 of the panel's 270 in height, the exact height of a button, after 80 for the
    // title line and 20 below.
    ui::RectOf(row).Stretch(30.f, 20.f, 30.f, 80.f);
    auto& layout = row.AddComponent<ui::LayoutGroup>();
    layout.Kind = ui::LayoutKind::Horizontal;
    layout.Spacing = 15.f;
    std::vector<engine::Ptr<B>> buttons;
    for (int i = 0; i < kHeroButtons; ++i) buttons.emplace_back(&TeamHeroButton<B>(row, i));
    return buttons;
}

// Starts a tab with the same inset as the team tab, so the three cover each other and stay clear
// of the tab strip. It is hidden through its canvas group; the object itself stays active, and
// opening the tab means showing the group.
engine::GameObject& TabRoot(engine::GameObject& canvas, const char* name) {
    engine::GameObject& tab = ui::CreateUiObject(canvas, name);
    ui::RectOf(tab).Stretch(0.f, 0.f, 0.f, 130.f);
    ui::AddCanvasGroup(tab).SetVisible(false);
    return tab;
}

// Adds a button that hides the pop-up without destroying it, so it can be opened again with its
// bindings intact. The pop-up must have a child "Panel", which is used unchecked. A nonzero x
// makes room for a second button: 280 wide buttons at -170 and 170 leave 60 between them.
ui::Button& Close(engine::GameObject& popup, const char* name = "CloseButton", const char* key = "Close",
                  float x = 0.f) {
    engine::GameObject& panel = *popup.FindChild("Panel");
    ui::Button& b = MenuKit::SmallButton(panel, name, key);
    ui::RectOf(b.gameObject()).Place({0.5f, 0.f}, {280.f, 80.f}, {x, 40.f});
    engine::Ptr<engine::GameObject> ref(&popup);
    b.onClick.AddListener([ref] {
        if (auto* p = ref.get()) p->SetActive(false);
    });
    return b;
}

// A row of icon buttons across a pop-up's panel between its title and its bottom controls.
engine::GameObject& PopupGrid(engine::GameObject& popup, float top, float bottom, float cell) {
    // The insets are measured from the pop-up's panel, so they depend on its size. The potion
    // pop-up of 1180 by 660 with 190 above and 150 below leaves 1060 by 320, room for seven
    // columns and two rows of cells 120 wide with gaps of 20.
    engine::GameObject& grid = ui::CreateUiObject(*popup.FindChild("Panel"), "Grid");
    ui::RectOf(grid).Stretch(60.f, bottom, 60.f, top);
    auto& layout = grid.AddComponent<ui::LayoutGroup>();
    layout.Kind = ui::LayoutKind::Grid;
    layout.CellSize = {cell, cell};
    layout.GridSpacing = {20.f, 20.f};
    layout.CenterChildren = true;
    return grid;
}

// An icon button: its face, the icon and the pieces each kind adds.
struct IconButton {
    // Plain pointers for wiring right after the build; the parent's hierarchy holds the objects.
    engine::GameObject* Root = nullptr;
    ui::Button* Tap = nullptr;
    ui::Image* Icon = nullptr;
};

// Returns the button without a listener, as each caller adds its own component and binds the tap
// to it. The icon is a Picture, so it does not take the click from the face, and the inset of 12
// keeps the face visible around it.
IconButton MakeIconButton(engine::GameObject& parent, std::string name, float size) {
    ui::Image& face = ui::CreateImage(parent, std::move(name), "ui.tile", StylePack::Color("Field"));
    ui::RectOf(face.gameObject()).SizeDelta = {size, size};
    ui::Button& tap = face.gameObject().AddComponent<ui::Button>();
    face.gameObject().AddComponent<PlaySoundButton>();
    ui::Image& icon = Picture(face.gameObject(), "Icon", "");
    ui::RectOf(icon.gameObject()).Stretch(12.f, 12.f, 12.f, 12.f);
    return {&face.gameObject(), &tap, &icon};
}

// Adds a small mark in a corner, hidden at first. The sign of the offset follows the anchor so
// that the mark is pushed inwards by 4: anchor {1, 1} gives {-4, -4} and {0, 0} gives {4, 4}.
engine::GameObject& Marker(engine::GameObject& parent, const char* name, const char* sprite, engine::Vector2 anchor) {
    ui::Image& m = Picture(parent, name, sprite);
    ui::RectOf(m.gameObject()).Place(anchor, {44.f, 44.f}, {anchor.x > 0.5f ? -4.f : 4.f, anchor.y > 0.5f ? -4.f : 4.f});
    m.gameObject().SetActive(false);
    return m.gameObject();
}

// --- the equipment tab -------------------------------------------------------------------------

struct SlotSwitch {
    // One entry of the strip that chooses which kind of equipment the list shows: the object's
    // name, the key of its caption and the item type it stands for.
    const char* Name;
    const char* Key;
    Item::ItemType Type;
};

// The order carries meaning. BuildSwitches pairs entry i with image i of its own list, and the
// click treats index 0 as the weapon switch, so a new or moved entry has to be matched there.
constexpr SlotSwitch kSwitches[] = {{"WeaponTab", "SlotWeapon", Item::ItemType::Weapon},
                                    {"RingTab", "SlotRing", Item::ItemType::Ring},
                                    {"NecklaceTab", "SlotNecklace", Item::ItemType::Necklace},
                                    {"BeltTab", "SlotBelt", Item::ItemType::Belt},
                                    {"BackTab", "SlotBack", Item::ItemType::Back}};

// Builds the strip and three cooperating parts: ManageEquipmentTabs for the highlight, an
// IndividualItemTab per switch for the list, and CurrentEquippedItems, which gets the picture of
// what is worn in each slot. The last one sits on the tab, the first on the strip's panel.
void BuildSwitches(engine::GameObject& tab, EquipRemoveWeapons& equip) {
    ui::Image& panel = ui::CreatePanel(tab, "ListSwitches");
    ui::RectOf(panel.gameObject()).Place({0.f, 1.f}, {620.f, 170.f}, {670.f, -10.f});
    auto& manage = panel.gameObject().AddComponent<ManageEquipmentTabs>();
    auto& icons = tab.AddComponent<CurrentEquippedItems>();
    // Addresses of the handles themselves, so the loop can fill a differently named field on each
    // turn. The order has to match kSwitches, or a worn ring would appear on another slot's
    // switch.
    engine::Ptr<ui::Image>* images[] = {&icons.WeaponImage, &icons.RingImage, &icons.NecklaceImage, &icons.BeltImage,
                                        &icons.BackImage};
    for (int i = 0; i < 5; ++i) {
        const SlotSwitch& s = kSwitches[i];
        ui::Image& face = ui::CreateImage(panel.gameObject(), s.Name, "ui.tile", StylePack::Color("Field"));
        engine::GameObject& root = face.gameObject();
        // The switches are 104 wide and start 120 apart from 16 on, so the fifth covers 496 to 600
        // and still fits the 620 wide panel.
        ui::RectOf(root).Place({0.f, 0.5f}, {104.f, 140.f}, {16.f + i * 120.f, 0.f});
        ui::Button& tap = root.AddComponent<ui::Button>();
        root.AddComponent<PlaySoundButton>();
        ui::Image& focus = Picture(root, "Focus", "ui.tile", StylePack::Color("Accent").WithAlpha(0.45f));
        focus.PreserveAspect = false;
        ui::RectOf(focus.gameObject()).Stretch();
        ui::Image& worn = Picture(root, "Worn", "");
        ui::RectOf(worn.gameObject()).Place({0.5f, 1.f}, {80.f, 80.f}, {0.f, -10.f});
        *images[i] = &worn;
        ui::Text& caption = MenuKit::Caption(root, "Caption", s.Key, "Caption");
        caption.BestFit = true;
        ui::RectOf(caption.gameObject()).Place({0.5f, 0.f}, {100.f, 40.f}, {0.f, 6.f});
        ItemTab look;
        look.TabIndex = i;
        look.TapButton = &tap;
        // Both fields get the same object because a switch has a single highlight, with no
        // separate one for its caption.
        look.FocusText = &focus.gameObject();
        look.FocusTab = &focus.gameObject();
        manage.Tabs.push_back(look);
        auto& list = root.AddComponent<IndividualItemTab>();
        list.TabItemType = s.Type;
        list.EquipRemoveWeapons = &equip;
        engine::Ptr<ManageEquipmentTabs> manageRef(&manage);
        engine::Ptr<IndividualItemTab> listRef(&list);
        // A tap does two things: it moves the highlight, then has the list refilled. Each part is
        // held by its own weak handle and checked separately. Index 0 takes its own method because
        // weapons come from a different table than the other items, as WeaponDbs and ItemDbs in
        // BuildEquipmentTab show.
        tap.onClick.AddListener([manageRef, listRef, i] {
            if (auto* m = manageRef.get()) m->ActiveTabSection(i);
            if (auto* l = listRef.get()) i == 0 ? l->SelectWeaponTab() : l->SelectThisTab();
        });
    }
    // Runs after the loop, when the five switches are in Tabs, so there is something to highlight.
    // Unlike a tap, it does not call the list's selection.
    manage.ActiveTabSection(0);
    equip.CurrentEquippedItems = &icons;
}

// Builds one stack button for each of the given number of potions up front, plus a button that
// takes the worn potion off. The buttons start hidden, and FillCurrentPotions holds them in the
// order they were made.
engine::GameObject& BuildPotionPopUp(EquipRemoveWeapons& equip, int potions) {
    engine::GameObject& popup = MenuKit::Popup("PotionsPopUp", "PotionsTitle", "PotionsMessage", {1180.f, 660.f});
    auto& filler = popup.AddComponent<FillCurrentPotions>();
    filler.EquipRemoveWeapons = &equip;
    // Squeezes the message into a strip 40 high: the panel is 660, with 120 kept above and 500
    // below. It ends at 160, before the grid starts at 190.
    ui::RectOf(*popup.FindChild("Panel/Message")).Stretch(48.f, 500.f, 48.f, 120.f);
    engine::GameObject& grid = PopupGrid(popup, 190.f, 150.f, 120.f);
    for (int i = 0; i < potions; ++i) {
        IconButton b = MakeIconButton(grid, "Stack" + std::to_string(i), 120.f);
        ui::Image& badge = Picture(*b.Root, "Badge", "ui.tile", StylePack::Color("Accent"));
        badge.PreserveAspect = false;
        ui::RectOf(badge.gameObject()).Place({1.f, 0.f}, {52.f, 44.f}, {-2.f, 2.f});
        // A child of the badge, so it disappears with the badge while that is hidden.
        ui::Text& count = Label(badge.gameObject(), "Count", "", "Number");
        count.color = StylePack::Color("Panel");
        ui::RectOf(count.gameObject()).Stretch();
        badge.gameObject().SetActive(false);
        auto& stack = b.Root->AddComponent<EquipPotionButton>();
        stack.ButtonSprite = b.Icon;
        stack.PotionCount = &count;
        stack.EquipRemoveWeapons = &equip;
        OnClick(*b.Tap, stack, &EquipPotionButton::EquipPotion);
        // Kept hidden here; showing a stack is left to the code that knows what the player owns.
        b.Root->SetActive(false);
        filler.EquipPotionButtons.emplace_back(&stack);
    }
    ui::Button& remove = MenuKit::SmallButton(*popup.FindChild("Panel"), "RemoveButton", "RemovePotion", InterfaceSounds::Back);
    ui::RectOf(remove.gameObject()).Place({0.5f, 0.f}, {280.f, 80.f}, {-170.f, 40.f});
    // The same component serves the remove button, but it gets no icon and no counter.
    // RemoveEquipPotion therefore has to work without ButtonSprite and PotionCount.
    auto& removeAction = remove.gameObject().AddComponent<EquipPotionButton>();
    removeAction.EquipRemoveWeapons = &equip;
    OnClick(remove, removeAction, &EquipPotionButton::RemoveEquipPotion);
    Close(popup, "CloseButton", "Close", 170.f);
    equip.PotionsPopUp = &popup;
    equip.PotionsRemoveButton = &remove.gameObject();
    return popup;
}

// The slot for the worn potion, below the item panel: that one ends 660 from the tab's top and
// this one covers 670 to 930.
void BuildPotionSlot(engine::GameObject& tab, EquipRemoveWeapons& equip) {
    ui::Image& panel = ui::CreatePanel(tab, "PotionSlot");
    ui::RectOf(panel.gameObject()).Place({1.f, 0.f}, {560.f, 260.f}, {-40.f, 20.f});
    ui::Text& title = MenuKit::Caption(panel.gameObject(), "Title", "PotionTitle", "Heading");
    title.Alignment = ui::TextAnchor::MiddleLeft;
    ui::RectOf(title.gameObject()).Place({0.f, 1.f}, {300.f, 56.f}, {30.f, -14.f});
    IconButton slot = MakeIconButton(panel.gameObject(), "PotionButton", 150.f);
    ui::RectOf(*slot.Root).Place({0.f, 0.f}, {150.f, 150.f}, {30.f, 24.f});
    ui::Text& hint = MenuKit::Caption(panel.gameObject(), "Hint", "PotionHint", "Caption");
    hint.color = StylePack::Color("MutedText");
    hint.Alignment = ui::TextAnchor::MiddleLeft;
    ui::RectOf(hint.gameObject()).Place({0.f, 0.f}, {320.f, 150.f}, {205.f, 24.f});
    // Gives the equipment component the slot's icon, so it can show the worn potion there; the tap
    // on the same slot opens the choice of potions.
    equip.PotionEquippedImage = slot.Icon;
    OnClick(*slot.Tap, equip, &EquipRemoveWeapons::ShowCurrentPotions);
}

}  // namespace

// Assembles the tab around one EquipRemoveWeapons component. The tables are set first, then each
// builder adds its part and passes the widgets to that component, and the pop-ups come last.
// Positions are fixed numbers on a tab of 1920 by 950, so resizing one panel usually means moving
// its neighbours.
EquipRemoveWeapons& BuildEquipmentTab(engine::GameObject& canvas) {
    const GameData& data = GameData::Current();
    const HeroDB& heroDb = data.HeroDB();
    // The list's cards are spawned by template name, so the names have to exist before the tab can
    // fill its list. A repeated call is harmless.
    RegisterCardTemplates();
    engine::GameObject& tab = TabRoot(canvas, "EquipmentTab");
    auto& equip = tab.AddComponent<EquipRemoveWeapons>();
    equip.HeroDb = &heroDb;
    equip.GemsDb = &heroDb.GemsDb;
    equip.PotionsDb = &data.PotionsDb();
    // Stores the addresses of the table's elements, here and for the items below. Reloading or
    // growing those tables while the tab lives would leave the pointers dangling.
    for (const WeaponDb& w : data.WeaponDbs()) equip.WeaponDbs.push_back(&w);
    for (const ItemDb& i : heroDb.ItemDbs) equip.ItemDbs.push_back(&i);

    ui::Text* counter = nullptr;
    // Has to come before the counter is handed over, since this call is what fills it.
    equip.HeroesToEquip = HeroesPanel<SelectedHeroToEquipButton>(tab, &counter);
    equip.OnTeamText = counter;
    HeroStatsInfo& hero = BuildHeroPanel(tab);
    // Stands on the tab's lower edge and reaches up to 290 from its top, just under the heroes
    // panel, which ends at 280.
    ui::RectOf(hero.gameObject()).Place({0.f, 0.f}, {600.f, 660.f}, {40.f, 0.f});
    equip.HeroStatsInfo = &hero;

    BuildSwitches(tab, equip);
    ui::Image& list = ui::CreatePanel(tab, "ListPanel");
    ui::RectOf(list.gameObject()).Place({0.f, 0.f}, {620.f, 760.f}, {670.f, 0.f});
    ui::ScrollRect& cards = ui::CreateScrollView(list.gameObject(), "Cards", ui::LayoutKind::Grid);
    ui::RectOf(cards.gameObject()).Stretch(20.f, 20.f, 20.f, 20.f);
    if (auto* l = cards.Content->gameObject().GetComponent<ui::LayoutGroup>()) {
        // The cell has the size BuildCardFace gives a card. Inside the 620 wide panel, the scroll
        // view's insets and the padding leave 572, which is exactly 3 * 180 + 2 * 16, so three
        // cards fit in a row and a slightly larger gap would drop one.
        l->CellSize = {180.f, 180.f};
        l->GridSpacing = {16.f, 16.f};
        l->Pad = {4.f, 4.f, 4.f, 4.f};
    }
    equip.ContentWeaponTransform = &cards.Content->gameObject();

    WeaponStatsInfo& item = BuildItemPanel(tab);
    ui::RectOf(item.gameObject()).Place({1.f, 1.f}, {560.f, 650.f}, {-40.f, -10.f});
    // The path depends on the names that Rows and StatRow give their objects; if either is
    // renamed, the lookup finds nothing and the price row stays visible.
    if (engine::GameObject* price = item.gameObject().FindChild("Stats/Price")) price->SetActive(false);  // nothing is sold here
    equip.WeaponStatsInfo = &item;
    BuildPotionSlot(tab, equip);

    engine::GameObject& level = MenuKit::Popup("NotEnoughLevelPopUp", "LevelTooLowTitle", "LevelTooLowMessage");
    Close(level);
    engine::GameObject& weapon = MenuKit::Popup("WeaponWornPopUp", "WornElsewhereTitle", "WeaponWornElsewhere");
    Close(weapon);
    engine::GameObject& accessory = MenuKit::Popup("ItemWornPopUp", "WornElsewhereTitle", "ItemWornElsewhere");
    // This pop-up offers a choice, unlike the weapon one above, which can just be closed: the
    // accessory can be taken from the hero who wears it. The two buttons sit at -170 and 170, so
    // Close gets an offset here.
    ui::Button& take = MenuKit::SmallButton(*accessory.FindChild("Panel"), "TakeOverButton", "TakeOver");
    ui::RectOf(take.gameObject()).Place({0.5f, 0.f}, {280.f, 80.f}, {-170.f, 40.f});
    OnClick(take, equip, &EquipRemoveWeapons::EquipOnHeroSelectedAndRemoveFromOtherHero);
    Close(accessory, "CloseButton", "Close", 170.f);
    equip.NotEnoughLevelRequirementPanel = &level;
    equip.WeaponEquippedOnOtherHero = &weapon;
    equip.ItemEquippedOnOtherHero = &accessory;
    // The number of buttons is fixed by the potion table at this moment; potions added to the
    // table later get no button from here.
    BuildPotionPopUp(equip, data.PotionsDb().Potions.Count());
    return equip;
}

// --- the skill tab -----------------------------------------------------------------------------

namespace {

// Makes a button for either row of the skill panel. The passive flag is the one difference in the
// setup; taps on both kinds go to the same SelectSkill, which can tell them apart by it.
ManagerSkillButton& SkillButton(engine::GameObject& parent, std::string name, HeroSkillStats& panel, bool passive) {
    IconButton b = MakeIconButton(parent, std::move(name), 130.f);
    engine::GameObject& check = Marker(*b.Root, "Check", "ui.check", {1.f, 1.f});
    auto& button = b.Root->AddComponent<ManagerSkillButton>();
    button.PassiveSkill = passive;
    button.SkillIcon = b.Icon;
    button.SkillCheckMark = &check;
    button._heroSkillStats = &panel;
    OnClick(*b.Tap, button, &ManagerSkillButton::SelectSkill);
    b.Root->SetActive(false);
    return button;
}

// Places a caption and, 50 below it, a row for the buttons; top counts downwards from the panel's
// upper edge. With top 130 the caption covers 130 to 174 and the row 180 to 320, which leaves 20
// before the next caption at 340.
engine::GameObject& SkillRow(engine::GameObject& parent, const char* name, const char* titleKey, float top) {
    ui::Text& title = MenuKit::Caption(parent, std::string(name) + "Title", titleKey, "Body");
    title.Alignment = ui::TextAnchor::MiddleLeft;
    title.color = StylePack::Color("MutedText");
    ui::RectOf(title.gameObject()).Place({0.f, 1.f}, {540.f, 44.f}, {40.f, -top});
    engine::GameObject& row = ui::CreateUiObject(parent, name);
    ui::RectOf(row).Place({0.f, 1.f}, {1140.f, 140.f}, {40.f, -top - 50.f});
    auto& layout = row.AddComponent<ui::LayoutGroup>();
    layout.Kind = ui::LayoutKind::Horizontal;
    layout.Spacing = 20.f;
    return row;
}

// Builds the right side of the skill tab: hero header, equipped and passive skills, the details of
// the chosen skill and the pop-up for swapping. The panel gets its manager here, while the manager
// gets the panel from BuildSkillTab once this returns, so neither should be used before both links
// are set.
HeroSkillStats& BuildSkillPanel(engine::GameObject& tab, SkillsManager& skills) {
    ui::Image& panel = ui::CreatePanel(tab, "SkillPanel");
    engine::GameObject& g = panel.gameObject();
    ui::RectOf(g).Place({1.f, 1.f}, {1220.f, 930.f}, {-40.f, -10.f});
    auto& stats = g.AddComponent<HeroSkillStats>();
    stats.SkillsManager = &skills;
    ui::Image& type = Picture(g, "HeroType", "");
    ui::RectOf(type.gameObject()).Place({0.f, 1.f}, {80.f, 80.f}, {40.f, -24.f});
    ui::Text& name = Label(g, "HeroName", "", "Heading", ui::TextAnchor::MiddleLeft);
    ui::RectOf(name.gameObject()).Place({0.f, 1.f}, {600.f, 56.f}, {140.f, -20.f});
    ui::Text& level = Label(g, "HeroLevel", "", "Body", ui::TextAnchor::MiddleLeft);
    level.color = StylePack::Color("Accent");
    ui::RectOf(level.gameObject()).Place({0.f, 1.f}, {300.f, 40.f}, {140.f, -72.f});
    ui::Text& hint = MenuKit::Caption(g, "SwapHint", "SwapHint", "Caption");
    hint.color = StylePack::Color("MutedText");
    hint.Alignment = ui::TextAnchor::MiddleRight;
    ui::RectOf(hint.gameObject()).Place({1.f, 1.f}, {520.f, 80.f}, {-40.f, -24.f});

    engine::GameObject& equipped = SkillRow(g, "Equipped", "EquippedSkills", 130.f);
    // Three buttons for equipped skills and, below, four for passive ones. The two lists are kept
    // apart in the component although the objects in both rows are named "Skill0" and so on; the
    // rows' names keep the paths distinct.
    for (int i = 0; i < 3; ++i) stats.ManagerSkillButtons.emplace_back(&SkillButton(equipped, "Skill" + std::to_string(i), stats, false));
    engine::GameObject& passives = SkillRow(g, "Passives", "PassiveSkills", 340.f);
    for (int i = 0; i < 4; ++i)
        stats.AllPassiveSkillsSkillButtons.emplace_back(&SkillButton(passives, "Skill" + std::to_string(i), stats, true));

    ui::Image& info = ui::CreateImage(g, "SkillInfo", "ui.tile", StylePack::Color("Field"));
    // Starts 560 from the panel's top, below the passive row, which ends at 530, and is 340 high.
    ui::RectOf(info.gameObject()).Stretch(40.f, 30.f, 40.f, 560.f);
    ui::Text& skillName = Label(info.gameObject(), "SkillName", "", "Heading", ui::TextAnchor::MiddleLeft);
    skillName.color = StylePack::Color("Accent");
    ui::RectOf(skillName.gameObject()).Place({0.f, 1.f}, {700.f, 60.f}, {30.f, -20.f});
    // The same label is handed over twice: through its translation component here and as a plain
    // text in SkillName below.
    stats.SkillNameTranslation = &Translate(skillName, "Empty");
    ui::Text& coolCaption = MenuKit::Caption(info.gameObject(), "CooldownCaption", "SkillCooldown", "Body");
    coolCaption.Alignment = ui::TextAnchor::MiddleRight;
    coolCaption.color = StylePack::Color("MutedText");
    // Its right edge is 110 from the border, while the number takes up the space from 24 to 104,
    // so the two do not touch.
    ui::RectOf(coolCaption.gameObject()).Place({1.f, 1.f}, {300.f, 60.f}, {-110.f, -20.f});
    ui::Text& cool = Label(info.gameObject(), "Cooldown", "", "Number", ui::TextAnchor::MiddleRight);
    ui::RectOf(cool.gameObject()).Place({1.f, 1.f}, {80.f, 60.f}, {-24.f, -20.f});
    ui::Text& description = Label(info.gameObject(), "Description", "", "Body", ui::TextAnchor::UpperLeft);
    ui::RectOf(description.gameObject()).Stretch(30.f, 20.f, 30.f, 96.f);
    stats.SkillInfoTranslation = &Translate(description, "Empty");

    stats.HeroName = &name;
    stats.HeroLevel = &level;
    stats.HeroTypeSprite = &type;
    stats.SkillName = &skillName;
    stats.SkillCooldown = &cool;

    engine::GameObject& swap = MenuKit::Popup("SkillSwapPopUp", "SwapTitle", "SwapMessage", {1180.f, 560.f});
    // Leaves the message a strip 60 high, from 100 to 160, above the grid that starts at 170.
    ui::RectOf(*swap.FindChild("Panel/Message")).Stretch(48.f, 400.f, 48.f, 100.f);
    engine::GameObject& grid = PopupGrid(swap, 170.f, 140.f, 120.f);
    // Eight entries are built up front and reused for whichever hero is shown. Nothing here adds
    // more, so a hero with more skills to offer would need this number raised and the pop-up's
    // size checked.
    for (int i = 0; i < 8; ++i) {
        IconButton b = MakeIconButton(grid, "Skill" + std::to_string(i), 120.f);
        auto& entry = b.Root->AddComponent<EquipUnlockedSkill>();
        entry.SkillIcon = b.Icon;
        entry.ButtonComponent = b.Tap;
        // The lock goes to the lower left and the check to the upper right, so both marks can show
        // on one skill without covering each other.
        entry.SkillLockedMark = &Marker(*b.Root, "Locked", "status/root", {0.f, 0.f});
        entry.SkillSelectedMark = &Marker(*b.Root, "Selected", "ui.check", {1.f, 1.f});
        entry.LockedColor = StylePack::Color("MutedText").WithAlpha(0.6f);
        entry._heroSkillStats = &stats;
        OnClick(*b.Tap, entry, &EquipUnlockedSkill::SelectSkill);
        b.Root->SetActive(false);
        stats.AllSkillsSkillButtons.emplace_back(&entry);
    }
    Close(swap);
    stats.SkillUnlockedPanel = &swap;
    return stats;
}

// Shared by the two slots and the pop-up's choices, and therefore returned without a listener: a
// slot opens the choice, a choice picks a skill. The index also differs in meaning, being the
// slot's number for the first and the position in the grid for the second.
ShortcutSkillButton& ShortcutButton(engine::GameObject& parent, std::string name, int index, SelectSkillToShortcut& owner,
                                    float size) {
    IconButton b = MakeIconButton(parent, std::move(name), size);
    auto& button = b.Root->AddComponent<ShortcutSkillButton>();
    button.Index = index;
    button.SkillIcon = b.Icon;
    button.SkillCheckMark = &Marker(*b.Root, "Check", "ui.check", {1.f, 1.f});
    button.SelectSkillToShortcut = &owner;
    // Hides the icon alone. The face stays visible, so an empty slot can still be seen and tapped.
    b.Icon->gameObject().SetActive(false);
    return button;
}

// Lays out the two shortcut slots with their clear buttons and the pop-up to pick from. Everything
// reports to the same SelectSkillToShortcut, which receives the slots and the choices as two lists
// in index order.
void BuildShortcuts(engine::GameObject& tab, SelectSkillToShortcut& shortcuts) {
    ui::Image& panel = ui::CreatePanel(tab, "Shortcuts");
    engine::GameObject& g = panel.gameObject();
    ui::RectOf(g).Place({0.f, 0.f}, {600.f, 650.f}, {40.f, 0.f});
    ui::Text& title = MenuKit::Caption(g, "Title", "ShortcutsTitle", "Heading");
    title.Alignment = ui::TextAnchor::MiddleLeft;
    ui::RectOf(title.gameObject()).Place({0.f, 1.f}, {540.f, 56.f}, {30.f, -20.f});
    ui::Text& hint = MenuKit::Caption(g, "Hint", "ShortcutsHint", "Caption");
    hint.color = StylePack::Color("MutedText");
    ui::RectOf(hint.gameObject()).Place({0.5f, 1.f}, {540.f, 110.f}, {0.f, -86.f});
    for (int i = 0; i < 2; ++i) {
        // Slot and clear button share the same x, so they stay centred on each other. At 130 from
        // the middle the 180 wide slots leave 80 between them and the 220 wide clear buttons 40.
        const float x = i == 0 ? -130.f : 130.f;
        ShortcutSkillButton& slot = ShortcutButton(g, "Slot" + std::to_string(i), i, shortcuts, 180.f);
        ui::RectOf(slot.gameObject()).Place({0.5f, 1.f}, {180.f, 180.f}, {x, -230.f});
        // ShortcutButton returns just its component, so the tap is looked up again; MakeIconButton
        // has put a Button on that object, which is why the result is dereferenced directly.
        ui::Button& tap = *slot.gameObject().GetComponent<ui::Button>();
        OnClick(tap, slot, &ShortcutSkillButton::ShowAllCurrentSkills);
        ui::Button& clear = MenuKit::SmallButton(g, "Clear" + std::to_string(i), "ClearShortcut", InterfaceSounds::Back);
        ui::RectOf(clear.gameObject()).Place({0.5f, 1.f}, {220.f, 70.f}, {x, -440.f});
        // Bound to the slot's component and not to one of its own, so clearing acts on the slot
        // above the button.
        OnClick(clear, slot, &ShortcutSkillButton::EmptySkillButton);
        shortcuts.SkillSelected.emplace_back(&slot);
    }
    engine::GameObject& pick = MenuKit::Popup("ShortcutPickPopUp", "PickTitle", "PickMessage", {900.f, 620.f});
    ui::RectOf(*pick.FindChild("Panel/Message")).Stretch(48.f, 440.f, 48.f, 130.f);
    engine::GameObject& grid = PopupGrid(pick, 200.f, 140.f, 120.f);
    // Nine choices fit the pop-up: of 900 by 620 the grid gets 780 by 280, which holds five
    // columns and two rows of 120 with gaps of 20.
    for (int i = 0; i < 9; ++i) {
        ShortcutSkillButton& b = ShortcutButton(grid, "Pick" + std::to_string(i), i, shortcuts, 120.f);
        OnClick(*b.gameObject().GetComponent<ui::Button>(), b, &ShortcutSkillButton::SelectThisSkill);
        // Here the whole button is hidden, not just the icon as in an empty slot, so an unfilled
        // choice leaves nothing to tap.
        b.gameObject().SetActive(false);
        shortcuts.SkillsToSelectButtons.emplace_back(&b);
    }
    Close(pick);
    shortcuts.SkillsPanelPopUp = &pick;
}

}  // namespace

// Puts both components on one tab object: SkillsManager for the heroes and their skills,
// SelectSkillToShortcut for the shortcuts. The returned pointers are plain and belong to that tab;
// AddToMainMenu passes them on to ManageTavernMenu.
SkillTabParts BuildSkillTab(engine::GameObject& canvas) {
    const HeroDB& heroDb = GameData::Current().HeroDB();
    engine::GameObject& tab = TabRoot(canvas, "SkillTab");
    auto& skills = tab.AddComponent<SkillsManager>();
    auto& shortcuts = tab.AddComponent<SelectSkillToShortcut>();
    skills.HeroDb = &heroDb;
    shortcuts.HeroDb = &heroDb;
    ui::Text* counter = nullptr;
    // Fills the counter as it builds the buttons, so it has to run before the counter is handed
    // over.
    skills.HeroesToManageSkillsButtons = HeroesPanel<SelectedHeroManageSkillsButton>(tab, &counter);
    skills.OnTeamText = counter;
    // Closes the loop with the panel, which already received this manager while it was being
    // built.
    skills.HeroSkillStats = &BuildSkillPanel(tab, skills);
    BuildShortcuts(tab, shortcuts);
    return {&skills, &shortcuts};
}

}  // namespace TavernScreen
