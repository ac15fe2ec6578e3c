/*
 * Builds the hall scene, the honor shop scene and the main-menu entry in code: the builders create
 * objects, place them by anchor, size and offset, and store pointers to them in the controllers'
 * slots. BuildShop serves both shops, and its honorShop flag decides which slots are filled;
 * BazaarController checks for the ones left empty. Build makes the sections first and fills the
 * hall's slots afterwards, since those slots refer to finished objects. From then on the buttons
 * call controller methods directly, and no state is kept here.
 */
#include "game/economy/AssociationScreen.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/data/tables/GameData.h"
#include "game/economy/AchievementsManager.h"
#include "game/economy/AssociationController.h"
#include "game/economy/Cauldron.h"
#include "game/economy/HireSection.h"
#include "game/economy/BazaarController.h"
#include "game/economy/RefreshButtonTimer.h"
#include "game/economy/ScreenKit.h"
#include "game/economy/ShopHeroes.h"
#include "game/frontend/FrontendScenes.h"
#include "game/frontend/LobbyPanels.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/SceneSwitching.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/TabStrip.h"
#include "game/heroes/TavernScreen.h"

namespace ui = engine::ui;
using engine::Ptr;
using ScreenKit::Label;
using ScreenKit::OnClick;
using ScreenKit::Picture;

namespace AssociationScreen {
namespace {

// The hall's achievements: a hire counts for the hero-quantity ones.
class HallAchievements : public engine::Component {
public:
    // Owned by the component, so the manager lives as long as it does. It is empty between
    // AddComponent and the assignment in Build, which is why Update checks it.
    std::unique_ptr<AchievementsManager> Manager;
    void Update() override {
        if (Manager) Manager->Update(engine::Time::DeltaTime());
    }
};

// A panel's row captions keep to one line, smaller where a language needs it; `captionInset` makes
// room for them beside the numbers.
void NoWrap(engine::GameObject& panel, float captionInset = -1.f) {
    // A panel without a Stats child is left as it is, and so is a row without a Name text.
    engine::GameObject* rows = panel.FindChild("Stats");
    if (!rows) return;
    for (engine::GameObject* row : rows->Children())
        if (engine::GameObject* name = row->FindChild("Name"))
            if (auto* t = name->GetComponent<ui::Text>()) {
                t->Wrap = false;
                t->BestFit = true;
                // The third argument insets the right side: the 120 passed for the item panel
                // keeps that much room for the number. The default of -1 fails the test and leaves
                // the caption's rectangle alone, as the hero panel needs.
                if (captionInset >= 0.f) ui::RectOf(*name).Stretch(0.f, 0.f, captionInset, 0.f);
            }
}

using TavernKit::OneLine;

// A value with its currency picture in front: the label is returned.
ui::Text& Amount(engine::GameObject& parent, const char* row, const char* label, const char* picture, float y) {
    // The icon starts at 110 and is 54 wide, so it ends at 164 and the label begins at 180, 16
    // units clear of it. The text is left empty; PurchasePanel puts the returned label in a
    // controller slot, and BazaarController writes the number there.
    engine::GameObject& g = ui::CreateUiObject(parent, row);
    ui::RectOf(g).Place({0.5f, 1.f}, {440.f, 60.f}, {0.f, y});
    ui::Image& icon = Picture(g, "Icon", picture);
    ui::RectOf(icon.gameObject()).Place({0.f, 0.5f}, {54.f, 54.f}, {110.f, 0.f});
    ui::Text& value = Label(g, label, "", "Number", ui::TextAnchor::MiddleLeft);
    ui::RectOf(value.gameObject()).Stretch(180.f, 0.f, 0.f, 0.f);
    return value;
}

// A caption on the left and a value on the right.
ui::Text& Line(engine::GameObject& parent, const char* row, const char* key, const char* label, float y) {
    // In the 440-wide row the caption stops 140 short of the right edge, at 300, exactly where the
    // value's rectangle begins. A long translation shrinks through BestFit instead of running into
    // the number.
    engine::GameObject& g = ui::CreateUiObject(parent, row);
    ui::RectOf(g).Place({0.5f, 1.f}, {440.f, 56.f}, {0.f, y});
    ui::Text& caption = MenuKit::Caption(g, "Caption", key, "Body");
    caption.Alignment = ui::TextAnchor::MiddleLeft;
    caption.color = StylePack::Color("MutedText");
    caption.RaycastTarget = false;
    caption.Wrap = false;
    caption.BestFit = true;
    ui::RectOf(caption.gameObject()).Stretch(0.f, 0.f, 140.f, 0.f);
    ui::Text& value = Label(g, label, "", "Number", ui::TextAnchor::MiddleRight);
    ui::RectOf(value.gameObject()).Stretch(300.f, 0.f, 0.f, 0.f);
    return value;
}

void RegisterHeroButton() {
    // Both shop scenes come through here, so the template is registered once by name and later
    // calls return at once.
    if (engine::Templates::Has(HeroButtonTemplate)) return;
    engine::Templates::Register(HeroButtonTemplate, [](engine::GameObject& root) {
        ui::RectOf(root).SizeDelta = {124.f, 150.f};
        ui::Image& face = root.AddComponent<ui::Image>();
        face.SpriteName = "ui.panel";
        face.color = StylePack::Color("Field");
        ui::Button& tap = root.AddComponent<ui::Button>();
        root.AddComponent<PlaySoundButton>();
        ui::Image& mark = ui::CreateImage(root, "Mark", "ui.tile", StylePack::Color("Accent").WithAlpha(0.45f));
        // The mark covers the whole button, so it must not take pointer hits meant for the button.
        mark.RaycastTarget = false;
        ui::RectOf(mark.gameObject()).Stretch();
        // Hidden until the button is the selected one; HeroOnShopButton receives this object as
        // its Mark below.
        mark.gameObject().SetActive(false);
        // Picture, name and level stay blank, because the template belongs to no particular hero.
        ui::Image& avatar = Picture(root, "Avatar", "");
        ui::RectOf(avatar.gameObject()).Place({0.5f, 1.f}, {84.f, 84.f}, {0.f, -12.f});
        ui::Text& name = Label(root, "Name", "", "Caption");
        name.BestFit = true;
        name.Wrap = false;
        ui::RectOf(name.gameObject()).Place({0.5f, 0.f}, {116.f, 40.f}, {0.f, 6.f});
        ui::Text& level = Label(root, "Level", "", "Number");
        level.color = StylePack::Color("Accent");
        level.Shadow = true;
        ui::RectOf(level.gameObject()).Place({0.f, 1.f}, {44.f, 36.f}, {4.f, -4.f});
        auto& button = root.AddComponent<HeroOnShopButton>();
        button.HeroName = &name;
        button.HeroLevel = &level;
        button.HeroAvatar = &avatar;
        button.Mark = &mark.gameObject();
        // The click goes to the HeroOnShopButton on the same root, so that component has to be
        // added before this line.
        OnClick(tap, button, &HeroOnShopButton::SelectHero);
    });
}

ui::ScrollRect& CardList(engine::GameObject& parent, const char* name) {
    ui::ScrollRect& list = ui::CreateScrollView(parent, name, ui::LayoutKind::Grid);
    ui::RectOf(list.gameObject()).Stretch(10.f, 10.f, 10.f, 10.f);
    // In the 700-wide stock panel the insets leave 680 and the padding 656. Four cells of 144 with
    // three gaps of 14 take 618, so a row holds four cards and a fifth would not fit.
    if (auto* l = list.Content->gameObject().GetComponent<ui::LayoutGroup>()) {
        l->CellSize = {144.f, 144.f};
        l->GridSpacing = {14.f, 14.f};
        l->Pad = {12.f, 12.f, 12.f, 12.f};
    }
    return list;
}

void Tabs(engine::GameObject& section, BazaarController& shop, ManageHeroesTabs& tabs, bool withSell) {
    using Entry = TavernKit::TabEntry<BazaarController>;
    // The order is part of the contract with BazaarController: ShowTab maps 0 to all, 1 to weapons
    // and 2 to accessories, and opening a shop activates section 0. Reordering these entries means
    // changing ShowTab too.
    std::vector<Entry> entries = {{"AllTab", "ShopTabAll", &BazaarController::ShowAllItems},
                                  {"WeaponsTab", "ShopTabWeapons", &BazaarController::ShowAllWeapons},
                                  {"AccessoriesTab", "ShopTabAccessories", &BazaarController::ShowAllAccessories}};
    // Appended last, so the sell tab takes index 3 and the other three keep the same numbers in
    // both shops.
    if (withSell) entries.push_back({"SellTab", "ShopTabSell", &BazaarController::ShowItemsToSell});
    TavernKit::TabStrip(section, shop, tabs, entries);
}

void RedrawBar(engine::GameObject& section, BazaarController& shop) {
    // The bar offers two redraws. The paid button and its price stay on the left, while the right
    // end is shared by the countdown and the free button, which have the same width and offset and
    // are meant to replace each other.
    ui::Image& bar = ui::CreatePanel(section, "Redraw");
    ui::RectOf(bar.gameObject()).Place({0.f, 0.f}, {700.f, 160.f}, {40.f, 40.f});
    engine::GameObject& g = bar.gameObject();
    ui::Button& paid = MenuKit::Button(g, "RefreshButton", "Redraw");
    ui::RectOf(paid.gameObject()).Place({0.f, 0.5f}, {250.f, 90.f}, {24.f, 0.f});
    OneLine(paid);
    engine::GameObject& price = ui::CreateUiObject(g, "RefreshPriceRow");
    // The paid button covers 24 to 274, so the price row starts 10 units after it.
    ui::RectOf(price).Place({0.f, 0.5f}, {150.f, 60.f}, {284.f, 0.f});
    ui::Image& coin = Picture(price, "Icon", "currency/coin");
    ui::RectOf(coin.gameObject()).Place({0.f, 0.5f}, {48.f, 48.f});
    ui::Text& refreshPrice = Label(price, "RefreshPrice", "", "Number", ui::TextAnchor::MiddleLeft);
    ui::RectOf(refreshPrice.gameObject()).Stretch(56.f, 0.f, 0.f, 0.f);

    engine::GameObject& waiting = ui::CreateUiObject(g, "FreeRedrawIn");
    ui::RectOf(waiting).Place({1.f, 0.5f}, {240.f, 130.f}, {-24.f, 0.f});
    ui::Text& in = MenuKit::Caption(waiting, "Caption", "FreeRedrawIn", "Caption");
    in.color = StylePack::Color("MutedText");
    in.RaycastTarget = false;
    ui::RectOf(in.gameObject()).Place({0.5f, 1.f}, {240.f, 50.f}, {0.f, -6.f});
    ui::Text& remaining = Label(waiting, "RemainingTime", "", "Heading");
    remaining.color = StylePack::Color("Accent");
    ui::RectOf(remaining.gameObject()).Place({0.5f, 0.f}, {240.f, 64.f}, {0.f, 6.f});
    ui::Button& free = MenuKit::Button(g, "FreeRefreshButton", "FreeRedraw");
    ui::RectOf(free.gameObject()).Place({1.f, 0.5f}, {240.f, 90.f}, {-24.f, 0.f});
    // The image is used unchecked, so MenuKit::Button has to put one on the button's own object.
    free.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Good");
    OneLine(free);
    // Starts hidden, with the countdown in its place; the timer below is given both objects so
    // that it can swap them.
    free.gameObject().SetActive(false);

    auto& timer = g.AddComponent<RefreshButtonTimer>();
    timer.RemainingTime = &remaining;
    timer.ComponentToActivate = &free.gameObject();
    timer.RemainingTimeGameObject = &waiting;
    timer.TimeToActivateMin = RefreshButtonTimer::kWaitMinutes;
    // Through this slot the shop restarts the wait after a redraw and refuses a free one while the
    // timer is still waiting.
    shop.RefreshButtonTimer = &timer;
    shop.RefreshPrice = &refreshPrice;
    // Both buttons end in the same draw. The paid one first compares the player's coins with the
    // price shown, the free one asks the timer.
    OnClick(paid, shop, &BazaarController::ForceRefreshShop);
    OnClick(free, shop, &BazaarController::FreeRefreshShop);
}

void PurchasePanel(engine::GameObject& section, BazaarController& shop, bool honorShop) {
    ui::Image& panel = ui::CreatePanel(section, "Purchase");
    ui::RectOf(panel.gameObject()).Place({0.f, 1.f}, {480.f, 400.f}, {760.f, -640.f});
    engine::GameObject& g = panel.gameObject();
    // y walks down from the panel's top edge. The honor shop gets the diamond row at -18, the
    // honor row at -82 and the owned row at -142; the Bazaar skips the first two, so its owned row
    // sits at -18.
    float y = -18.f;
    if (honorShop) {
        shop.ObjectDiamondPrice = &Amount(g, "DiamondRow", "ObjectDiamondPrice", "currency/diamond", y);
        y -= 64.f;
        ui::Text& honor = Line(g, "HonorRow", "HonorNeeded", "RequiredHonorText", y);
        honor.color = StylePack::Color("Honor");
        shop.RequiredHonorText = &honor;
        y -= 60.f;
    }
    shop.QuantityOnInventory = &Line(g, "OwnedRow", "Owned", "QuantityOnInventory", y);

    // The price row is a child of the button, and its y of 76 lifts it out above: the row is 60
    // high, so its lower edge stays 16 units over the button's top edge.
    ui::Button& buy = MenuKit::Button(g, "BuyButton", "Buy");
    ui::RectOf(buy.gameObject()).Place({0.5f, 0.f}, {300.f, 90.f}, {0.f, 26.f});
    // The price stands over its button and hides with it.
    shop.ObjectPrice = &Amount(buy.gameObject(), "PriceRow", "ObjectPrice", "currency/coin", 76.f);
    shop.ObjectPrice->color = StylePack::Color("Text");
    if (honorShop) {
        // HonorGate shows this lock and hides the button's first child when the player lacks
        // honor. The button's caption therefore has to remain the first child, and additions such
        // as the lock and the price row come after it.
        ui::Image& lock = Picture(buy.gameObject(), "HonorImage", "status/root");
        ui::RectOf(lock.gameObject()).Place({0.5f, 0.5f}, {64.f, 64.f});
        lock.gameObject().SetActive(false);
        shop.HonorImage = &lock.gameObject();
        OnClick(buy, shop, &BazaarController::BuyByHonorSelected);
    } else {
        // Buy and Sell occupy the same rectangle. BazaarController keeps at most one of them
        // active, depending on whether the sell section is open, so a change to one position
        // should be made to both.
        OnClick(buy, shop, &BazaarController::BuySelected);
        ui::Button& sell = MenuKit::Button(g, "SellButton", "Sell");
        ui::RectOf(sell.gameObject()).Place({0.5f, 0.f}, {300.f, 90.f}, {0.f, 26.f});
        sell.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Good");
        // The sale price is a child of the Sell button, so it disappears with it just as the
        // buying price does with Buy.
        ui::Text& salePrice = Amount(sell.gameObject(), "SalePriceRow", "ObjectPriceToSell", "currency/coin", 76.f);
        salePrice.color = StylePack::Color("Good");
        shop.SellButton = &sell;
        shop.ObjectPriceToSell = &salePrice;
        OnClick(sell, shop, &BazaarController::SellSelected);
    }
    shop.BuyButton = &buy;
}

void HeroColumn(engine::GameObject& section, BazaarController& shop) {
    // The template has to be registered before the loop below instantiates it.
    RegisterHeroButton();
    const HeroDB& heroDb = GameData::Current().HeroDB();
    ui::Image& panel = ui::CreatePanel(section, "Heroes");
    ui::RectOf(panel.gameObject()).Place({0.f, 1.f}, {600.f, 236.f}, {1260.f, -160.f});
    engine::GameObject& g = panel.gameObject();
    ui::Text& title = MenuKit::Caption(g, "Title", "YourHeroes", "Body");
    title.Alignment = ui::TextAnchor::MiddleLeft;
    title.RaycastTarget = false;
    ui::RectOf(title.gameObject()).Place({0.f, 1.f}, {360.f, 48.f}, {24.f, -10.f});
    ui::Text& count = Label(g, "HeroOnGuildText", "", "Number", ui::TextAnchor::MiddleRight);
    count.color = StylePack::Color("Accent");
    ui::RectOf(count.gameObject()).Place({1.f, 1.f}, {140.f, 48.f}, {-24.f, -10.f});
    ui::ScrollRect& list = ui::CreateScrollView(g, "HeroList", ui::LayoutKind::Horizontal);
    // The top inset of 62 clears the caption line, which starts 10 below the panel's top edge and
    // is 48 high, ending at 58.
    ui::RectOf(list.gameObject()).Stretch(12.f, 10.f, 12.f, 62.f);
    engine::GameObject& content = list.Content->gameObject();
    if (auto* l = content.GetComponent<ui::LayoutGroup>()) {
        l->Spacing = 10.f;
        l->Pad = {4.f, 4.f, 4.f, 4.f};
    }
    auto& heroes = g.AddComponent<ManageHeroOnGuild>();
    heroes.HeroOnGuildText = &count;
    // The table's address is kept, so the table has to outlive this screen. BazaarController
    // reaches the heroes through this component and has no pointer of its own.
    heroes.HeroDb = &heroDb;
    heroes.ShopController = &shop;
    // One button is made for each hero in the table, owned or not, and all start inactive.
    // ManageHeroOnGuild gets the whole set and can fill and show buttons without creating any.
    for (int i = 0; i < heroDb.Heroes.Count(); ++i) {
        engine::GameObject* b = engine::Templates::Instantiate(HeroButtonTemplate, &content);
        // A button that could not be made is skipped. CurrentHeroes then has one entry fewer, so
        // its positions no longer match the numbers in the object names.
        if (!b) continue;
        b->SetName("Hero" + std::to_string(i));
        b->SetActive(false);
        heroes.CurrentHeroes.emplace_back(b->GetComponent<HeroOnShopButton>());
    }
    HeroStatsInfo& stats = TavernScreen::BuildHeroPanel(section, false, true);
    ui::RectOf(stats.gameObject()).Place({0.f, 1.f}, {600.f, 630.f}, {1260.f, -410.f});
    // No inset is passed, so the hero panel's captions keep their rectangles and just stop
    // wrapping.
    NoWrap(stats.gameObject());
    shop.HeroStatsInfo = &stats;
    // Without this slot the shop has no hero table, and it skips the stat preview and the marking
    // of weapons the hero can use.
    shop.ManageHeroOnGuild = &heroes;
}

// A section over the whole canvas below the title line, shown through its canvas group.
engine::GameObject& Section(engine::GameObject& canvas, const char* name) {
    engine::GameObject& g = ui::CreateUiObject(canvas, name);
    ui::RectOf(g).Stretch();
    // The section starts hidden through its group while the object itself stays active. The hall
    // later toggles the same group, so it has to be present on every section built here.
    ui::AddCanvasGroup(g).SetVisible(false);
    return g;
}

using TavernKit::BackButton;
using TavernKit::TitleLine;

ui::Button& EntranceTile(engine::GameObject& entrance, const char* name, const char* key, const char* picture,
                         const char* infoKey, float x) {
    // x is measured from the middle of the entrance. Tiles 460 wide at -500, 0 and 500 leave gaps
    // of 40 between them.
    ui::Button& tile = MenuKit::Button(entrance, name, key);
    ui::RectOf(tile.gameObject()).Place({0.5f, 0.5f}, {460.f, 520.f}, {x, 0.f});
    tile.gameObject().GetComponent<ui::Image>()->color = StylePack::Color("Panel");
    // The button's first child is its caption. It is used unchecked, so MenuKit::Button must have
    // created it; here it is moved up to leave room for the info text below.
    engine::GameObject& caption = *tile.gameObject().FirstChild();
    ui::RectOf(caption).Place({0.5f, 0.f}, {420.f, 80.f}, {0.f, 150.f});
    ui::Image& icon = Picture(tile.gameObject(), "Icon", picture);
    ui::RectOf(icon.gameObject()).Place({0.5f, 1.f}, {200.f, 200.f}, {0.f, -50.f});
    ui::Text& info = MenuKit::Caption(tile.gameObject(), "Info", infoKey, "Caption");
    info.color = StylePack::Color("MutedText");
    info.RaycastTarget = false;
    ui::RectOf(info.gameObject()).Place({0.5f, 0.f}, {400.f, 120.f}, {0.f, 24.f});
    return tile;
}

}  // namespace

BazaarController& BuildShop(engine::GameObject& section, bool honorShop) {
    // The templates have to exist before the controller fills the shop, because its cards are
    // instantiated from them.
    TavernScreen::RegisterCardTemplates();
    auto& shop = section.AddComponent<BazaarController>();
    // The tables are referred to, not copied, so they must stay alive as long as the shop. A
    // controller without them works on empty lists.
    shop.WeaponDbs = &GameData::Current().WeaponDbs();
    shop.ItemDbs = &GameData::Current().ItemDbs();
    auto& tabs = section.AddComponent<ManageHeroesTabs>();
    shop.ManageTabs = &tabs;
    // The honor shop sells to the player but buys nothing back, so it gets three tabs and no sell
    // list.
    Tabs(section, shop, tabs, !honorShop);

    ui::Image& stock = ui::CreatePanel(section, "Stock");
    // Both layouts end 1040 below the section's top. The honor shop's list does so by itself, 255
    // plus 785; the Bazaar's list ends at 855 and leaves the space beneath for the redraw bar.
    const float height = honorShop ? 785.f : 600.f;
    ui::RectOf(stock.gameObject()).Place({0.f, 1.f}, {700.f, height}, {40.f, -255.f});
    ui::ScrollRect& cards = CardList(stock.gameObject(), "Cards");
    shop.ContentWeaponTransform = &cards.Content->gameObject();
    shop.ScrollRect = &cards;
    // SnapTo moves this rectangle inside the ScrollRect above, so the two slots must belong to the
    // same list.
    shop.ContentPanel = cards.Content;
    if (!honorShop) {
        // A second list over the same area as the first. The controller shows one scroll view at a
        // time and finds each by climbing from its content object, so the content has to stay
        // inside its scroll view.
        ui::ScrollRect& sell = CardList(stock.gameObject(), "SellCards");
        shop.ContentWeaponToSellTransform = &sell.Content->gameObject();
        sell.gameObject().SetActive(false);
        RedrawBar(section, shop);
    }

    WeaponStatsInfo& item = TavernScreen::BuildItemPanel(section);
    // The columns start at 40, 760 and 1260 with widths of 700, 480 and 600, which leaves 20
    // between neighbours. This panel ends at 630 and the purchase panel starts at 640; changing
    // one size means moving the other.
    ui::RectOf(item.gameObject()).Place({0.f, 1.f}, {480.f, 470.f}, {760.f, -160.f});
    // The shop shows the catalogue's five values; prices and sockets have rows of their own.
    for (const char* row : {"Stats/Price", "Stats/Sockets"})
        if (engine::GameObject* r = item.gameObject().FindChild(row)) r->SetActive(false);
    NoWrap(item.gameObject(), 120.f);
    if (engine::GameObject* name = item.gameObject().FindChild("ItemName")) {
        ui::RectOf(*name).Place({0.5f, 1.f}, {440.f, 64.f}, {0.f, -30.f});
        // Here the text is used unchecked: an ItemName child without a Text component would crash,
        // whereas a missing child is skipped.
        name->GetComponent<ui::Text>()->Wrap = false;
    }
    // Hidden until a card is selected; the controller then shows and hides it together with the
    // buy or sell button.
    item.gameObject().SetActive(false);
    shop.WeaponStatsInfo = &item;
    PurchasePanel(section, shop, honorShop);
    HeroColumn(section, shop);

    shop.DontEnoughCoinsPopUp = &ScreenKit::ClosablePopup("DontEnoughCoinsPopUp", "NotEnoughCoinsTitle", "NotEnoughCoins");
    shop.DontEnoughDiamondsPopUp = &ScreenKit::ClosablePopup("DontEnoughDiamondsPopUp", "NotEnoughDiamondsTitle", "NotEnoughDiamonds");
    // Only a completed honor purchase shows this pop-up, so the Bazaar leaves the slot empty.
    if (honorShop) shop.PaymentComplete = &ScreenKit::ClosablePopup("PaymentComplete", "PaymentCompleteTitle", "PaymentCompleteInfo");
    return shop;
}

void Build(engine::Scene& scene) {
    // Loaded before anything is built, since the builders read the pack's colours as they go.
    StylePack::EnsureLoaded();
    engine::GameObject& canvas = ui::CreateCanvas("Association");
    engine::ConstructionScope scope;
    ui::Image& backdrop = MenuKit::Backdrop(canvas);
    LoadScene& fade = canvas.AddComponent<LoadScene>();
    auto& hall = canvas.AddComponent<AssociationController>();
    auto& achievements = canvas.AddComponent<HallAchievements>();
    // Created after the component, which tolerates an empty manager until this assignment.
    achievements.Manager = std::make_unique<AchievementsManager>(GameData::Current().AchievementsDb());
    ui::Text& title = TitleLine(canvas, "Association");
    ui::Button& back = BackButton(canvas, "Back");

    engine::GameObject& entrance = ui::CreateUiObject(canvas, "Entrance");
    // The top inset of 150 keeps the tiles clear of the title line.
    ui::RectOf(entrance).Stretch(0.f, 0.f, 0.f, 150.f);
    ui::Button& bazaar = EntranceTile(entrance, "ShopButton", "Bazaar", "currency/coin", "BazaarInfo", -500.f);
    ui::Button& hire = EntranceTile(entrance, "HireButton", "Hire", "icon/hero/hire", "HireInfo", 0.f);
    ui::Button& cauldron = EntranceTile(entrance, "CauldronButton", "The Cauldron", "icon/potion/healing",
                                        "CauldronInfo", 500.f);

    engine::GameObject& shopSection = Section(canvas, "Shop");
    // The shop is laid out here but holds no cards yet; they are made when the player opens it and
    // InitShop runs.
    BazaarController& shop = BuildShop(shopSection, false);
    engine::GameObject& hireSection = Section(canvas, "HireNewHero");
    SearchForNewHeroes& hireSlot = BuildHireSection(hireSection, hall);
    // These two objects lie outside the hire section, so they are handed over after it is built:
    // the tile that opens it and the backdrop it hides while open.
    hireSlot.NewHeroButton = &hire;
    hireSlot.HiddenWhileOpen = &backdrop.gameObject();
    engine::GameObject& potionSection = Section(canvas, "PotionStore");
    PotionStoreController& cauldronSlot = BuildCauldronSection(potionSection);

    // From here on everything the hall refers to exists. The slots and the click handlers are
    // filled together, so a new section needs an object, a slot and a button in this block.
    hall.CurrentZoneText = &title;
    hall.MainPanel = &entrance;
    // Section put a canvas group on each of these objects; a section without one would leave the
    // slot empty and could not be shown.
    hall.Shop = shopSection.GetComponent<ui::CanvasGroup>();
    hall.HireNewHero = hireSection.GetComponent<ui::CanvasGroup>();
    hall.PotionStore = potionSection.GetComponent<ui::CanvasGroup>();
    hall.ShopController = &shop;
    hall.SearchForNewHeroes = &hireSlot;
    hall.PotionStoreController = &cauldronSlot;
    hall.Fade = &fade;
    OnClick(bazaar, hall, &AssociationController::ChangeToShopPanel);
    OnClick(hire, hall, &AssociationController::ChangeToHireHeroPanel);
    OnClick(cauldron, hall, &AssociationController::ChangeToPotionStorePanel);
    OnClick(back, hall, &AssociationController::Back);
    FrontendScenes::Dress(scene);
}

void BuildHonorShop(engine::Scene& scene) {
    StylePack::EnsureLoaded();
    engine::GameObject& canvas = ui::CreateCanvas("BazaarOnline");
    engine::ConstructionScope scope;
    MenuKit::Backdrop(canvas);
    LoadScene& fade = canvas.AddComponent<LoadScene>();
    TitleLine(canvas, "HonorShop");
    ui::Button& back = BackButton(canvas, "Back");
    // A plain object without a canvas group: this scene consists of the shop alone, so there is
    // nothing to switch and the section is visible from the start.
    engine::GameObject& section = ui::CreateUiObject(canvas, "Shop");
    ui::RectOf(section).Stretch();
    BazaarController& shop = BuildShop(section, true);
    // There is no hall to call InitShop here. This component opens the shop with the honor stock
    // instead, using the controller it is given.
    canvas.AddComponent<OnlineBazaarShop>().ShopController = &shop;
    // There is no hall to handle Back either, so the click loads the connection menu itself. The
    // fade is looked up and checked at the moment of the click.
    back.onClick.AddListener([ref = Ptr<LoadScene>(&fade)] {
        if (auto* f = ref.get()) f->LoadNewScene(FrontendScenes::ConnectionMenu);
    });
    FrontendScenes::Dress(scene);
}

void AddToMainMenu(engine::Scene& scene) {
    engine::GameObject* canvas = MenuKit::RootNamed(scene, "MainMenu");
    // The menu's canvas must already be built; without it the call adds nothing.
    if (!canvas) return;
    engine::ConstructionScope scope;
    ui::Button& open = MenuKit::SceneButton(*canvas, "AssociationButton", "Association", SceneName);
    ui::RectOf(open.gameObject()).Place({0.f, 0.5f}, {380.f, 96.f}, {230.f, 100.f});
}

}  // namespace AssociationScreen
