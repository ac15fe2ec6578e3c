/*
 * Builds the forge scene in code and hands its parts to a ForgeController. Build makes the canvas,
 * an inactive controller object and the tab strip, then passes the controller through ItemColumn,
 * UpgradeView, GemView and BuildPopups, which create widgets, store pointers to them in its fields
 * and connect clicks to its methods. The order counts: BuildPopups uses the merge button that
 * GemView stores, and the controller is activated after the last field is filled. Merging runs
 * through a separate ForgeGems component on its own pop-up. AddToMainMenu adds the button that
 * leads here.
 */
#include "game/heroes/ForgeScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/data/records/TranslatedText.h"
#include "game/data/tables/GameData.h"
#include "game/frontend/FrontendScenes.h"
#include "game/frontend/LobbyPanels.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/SceneSwitching.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"
#include "game/heroes/Forge.h"
#include "game/heroes/ForgeGems.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/ItemCards.h"
#include "game/heroes/TabStrip.h"
#include "game/heroes/TavernKit.h"
#include "game/heroes/TavernScreen.h"

namespace ui = engine::ui;
using engine::Ptr;
using TavernKit::OnClick;
using TavernKit::OneLine;
using TavernKit::Picture;

namespace ForgeScreen {
namespace {

// Turns the raycast target off on top of what TavernKit::Label makes, so a label lying on a tile
// or button does not catch the tap meant for the control under it.
ui::Text& Label(engine::GameObject& parent, std::string name, std::string text, std::string_view role,
                ui::TextAnchor align = ui::TextAnchor::MiddleCenter) {
    ui::Text& t = TavernKit::Label(parent, std::move(name), std::move(text), role, align);
    t.RaycastTarget = false;
    return t;
}

// A translated caption that keeps to one line and lets the pointer through.
ui::Text& Caption(engine::GameObject& parent, const char* name, const char* key, std::string_view role,
                  ui::TextAnchor align = ui::TextAnchor::MiddleCenter) {
    ui::Text& t = MenuKit::Caption(parent, name, key, role);
    t.Alignment = align;
    t.RaycastTarget = false;
    t.Wrap = false;
    // Goes with Wrap being off: a long translation cannot break into a second line, so it is
    // shrunk to the rectangle the caller gives it.
    t.BestFit = true;
    return t;
}

// The title keeps 30 units free on both sides, so a 480 wide panel gets a 420 wide title. It
// starts 12 below the top edge and is 56 high, so content under it has to start below 68, as the
// top inset of 84 in UpgradeView does.
ui::Text& PanelTitle(engine::GameObject& panel, const char* key, float width) {
    ui::Text& title = Caption(panel, "Title", key, "Heading", ui::TextAnchor::MiddleLeft);
    title.color = StylePack::Color("Accent");
    ui::RectOf(title.gameObject()).Place({0.f, 1.f}, {width - 60.f, 56.f}, {30.f, -12.f});
    return title;
}

// Places from the parent's top left corner, so y is negative going down. On the canvas, Stock
// spans x 40 to 740, the middle column 760 to 1240 and the right one 1260 to 1880, with gaps of
// 20, and the lowest panels end at y -1040. Resizing one panel means moving its neighbours by
// hand.
engine::GameObject& Panel(engine::GameObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at) {
    ui::Image& panel = ui::CreatePanel(parent, name);
    ui::RectOf(panel.gameObject()).Place({0.f, 1.f}, size, at);
    return panel.gameObject();
}


void Hide(const Ptr<engine::GameObject>& g) {
    if (auto* o = g.get()) o->SetActive(false);
}

// Needs a pop-up with a child named "Panel", which is dereferenced directly. `x` is the offset
// from the panel's bottom centre: 170 beside a second button at -170, 0 where Close stands alone.
ui::Button& CloseButton(engine::GameObject& popup, float x) {
    ui::Button& close = MenuKit::SmallButton(*popup.FindChild("Panel"), "CloseButton", "Close", InterfaceSounds::Back);
    ui::RectOf(close.gameObject()).Place({0.5f, 0.f}, {260.f, 84.f}, {x, 36.f});
    // The listener keeps its own Ptr instead of the `popup` reference, and Hide tests it at the
    // click, so an empty Ptr makes the click do nothing.
    Ptr<engine::GameObject> ref(&popup);
    close.onClick.AddListener([ref] { Hide(ref); });
    return close;
}

ui::ScrollRect& CardGrid(engine::GameObject& parent, const char* name) {
    ui::ScrollRect& list = ui::CreateScrollView(parent, name, ui::LayoutKind::Grid);
    // In Stock the grid is 700 - 2 * 10 = 680 wide, 656 inside the padding. That holds four cells
    // (4 * 144 + 3 * 14 = 618) but not five (776).
    if (auto* l = list.Content->gameObject().GetComponent<ui::LayoutGroup>()) {
        l->CellSize = {144.f, 144.f};
        l->GridSpacing = {14.f, 14.f};
        l->Pad = {12.f, 12.f, 12.f, 12.f};
    }
    return list;
}

// A row of lit and unlit stars over a slider, with a number under each.
void Steps(engine::GameObject& parent, StepsBar& bar, const std::vector<std::string>& numbers, float width, float y) {
    // Created before the stars so that they lie over it. It is a gauge and takes no input;
    // StepsBar::Light sets its value.
    ui::Slider& slider = ui::CreateSlider(parent, "BarSlider");
    slider.ShowHandle = false;
    slider.SetInteractable(false);
    slider.FillColor = StylePack::Color("Accent");
    // The offset of 28 centres the 16 high slider on the 72 high stars: with y = -100 it covers
    // -128 to -144 and a star covers -100 to -172, both centred on -136.
    ui::RectOf(slider.gameObject()).Place({0.5f, 1.f}, {width, 16.f}, {0.f, y - 28.f});
    bar.BarSlider = &slider;
    // Needs at least two numbers, since there is one gap fewer than there are stars. A width of
    // 330 with four numbers gives a gap of 110 and stars at -165, -55, 55 and 165, so the outer
    // ones sit on the slider's ends.
    const float gap = width / static_cast<float>(numbers.size() - 1);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const float x = -width / 2.f + gap * static_cast<float>(i);
        ui::Image& star = Picture(parent, "Step" + std::to_string(i), "star/empty");
        ui::RectOf(star.gameObject()).Place({0.5f, 1.f}, {72.f, 72.f}, {x, y});
        ui::Text& number = Label(parent, "StepNumber" + std::to_string(i), numbers[i], "Number");
        ui::RectOf(number.gameObject()).Place({0.5f, 1.f}, {90.f, 44.f}, {x, y - 78.f});
        // Star and number go in at the same index, because Light compares the index with `lit` in
        // both lists. The lists are appended to, so a bar should be passed here once.
        bar.StepsImages.emplace_back(&star);
        bar.StepsNumbers.emplace_back(&number);
    }
    bar.ActiveSprite = "star/full";
    bar.InactiveSprite = "star/empty";
    bar.ActiveColor = StylePack::Color("Accent");
    bar.InactiveActiveColor = StylePack::Color("MutedText");
}

// One socket or merge slot: a framed tile, the gem's icon when it holds one.
template <class Slot>
Slot& SocketTile(engine::GameObject& parent, const std::string& name, int number, engine::Vector2 at, float size) {
    // Slot has to offer SlotNumber, GemImage, GemButton and SelectSlot. The link to its owner is
    // left to the caller, because GemSlot points to a ForgeController and GemSlotToForge to a
    // ForgeGems.
    ui::Image& face = ui::CreateImage(parent, name, "ui.gemTile", StylePack::Color("Field"));
    ui::RectOf(face.gameObject()).Place({0.5f, 1.f}, {size, size}, at);
    ui::Button& tap = face.gameObject().AddComponent<ui::Button>();
    face.gameObject().AddComponent<PlaySoundButton>();
    ui::Image& gem = Picture(face.gameObject(), "GemImage", "");
    ui::RectOf(gem.gameObject()).Stretch(14.f, 14.f, 14.f, 14.f);
    // Hidden while there is no gem to draw. SocketFace::AddGem sets the sprite before showing the
    // image, and Free hides it again.
    gem.gameObject().SetActive(false);
    Slot& slot = face.gameObject().AddComponent<Slot>();
    slot.SlotNumber = number;
    slot.GemImage = &gem;
    slot.GemButton = &tap;
    OnClick(tap, slot, &Slot::SelectSlot);
    return slot;
}

// A pop-up listing gem cards to choose from, with its add control and Close.
template <class Picker>
Picker& PickerPopup(const char* name, const char* titleKey, const char* infoKey, const char* addKey) {
    engine::GameObject& popup = MenuKit::Popup(name, titleKey, infoKey, {1180.f, 720.f});
    engine::GameObject& panel = *popup.FindChild("Panel");
    ui::RectOf(*panel.FindChild("Message")).Place({0.5f, 1.f}, {1080.f, 56.f}, {0.f, -130.f});
    panel.FindChild("Message")->GetComponent<ui::Text>()->color = StylePack::Color("MutedText");
    ui::ScrollRect& grid = CardGrid(panel, "Cards");
    // The insets clear the fixed parts: the buttons reach 36 + 84 = 120 from the bottom, under the
    // 150 left there, and the message ends 130 + 56 = 186 from the top, above the 200 left there.
    ui::RectOf(grid.gameObject()).Stretch(60.f, 150.f, 60.f, 200.f);
    ui::Button& add = MenuKit::Button(panel, "AddGemButton", addKey);
    ui::RectOf(add.gameObject()).Place({0.5f, 0.f}, {300.f, 84.f}, {-170.f, 36.f});
    OneLine(add);
    CloseButton(popup, 170.f);
    Picker& picker = popup.AddComponent<Picker>();
    // This is the translator on the pop-up's title. GemPicker::Select writes the chosen gem's key
    // through such a pointer, so `titleKey` is the heading just until a card is selected.
    picker.GemName = panel.FindChild("Title")->GetComponent<SetTranslationAtStart>();
    picker.ContentTransform = &grid.Content->gameObject();
    picker.AddGemButton = &add;
    OnClick(add, picker, &Picker::AddGem);
    return picker;
}

// A pop-up showing one gem: its icon, its properties and its five stats.
template <class View>
View& GemPopup(const char* name, const char* infoKey) {
    engine::GameObject& popup = MenuKit::Popup(name, "Empty", infoKey, {1240.f, 760.f});
    engine::GameObject& panel = *popup.FindChild("Panel");
    ui::RectOf(*panel.FindChild("Message")).Place({0.5f, 1.f}, {1140.f, 56.f}, {0.f, -130.f});
    panel.FindChild("Message")->GetComponent<ui::Text>()->color = StylePack::Color("MutedText");
    ui::Image& icon = Picture(panel, "GemIcon", "");
    ui::RectOf(icon.gameObject()).Place({0.f, 1.f}, {160.f, 160.f}, {60.f, -210.f});
    ui::Text& properties = Label(panel, "GemProperties", "", "Body", ui::TextAnchor::UpperLeft);
    ui::RectOf(properties.gameObject()).Place({0.f, 1.f}, {420.f, 330.f}, {60.f, -390.f});
    WeaponStatsInfo& stats = TavernScreen::BuildItemPanel(panel);
    ui::RectOf(stats.gameObject()).Place({1.f, 1.f}, {560.f, 440.f}, {-50.f, -200.f});
    // Rows that a gem has no use for are hidden and not destroyed, so pointers to them held
    // elsewhere stay valid. A panel lacking one of these rows is accepted.
    for (const char* row : {"Stats/Price", "Stats/Sockets"})
        if (engine::GameObject* r = stats.gameObject().FindChild(row)) r->SetActive(false);
    if (engine::GameObject* itemName = stats.gameObject().FindChild("ItemName")) itemName->SetActive(false);
    // The pop-up's title carries the gem's name, so the item panel's own name is hidden above and
    // the rows may reach up to 24 units from the top.
    ui::RectOf(*stats.gameObject().FindChild("Stats")).Stretch(40.f, 24.f, 40.f, 24.f);
    View& view = popup.AddComponent<View>();
    view.GemName = panel.FindChild("Title")->GetComponent<SetTranslationAtStart>();
    view.GemProperties = &properties;
    view.GemIcon = &icon;
    // The panel to show is the pop-up itself: GemInfoView::SetupGemInfo switches InfoPanel on
    // after filling the name, properties and icon, which opens the whole window.
    view.InfoPanel = &popup;
    view.GemStats = &stats;
    return view;
}

// Built directly on the canvas and not inside UpgradePanel or GemsPanel, so switching between
// those two views leaves this column in place.
void ItemColumn(engine::GameObject& canvas, ForgeController& forge) {
    WeaponStatsInfo& item = TavernScreen::BuildItemPanel(canvas);
    ui::RectOf(item.gameObject()).Place({0.f, 1.f}, {480.f, 560.f}, {760.f, -160.f});
    for (const char* row : {"Stats/Price", "Stats/Sockets"})
        if (engine::GameObject* r = item.gameObject().FindChild(row)) r->SetActive(false);
    engine::GameObject& rows = *item.gameObject().FindChild("Stats");
    // Added before the loop below, so that this row's caption is also kept to one line and gets
    // the right inset of 120 that leaves space for the number.
    forge.QuantityOnInventory = &TavernScreen::StatRow(rows, "Owned", "Owned", nullptr);
    // The captions keep to one line beside the numbers, in every language.
    for (engine::GameObject* row : rows.Children())
        if (engine::GameObject* name = row->FindChild("Name"))
            if (auto* t = name->GetComponent<ui::Text>()) {
                t->Wrap = false;
                t->BestFit = true;
                ui::RectOf(*name).Stretch(0.f, 0.f, 120.f, 0.f);
            }
    if (engine::GameObject* name = item.gameObject().FindChild("ItemName")) {
        ui::RectOf(*name).Place({0.5f, 1.f}, {440.f, 64.f}, {0.f, -30.f});
        name->GetComponent<ui::Text>()->Wrap = false;
    }
    forge.WeaponStatsInfo = &item;
}

void UpgradeView(engine::GameObject& canvas, ForgeController& forge, const GemsDb& gems) {
    engine::GameObject& view = ui::CreateUiObject(canvas, "UpgradePanel");
    ui::RectOf(view).Stretch();
    auto& info = view.AddComponent<UpgradeWeaponInfo>();
    // Kept as a pointer, not a copy. The table comes from GameData::Current() and has to outlive
    // the screen.
    info.GemsDb = &gems;

    engine::GameObject& steps = Panel(view, "Steps", {480.f, 300.f}, {760.f, -740.f});
    PanelTitle(steps, "ForgeLevel", 480.f);
    // UpgradeWeaponInfo serves as the StepsBar here. Light counts stars, not the numbers under
    // them: a `lit` of 3 lights the stars over 0, 1 and 2.
    Steps(steps, info, {"0", "1", "2", "3"}, 330.f, -100.f);

    engine::GameObject& gains = Panel(view, "Gains", {620.f, 400.f}, {1260.f, -160.f});
    PanelTitle(gains, "ForgeNextLevel", 620.f);
    engine::GameObject& rows = ui::CreateUiObject(gains, "Stats");
    ui::RectOf(rows).Stretch(40.f, 24.f, 40.f, 84.f);
    auto& layout = rows.AddComponent<ui::LayoutGroup>();
    layout.Spacing = 4.f;
    layout.ControlChildWidth = true;
    const std::pair<const char*, const char*> stats[] = {{"Life", "StatLife"},
                                                         {"Attack", "StatAttack"},
                                                         {"MagicAttack", "StatMagicAttack"},
                                                         {"Def", "StatDefense"},
                                                         {"MagicDef", "StatMagicDefense"}};
    // The row order fixes the meaning of the indexes: PlusText[0] is life and PlusText[4] magic
    // defence, the same order in which SetupGemInfo takes its stats. The count has to match both
    // `stats` and PlusText.
    for (std::size_t i = 0; i < 5; ++i) {
        ui::Text& plus = TavernScreen::StatRow(rows, stats[i].first, stats[i].second, nullptr);
        plus.color = StylePack::Color("Good");
        plus.SetText("");
        forge.PlusText[i] = &plus;
    }

    engine::GameObject& sockets = Panel(view, "Sockets", {620.f, 300.f}, {1260.f, -580.f});
    PanelTitle(sockets, "ForgeSockets", 620.f);
    for (int i = 0; i < 2; ++i) {
        // The tiles stand at x -220 and -70, so the second one ends at -5, and the add button
        // starts at 30 from the centre. A third tile at 80 would run into that button.
        GemSlot& slot = SocketTile<GemSlot>(sockets, "GemSlot" + std::to_string(i), i, {-220.f + 150.f * i, -84.f}, 130.f);
        slot.ForgeController = &forge;
        info.GemSlots.emplace_back(&slot);
    }
    ui::Button& add = MenuKit::Button(sockets, "AddGemButton", "ForgeAddGem");
    ui::RectOf(add.gameObject()).Place({1.f, 1.f}, {250.f, 90.f}, {-30.f, -104.f});
    OneLine(add);
    ui::Text& rule = Caption(sockets, "SocketRule", "ForgeSocketRule", "Caption");
    rule.color = StylePack::Color("MutedText");
    ui::RectOf(rule.gameObject()).Place({0.5f, 0.f}, {570.f, 56.f}, {0.f, 14.f});

    engine::GameObject& upgrade = Panel(view, "UpgradeRow", {620.f, 140.f}, {1260.f, -900.f});
    // The note covers the same row as the upgrade button and its price, so they would overlap if
    // shown together. The controller receives both, as TopLevelNote and UpgradeButton.
    ui::Text& top = Caption(upgrade, "TopLevel", "MaxLevelReached", "Body");
    top.color = StylePack::Color("MutedText");
    ui::RectOf(top.gameObject()).Stretch(30.f, 0.f, 30.f, 0.f);
    ui::Button& raise = MenuKit::Button(upgrade, "UpgradeButton", "ForgeUpgrade");
    ui::RectOf(raise.gameObject()).Place({1.f, 0.5f}, {280.f, 90.f}, {-30.f, 0.f});
    OneLine(raise);
    // The price stands beside its button and hides with it.
    engine::GameObject& priceRow = ui::CreateUiObject(raise.gameObject(), "PriceRow");
    // As a child of the button the row is placed wholly to its left: in the 620 wide panel the
    // button spans x 310 to 590 and the price 10 to 310. A wider button would push the price out
    // of the panel.
    ui::RectOf(priceRow).Place({0.f, 0.5f}, {300.f, 110.f}, {-300.f, 0.f});
    ui::Image& coin = Picture(priceRow, "Icon", "currency/coin");
    ui::RectOf(coin.gameObject()).Place({0.f, 0.5f}, {54.f, 54.f}, {40.f, 0.f});
    ui::Text& price = Label(priceRow, "UpgradePrice", "", "Heading", ui::TextAnchor::MiddleLeft);
    ui::RectOf(price.gameObject()).Stretch(110.f, 0.f, 0.f, 0.f);

    forge.UpgradePanel = &view;
    forge.UpgradeWeaponInfo = &info;
    forge.AddGemButton = &add;
    forge.UpgradeButton = &raise;
    forge.UpgradePrice = &price;
    forge.TopLevelNote = &top.gameObject();
    OnClick(add, forge, &ForgeController::ShowAddGemsPanel);
    OnClick(raise, forge, &ForgeController::TryUpgradeItemSelected);
}

// Covers the same area as UpgradeView, with Properties in the right column and MergeEntry exactly
// where Steps stands. It therefore starts inactive, while UpgradePanel stays on.
void GemView(engine::GameObject& canvas, ForgeController& forge) {
    engine::GameObject& view = ui::CreateUiObject(canvas, "GemsPanel");
    ui::RectOf(view).Stretch();
    engine::GameObject& properties = Panel(view, "Properties", {1120.f - 500.f, 880.f}, {1260.f, -160.f});
    PanelTitle(properties, "ForgeGemProperties", 620.f);
    ui::Text& text = Label(properties, "GemsDescription", "", "Body", ui::TextAnchor::UpperLeft);
    ui::RectOf(text.gameObject()).Stretch(40.f, 40.f, 40.f, 90.f);
    engine::GameObject& merge = Panel(view, "MergeEntry", {480.f, 300.f}, {760.f, -740.f});
    PanelTitle(merge, "ForgeMergeTitle", 480.f);
    // Calls MenuKit::Caption and not the local Caption, which would switch wrapping off; this text
    // gets 90 units of height to run over more than one line.
    ui::Text& info = MenuKit::Caption(merge, "Info", "ForgeMergeInfo", "Caption");
    info.color = StylePack::Color("MutedText");
    info.RaycastTarget = false;
    ui::RectOf(info.gameObject()).Place({0.5f, 1.f}, {420.f, 90.f}, {0.f, -76.f});
    ui::Button& open = MenuKit::Button(merge, "ForgeGemButton", "ForgeMergeGems");
    ui::RectOf(open.gameObject()).Place({0.5f, 0.f}, {300.f, 90.f}, {0.f, 30.f});
    OneLine(open);
    // Starts hidden, and has no click action yet: BuildPopups connects it once the merge pop-up
    // exists.
    open.gameObject().SetActive(false);
    view.SetActive(false);
    forge.GemsPanel = &view;
    forge.GemsDescription = &text;
    forge.ForgeGemButton = &open;
}

ForgeGems& MergePopup(ForgeController& forge, const GemsDb& gems) {
    engine::GameObject& popup = MenuKit::Popup("ForgeGemsPanel", "ForgeMergeTitle", "ForgeMergeRule", {1500.f, 900.f});
    engine::GameObject& panel = *popup.FindChild("Panel");
    ui::RectOf(*panel.FindChild("Message")).Place({0.5f, 1.f}, {1400.f, 56.f}, {0.f, -130.f});
    panel.FindChild("Message")->GetComponent<ui::Text>()->color = StylePack::Color("MutedText");
    auto& merge = popup.AddComponent<ForgeGems>();
    merge.GemsDb = &gems;
    merge.ForgeController = &forge;
    // Slots, add and reset buttons share the centre line y -280 despite their different heights:
    // 210 + 70, 235 + 45 and 245 + 35. A change of height needs a matching change of y.
    for (int i = 0; i < 4; ++i) {
        GemSlotToForge& slot =
            SocketTile<GemSlotToForge>(panel, "GemSlot" + std::to_string(i), i, {-420.f + 160.f * i, -210.f}, 140.f);
        slot.ForgeController = &merge;
        merge.GemSlotToForges.emplace_back(&slot);
    }
    ui::Button& add = MenuKit::Button(panel, "AddGemButton", "ForgeAddToMerge");
    ui::RectOf(add.gameObject()).Place({0.5f, 1.f}, {240.f, 90.f}, {330.f, -235.f});
    OneLine(add);
    ui::Button& reset = MenuKit::SmallButton(panel, "ResetButton", "ForgeReset", InterfaceSounds::Back);
    ui::RectOf(reset.gameObject()).Place({0.5f, 1.f}, {180.f, 70.f}, {580.f, -245.f});
    OneLine(reset);

    engine::GameObject& power = ui::CreateUiObject(panel, "NewGemForgeInfo");
    ui::RectOf(power).Place({0.5f, 1.f}, {900.f, 250.f}, {-220.f, -400.f});
    auto& bar = power.AddComponent<NewGemForgeInfo>();
    Caption(power, "Title", "ForgePower", "Body").color = StylePack::Color("MutedText");
    ui::RectOf(*power.FindChild("Title")).Place({0.5f, 1.f}, {800.f, 50.f}, {0.f, 0.f});
    // The stars are spaced evenly, 220 apart, and not by value. 4, 8 and 12 stand at one third,
    // two thirds and the end of the slider, which equals their share of 12, but 3 stands at the
    // very start and not at a quarter.
    Steps(power, bar, {"3", "4", "8", "12"}, 660.f, -60.f);
    const char* rarities[] = {"RarityCommon", "RarityRare", "RarityEpic", "RarityLegendary"};
    const char* colours[] = {"Common", "Rare", "Epic", "Legendary"};
    // Repeats the star positions that Steps works out from its width: 660 / 3 = 220, starting at
    // -330, so a rarity stands under its star. A new width or step count above has to be carried
    // over here, along with both arrays, which are read by the same index.
    for (int i = 0; i < 4; ++i) {
        ui::Text& r = Caption(power, ("Rarity" + std::to_string(i)).c_str(), rarities[i], "Caption");
        r.color = StylePack::Color(colours[i]);
        ui::RectOf(r.gameObject()).Place({0.5f, 1.f}, {200.f, 40.f}, {-330.f + 220.f * i, -184.f});
    }

    engine::GameObject& result = ui::CreateUiObject(panel, "Result");
    ui::RectOf(result).Place({0.5f, 1.f}, {360.f, 250.f}, {510.f, -400.f});
    ui::Text& resultTitle = Caption(result, "Title", "ForgeResult", "Body");
    resultTitle.color = StylePack::Color("MutedText");
    ui::RectOf(resultTitle.gameObject()).Place({0.5f, 1.f}, {340.f, 50.f}, {0.f, 0.f});
    ui::Image& frame = ui::CreateImage(result, "Frame", "ui.gemTile", StylePack::Color("Field"));
    // The result tile is for display and has no button, unlike the tiles from SocketTile, so it
    // lets the pointer through.
    frame.RaycastTarget = false;
    ui::RectOf(frame.gameObject()).Place({0.5f, 1.f}, {150.f, 150.f}, {0.f, -60.f});
    ui::Image& end = Picture(frame.gameObject(), "EndGemImage", "");
    ui::RectOf(end.gameObject()).Stretch(16.f, 16.f, 16.f, 16.f);

    engine::GameObject& priceRow = ui::CreateUiObject(panel, "PriceRow");
    ui::RectOf(priceRow).Place({0.5f, 0.f}, {300.f, 70.f}, {-420.f, 70.f});
    ui::Image& coin = Picture(priceRow, "Icon", "currency/coin");
    ui::RectOf(coin.gameObject()).Place({0.f, 0.5f}, {54.f, 54.f}, {20.f, 0.f});
    ui::Text& price = Label(priceRow, "ForgePriceText", "0", "Heading", ui::TextAnchor::MiddleLeft);
    ui::RectOf(price.gameObject()).Stretch(90.f, 0.f, 0.f, 0.f);
    ui::Button& create = MenuKit::Button(panel, "CreatedNewGemButton", "ForgeCreate");
    ui::RectOf(create.gameObject()).Place({0.5f, 0.f}, {300.f, 90.f}, {-100.f, 60.f});
    create.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Good");
    OneLine(create);
    CloseButton(popup, 0.f);
    // CloseButton puts Close at the bottom centre, where it would overlap Create, so it is moved
    // to the right. The y of 63 centres it at 63 + 42 = 105, level with the price row (70 + 35)
    // and Create (60 + 45).
    ui::RectOf(*panel.FindChild("CloseButton")).Place({0.5f, 0.f}, {260.f, 84.f}, {480.f, 63.f});

    merge.ForgePriceText = &price;
    merge.CreatedNewGemButton = &create;
    merge.EndGemImage = &end;
    merge.GemTypeImage = {"icon/gem/quartz", "icon/gem/sapphire", "icon/gem/amethyst", "icon/gem/topaz"};
    merge.ResetButton = &reset.gameObject();
    merge.NewGemForgeInfo = &bar;
    OnClick(add, merge, &ForgeGems::ShowAddGemsPanel);
    OnClick(reset, merge, &ForgeGems::ResetForge);
    OnClick(create, merge, &ForgeGems::ForgeNewGem);
    return merge;
}

// Has to run after GemView, which stores ForgeGemButton. With that Ptr still empty the test below
// skips the listener, and the button would later open nothing.
void BuildPopups(ForgeController& forge, const GemsDb& gems) {
    ForgeGems& merge = MergePopup(forge, gems);
    if (auto* open = forge.ForgeGemButton.get())
        open->onClick.AddListener([ref = Ptr<engine::GameObject>(&merge.gameObject())] {
            if (auto* panel = ref.get()) panel->SetActive(true);
        });
    // Two pickers come from the same template, one tied to the merge and one to the controller.
    // The links go both ways, picker to owner and owner to picker, and both halves have to be set
    // before the controller is activated.
    auto& toMerge = PickerPopup<AddGemPanelToForge>("AddGemPanelToForge", "ForgeChooseGem", "ForgeChooseAnyGem",
                                                    "ForgeAddToMerge");
    toMerge.ForgeGemController = &merge;
    merge.AddGemPanelToForge = &toMerge;
    auto& toSocket = PickerPopup<AddGemPanel>("AddGemPanel", "ForgeChooseGem", "ForgeChooseFittingGem", "ForgeSocketGem");
    toSocket.ForgeController = &forge;
    forge.AddGemPanel = &toSocket;

    auto& remove = GemPopup<RemoveGem>("RemoveGem", "ForgeRemoveWarning");
    remove.ForgeController = &forge;
    engine::GameObject& removePanel = *remove.gameObject().FindChild("Panel");
    // GemPopup adds no buttons, so the caller does. Remove and Close take the offsets -170 and 170
    // that PickerPopup also uses.
    ui::Button& out = MenuKit::Button(removePanel, "RemoveGemButton", "ForgeRemoveGem");
    ui::RectOf(out.gameObject()).Place({0.5f, 0.f}, {300.f, 84.f}, {-170.f, 36.f});
    out.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Bad");
    OneLine(out);
    OnClick(out, remove, &RemoveGem::TryToRemoveGem);
    CloseButton(remove.gameObject(), 170.f);
    forge.RemoveGem = &remove;

    auto& made = GemPopup<GemInfoPanel>("GemInfoPanel", "ForgeNewGem");
    CloseButton(made.gameObject(), 0.f);
    // This panel is handed to the merge, while the removal and coin pop-ups go to the controller.
    merge.GemInfoPanel = &made;

    engine::GameObject& coins = MenuKit::Popup("DontHaveCoinsInfo", "NotEnoughCoinsTitle", "NotEnoughCoins");
    CloseButton(coins, 0.f);
    forge.DontHaveCoinsInfo = &coins;
}

}  // namespace

void Build(engine::Scene& scene) {
    // Comes first because the helpers below look up colours by name. The card templates follow
    // before a list can be filled, since GemPicker::NewCard instantiates its cards by template
    // name.
    StylePack::EnsureLoaded();
    TavernScreen::RegisterCardTemplates();
    const GameData& data = GameData::Current();
    engine::GameObject& canvas = ui::CreateCanvas("Forge");
    // Must stay a named local: it then lasts until Build returns and spans the building of the
    // screen, whereas a temporary would end on this line.
    engine::ConstructionScope scope;
    MenuKit::Backdrop(canvas);
    LoadScene& fade = canvas.AddComponent<LoadScene>();
    TavernKit::TitleLine(canvas, "ForgeTitle");
    ui::Button& back = TavernKit::BackButton(canvas, "Back");
    back.onClick.AddListener([ref = Ptr<LoadScene>(&fade)] {
        if (auto* f = ref.get()) f->LoadNewScene(FrontendScenes::MainMenu);
    });

    // The controller starts after every part of the screen, whose labels translate when they start.
    engine::GameObject& controller = ui::CreateUiObject(canvas, "ForgeController");
    controller.SetActive(false);
    auto& forge = controller.AddComponent<ForgeController>();
    forge.WeaponDbs = &data.WeaponDbs();
    forge.ItemDbs = &data.ItemDbs();
    // UpgradeView and BuildPopups are given this same table, so a gem index means the same gem in
    // the sockets, the merge and the controller.
    forge.GemsDbs = &data.GemsDb();
    auto& tabs = canvas.AddComponent<ManageHeroesTabs>();
    forge.ManageTabs = &tabs;
    TavernKit::TabStrip<ForgeController>(canvas, forge, tabs,
                                         {{"AllTab", "ShopTabAll", &ForgeController::ShowAllItems},
                                          {"WeaponsTab", "ShopTabWeapons", &ForgeController::ShowAllWeapons},
                                          {"AccessoriesTab", "ShopTabAccessories", &ForgeController::ShowAllAccessories},
                                          {"GemsTab", "ForgeTabGems", &ForgeController::ShowAllGems}});
    // Starts at y -255, lower than the columns beside it at -160, but ends level with them: 255 +
    // 785 = 1040.
    engine::GameObject& stock = Panel(canvas, "Stock", {700.f, 785.f}, {40.f, -255.f});
    ui::ScrollRect& cards = CardGrid(stock, "Cards");
    ui::RectOf(cards.gameObject()).Stretch(10.f, 10.f, 10.f, 10.f);
    forge.ContentWeaponTransform = &cards.Content->gameObject();
    ItemColumn(canvas, forge);
    UpgradeView(canvas, forge, data.GemsDb());
    GemView(canvas, forge);
    BuildPopups(forge, data.GemsDb());
    // Anything that fills a controller field belongs above this line, or the controller would
    // start without it.
    controller.SetActive(true);
    FrontendScenes::Dress(scene);
}

// Leaves the scene unchanged when it has no root named "MainMenu", so the menu has to be built
// first. A second call on the same scene would add a second button.
void AddToMainMenu(engine::Scene& scene) {
    engine::GameObject* canvas = MenuKit::RootNamed(scene, "MainMenu");
    if (!canvas) return;
    engine::ConstructionScope scope;
    ui::Button& open = MenuKit::SceneButton(*canvas, "ForgeButton", "ForgeTitle", SceneName);
    ui::RectOf(open.gameObject()).Place({0.f, 0.5f}, {380.f, 96.f}, {230.f, 204.f});
}

}  // namespace ForgeScreen
