/*
 * Builds the main menu's chest area and runs it: count buttons, an opening panel and two diamond
 * offers. A press on a chest button opens the chest through the draws, which grant and save
 * everything at once; the panel then walks through a queue of gem positions that are already the
 * player's. The buttons compare their stored count with the player record on each update, so they
 * follow changes made elsewhere. Offers share one seller whose lock drops presses while a purchase
 * is running. The builder creates the buttons before the panel, then links them so an opening can
 * refresh both counts.
 */
#include "game/economy/ChestScreens.h"

#include "engine/anim/Animator.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/data/tables/GameData.h"
#include "game/economy/EconomyScreens.h"
#include "game/economy/Purse.h"
#include "game/economy/ScreenKit.h"
#include "game/frontend/MenuKit.h"
#include "game/frontend/Sounds.h"
#include "game/frontend/StylePack.h"

namespace ui = engine::ui;
using engine::Ptr;
using ScreenKit::Label;
using ScreenKit::Picture;

namespace {
// An unset reference is skipped, so a panel built without some of its parts still works.
void Show(const Ptr<engine::GameObject>& g, bool shown) {
    if (auto* o = g.get()) o->SetActive(shown);
}
void Write(const Ptr<ui::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->SetText(text);
}
}  // namespace

// --- the chest buttons ---------------------------------------------------------------------------

int ManageChest::Held() const {
    // Without a player record the count is 0, which hides the button.
    const DataUser* user = DataStore::DataUser.get();
    return user ? (Epic ? user->CurrentEpicChests : user->CurrentChests) : 0;
}

// Stores the count before anything else, so the update check finds both sides equal and refreshes
// once per change. The trigger is set on each call with a chest in hand, even if the count is the
// same as before.
void ManageChest::CheckCurrentChest() {
    CurrentChests = Held();
    if (CurrentChests <= 0) return Show(ChessButton, false);
    Show(ChessButton, true);
    if (auto* a = Animator.get()) a->SetTrigger(In);
    Write(ChestNumber, std::to_string(CurrentChests));
}

void ManageChest::Update() {
    if (Held() != CurrentChests) CheckCurrentChest();
}

// --- the opening panel -----------------------------------------------------------------------------

ChestDraws ShowItemObtained::Draws() {
    static const engine::List<WeaponDb> noWeapons;
    static const engine::List< ::ItemDb> noItems;
    static const ::GemsDb noGems;
    return ChestDraws(WeaponDbs ? *WeaponDbs : noWeapons, ItemDb ? *ItemDb : noItems, GemsDb ? *GemsDb : noGems,
                      Roll ? Roll : ChestDraws::From(engine::Random::Source()));
}

void ShowItemObtained::Caption(const char* key) {
    if (auto* t = NextButton.get()) {
        // The translate call takes no argument, so the key has to be in place first.
        t->KeyWord = key;
        t->TranslateText();
    }
}

void ShowItemObtained::ShowPanel(bool shown) { Show(Panel.get() ? Panel : Ptr<engine::GameObject>(&gameObject()), shown); }

void ShowItemObtained::RefreshButtons() {
    if (auto* b = ManageChestButton.get()) b->CheckCurrentChest();
    if (auto* b = ManageEpicChestButton.get()) b->CheckCurrentEpicChest();
}

// Opens a normal chest and shows the result. The grant and the save are done before the panel
// appears, so leaving it early costs the player nothing. With a prize and two gems, the badge
// reads 2 beside the prize, then 1, then hides as the caption turns to Close; one more press shuts
// the panel.
void ShowItemObtained::ItemToObtain() {
    DataUser* user = DataStore::DataUser.get();
    if (!user) return;
    Caption("Next");
    ChestDraws draws = Draws();
    ChestContents contents;
    // A refused opening shows no panel, but the buttons are refreshed so a stale count is
    // corrected.
    if (!draws.OpenNormal(*user, contents)) return RefreshButtons();
    if (contents.Prize) ShowPrize(draws, *contents.Prize);
    // The queue must be filled before the button is set up, because the caption is chosen from the
    // queue and not from the number passed.
    GemsOnChest = contents.Gems;
    SetupNextButton(static_cast<int>(GemsOnChest.size()));
    ShowPanel(true);
    RefreshButtons();
    // With no equipment to present, the first gem takes its place at once. If there are no gems
    // either, this call hides the panel again.
    if (!contents.Prize) NextItemOrGem();
}

// An epic chest has no equipment, so the first gem is shown straight away: a full chest of ten
// opens with nine on the badge.
void ShowItemObtained::EpicItemsToObtain() {
    DataUser* user = DataStore::DataUser.get();
    if (!user) return;
    Caption("Next");
    ChestContents contents;
    if (!Draws().OpenEpic(*user, contents)) return RefreshButtons();
    GemsOnChest = contents.Gems;
    SetupNextButton(static_cast<int>(GemsOnChest.size()));
    ShowPanel(true);
    RefreshButtons();
    NextItemOrGem();
}

// Each lookup gives null for the other kind of prize, so at most one branch paints. If neither
// finds a row, the panel keeps its former figures.
void ShowItemObtained::ShowPrize(const ChestDraws& draws, const ChestPrize& prize) {
    if (const Weapon* w = draws.WeaponOf(prize))
        ShowStats(engine::Format("Lv. {0}  {1}", w->WeaponLevel, w->Name.str()), w->MaxLifePoints, w->AttackPhysic,
                  w->AttackMagic, w->DefPhysic, w->DefMagic, w->RarityType, w->WeaponIcon.str());
    else if (const Item* i = draws.ItemOf(prize))
        ShowStats(engine::Format("Lv. {0}  {1}", i->ItemLevel, i->Name.str()), i->MaxLifePoints, i->AttackPhysic,
                  i->AttackMagic, i->DefPhysic, i->DefMagic, i->ItemRarityType, i->ItemIcon.str());
}

void ShowItemObtained::NextItemOrGem() {
    // An empty queue means the last piece is already on show, so this press is the one that closes
    // the panel.
    if (GemsOnChest.empty()) return ShowPanel(false);
    if (auto* a = NewItemAnimator.get()) a->SetTrigger("In");
    const int index = GemsOnChest.front();
    GemsOnChest.erase(GemsOnChest.begin());
    // The position has already left the queue, so one outside the table is passed over and cannot
    // block the gems behind it.
    if (GemsDb && index >= 0 && index < GemsDb->Gems.Count()) {
        const Gem& g = GemsDb->Gems[static_cast<std::size_t>(index)];
        ShowGemStats(g.Name.IsNullOrEmpty() ? "" : g.Name.str(), g.MaxLifePoints, g.AttackPhysic, g.AttackMagic,
                     g.DefPhysic, g.DefMagic, g.GemRarityType, g.GemIcon.str());
    }
    // Runs after the removal, so the badge counts the gems still to come and not the one on show.
    SetupNextButton(static_cast<int>(GemsOnChest.size()));
}

void ShowItemObtained::SetupNextButton(int itemsNumber) {
    Write(ItemsNumber, std::to_string(itemsNumber));
    Show(ItemsNumberGameObject, itemsNumber > 0);
    Caption(GemsOnChest.empty() ? "Close" : "Next");
}

void ShowItemObtained::Paint(const std::string& name, int rarity, const std::string& icon, int life, int attack,
                             int magic, int def, int magicDef) {
    // Both colour arrays have four entries, so a rarity outside 0 to 3 is painted as 0 instead of
    // reading past their end.
    rarity = rarity < 0 || rarity > 3 ? 0 : rarity;
    if (auto* t = ItemName.get()) {
        t->SetText(name);
        t->color = RarityColors[static_cast<std::size_t>(rarity)];
    }
    if (auto* b = BackGroundImage.get()) b->color = BackGroundColors[static_cast<std::size_t>(rarity)];
    if (auto* i = ItemImage.get()) i->SpriteName = icon;
    Write(Life, std::to_string(life));
    Write(Attack, std::to_string(attack));
    Write(MagicAttack, std::to_string(magic));
    Write(Def, std::to_string(def));
    Write(MagicDef, std::to_string(magicDef));
}

void ShowItemObtained::ShowStats(const std::string& itemName, int life, int attack, int magicAttack, int def,
                                 int magicDef, Item::ItemRarity rarity, const std::string& icon) {
    // The enum's number picks the colour, so item rarities and gem rarities must keep the same
    // order as the two colour arrays.
    Paint(itemName, static_cast<int>(rarity), icon, life, attack, magicAttack, def, magicDef);
}

void ShowItemObtained::ShowGemStats(const std::string& gemName, int life, int attack, int magicAttack, int def,
                                    int magicDef, Gem::GemRarity rarity, const std::string& icon) {
    Paint(gemName, static_cast<int>(rarity), icon, life, attack, magicAttack, def, magicDef);
}

// --- the chest for diamonds ------------------------------------------------------------------------

void OtherItemsToSold::PurchaseChestByDiamond(int diamonds) {
    // A press during a running purchase is dropped, not queued. The flag is set before the
    // coroutine starts, so there is no gap in which a second press gets through.
    if (_onPurchase) return;
    _onPurchase = true;
    StartCoroutine(PurchaseChest(diamonds));
}

engine::Routine OtherItemsToSold::PurchaseChest(int diamonds) {
    DataUser* user = DataStore::DataUser.get();
    if (user) {
        Purse purse(*user);
        // Tested before the purse is touched, so a negative price changes neither diamonds nor
        // chests.
        if (diamonds < 0) {
            engine::Log::Error(engine::Format("Chest purchase refused: a negative price {0}", diamonds));
        } else if (!purse.SpendDiamonds(diamonds)) {
            Show(NotDiamonds, true);
        } else {
            // Reached only once the diamonds have been taken. The save comes after the grant, so
            // payment and chest are stored together.
            purse.GrantChests(1);
            Show(ConfirmationPanel, true);
            SaveAndShowEconomy();
        }
    }
    // All outcomes meet here, including a refusal or a missing player record, so the lock lasts
    // the same second each time and is then released.
    co_await engine::WaitForSeconds(kLockSeconds);
    _onPurchase = false;
}

// --- the main menu's chests ------------------------------------------------------------------------

namespace ChestScreens {
namespace {

// A chest button with its count badge.
ManageChest& ChestButton(engine::GameObject& parent, const char* name, const char* key, const char* picture, bool epic,
                         float x) {
    ui::Button& b = MenuKit::Button(parent, name, key);
    ui::RectOf(b.gameObject()).Place({0.5f, 1.f}, {200.f, 190.f}, {x, -80.f});
    b.gameObject().GetComponent<ui::Image>()->color = StylePack::Color(epic ? "Epic" : "Secondary");
    // Relies on the menu button having its caption as first child.
    ui::RectOf(*b.gameObject().FirstChild()).Place({0.5f, 0.f}, {190.f, 50.f}, {0.f, 8.f});
    ui::Image& icon = Picture(b.gameObject(), "Icon", picture);
    ui::RectOf(icon.gameObject()).Place({0.5f, 1.f}, {100.f, 100.f}, {0.f, -14.f});
    ui::Image& badge = ui::CreateImage(b.gameObject(), "Count", "ui.toggle", StylePack::Color("Bad"));
    // The badge lies over the button's corner; without this it could take presses meant for the
    // button.
    badge.RaycastTarget = false;
    ui::RectOf(badge.gameObject()).Place({1.f, 1.f}, {56.f, 56.f}, {-4.f, -4.f});
    ui::Text& number = Label(badge.gameObject(), "ChestNumber", "0", "Number");
    ui::RectOf(number.gameObject()).Stretch();
    // The component sits on the parent, not on the button it hides, so its own object stays active
    // at a count of 0 and can bring the button back.
    auto& chest = parent.AddComponent<ManageChest>();
    chest.Epic = epic;
    chest.ChessButton = &b.gameObject();
    chest.ChestNumber = &number;
    return chest;
}

ui::Text& StatLine(engine::GameObject& rows, const char* name, const char* key, float y) {
    engine::GameObject& row = ui::CreateUiObject(rows, name);
    ui::RectOf(row).Place({0.5f, 1.f}, {520.f, 46.f}, {0.f, y});
    ui::Text& caption = MenuKit::Caption(row, "Name", key, "Body");
    caption.Alignment = ui::TextAnchor::MiddleLeft;
    caption.color = StylePack::Color("MutedText");
    // The row is 520 wide: the caption gives up 200 on the right and the value starts at 320, so
    // the two meet without overlapping.
    ui::RectOf(caption.gameObject()).Stretch(0.f, 0.f, 200.f, 0.f);
    ui::Text& value = Label(row, "Value", "0", "Number");
    value.Alignment = ui::TextAnchor::MiddleRight;
    ui::RectOf(value.gameObject()).Stretch(320.f, 0.f, 0.f, 0.f);
    return value;
}

// Builds the popup once and fills in the component's references; it draws nothing from a chest
// yet. The component lives on the popup's inner panel, while the popup as a whole is what gets
// shown and hidden.
ShowItemObtained& OpeningPanel() {
    engine::GameObject& popup = MenuKit::Popup("ChestPanel", "ChestOpened", "Empty", {1000.f, 900.f});
    engine::GameObject& panel = *popup.FindChild("Panel");
    auto& shown = panel.AddComponent<ShowItemObtained>();
    ui::Image& back = ui::CreateImage(panel, "BackGround", "ui.tile", StylePack::Color("Common"));
    back.RaycastTarget = false;
    ui::RectOf(back.gameObject()).Place({0.5f, 1.f}, {240.f, 240.f}, {0.f, -190.f});
    ui::Image& icon = Picture(back.gameObject(), "ItemImage", "");
    ui::RectOf(icon.gameObject()).Stretch(20.f, 20.f, 20.f, 20.f);
    ui::Image& badge = ui::CreateImage(back.gameObject(), "ItemsNumberGameObject", "ui.toggle", StylePack::Color("Bad"));
    badge.RaycastTarget = false;
    ui::RectOf(badge.gameObject()).Place({1.f, 1.f}, {64.f, 64.f}, {24.f, 24.f});
    ui::Text& count = Label(badge.gameObject(), "ItemsNumber", "0", "Number");
    ui::RectOf(count.gameObject()).Stretch();
    ui::Text& name = Label(panel, "ItemName", "", "Heading");
    name.BestFit = true;
    ui::RectOf(name.gameObject()).Place({0.5f, 1.f}, {900.f, 64.f}, {0.f, -440.f});
    engine::GameObject& rows = ui::CreateUiObject(panel, "Stats");
    ui::RectOf(rows).Place({0.5f, 1.f}, {520.f, 240.f}, {0.f, -512.f});
    // Rows are 46 high and set 48 apart, so the fifth ends at 238 inside the 240 high box.
    shown.Life = &StatLine(rows, "Life", "StatLife", 0.f);
    shown.Attack = &StatLine(rows, "Attack", "StatAttack", -48.f);
    shown.MagicAttack = &StatLine(rows, "MagicAttack", "StatMagicAttack", -96.f);
    shown.Def = &StatLine(rows, "Def", "StatDefense", -144.f);
    shown.MagicDef = &StatLine(rows, "MagicDef", "StatMagicDefense", -192.f);
    ui::Button& next = MenuKit::Button(panel, "NextButton", "Next");
    ui::RectOf(next.gameObject()).Place({0.5f, 0.f}, {320.f, 90.f}, {0.f, 40.f});
    // The panel keeps the caption's translation component, not the button, because it swaps the
    // key between Next and Close.
    shown.NextButton = next.gameObject().FirstChild()->GetComponent<SetTranslationAtStart>();
    // The popup's own message is shrunk to a small spot at the foot, leaving the space to the stat
    // rows.
    ui::RectOf(*panel.FindChild("Message")).Place({0.5f, 0.f}, {10.f, 10.f});
    shown.ItemName = &name;
    shown.ItemImage = &icon;
    shown.BackGroundImage = &back;
    shown.ItemsNumberGameObject = &badge.gameObject();
    shown.ItemsNumber = &count;
    // These are plain pointers into the current game data, so the tables must stay alive as long
    // as the panel uses them.
    shown.WeaponDbs = &GameData::Current().WeaponDbs();
    shown.ItemDb = &GameData::Current().ItemDbs();
    shown.GemsDb = &GameData::Current().GemsDb();
    // Indexed by rarity from 0 to 3. The two sets differ only at 0, where the name takes the text
    // colour and the tile the common one.
    shown.RarityColors = {StylePack::Color("Text"), StylePack::Color("Rare"), StylePack::Color("Epic"),
                          StylePack::Color("Legendary")};
    shown.BackGroundColors = {StylePack::Color("Common"), StylePack::Color("Rare"), StylePack::Color("Epic"),
                              StylePack::Color("Legendary")};
    shown.Panel = &popup;
    // The listener holds a reference that is tested at the press, so a panel that is gone is
    // skipped.
    next.onClick.AddListener([ref = Ptr<ShowItemObtained>(&shown)] {
        if (auto* s = ref.get()) s->NextItemOrGem();
    });
    return shown;
}

}  // namespace

// Needs the main menu's canvas to exist already; without it nothing is added. Call it once per
// built menu, since each call adds another full set of buttons and popups.
void AddToMainMenu(engine::Scene& scene) {
    engine::GameObject* canvas = MenuKit::RootNamed(scene, "MainMenu");
    if (!canvas) return;
    engine::ConstructionScope scope;
    ui::Image& box = ui::CreatePanel(*canvas, "Chests");
    ui::RectOf(box.gameObject()).Place({1.f, 0.5f}, {470.f, 470.f}, {-40.f, -60.f});
    engine::GameObject& g = box.gameObject();
    ui::Text& title = MenuKit::Caption(g, "Title", "Chests", "Heading");
    title.color = StylePack::Color("Accent");
    ui::RectOf(title.gameObject()).Place({0.5f, 1.f}, {430.f, 60.f}, {0.f, -12.f});
    // The two buttons are 200 wide and centred 110 to either side, which leaves a gap of 20
    // between them.
    ManageChest& normal = ChestButton(g, "ChestButton", "OpenChest", "medal/bronze", false, -110.f);
    ManageChest& epic = ChestButton(g, "EpicChestButton", "OpenEpicChest", "medal/gold", true, 110.f);
    ShowItemObtained& opening = OpeningPanel();
    // Gives the panel both buttons, so opening either kind of chest updates both counts without
    // waiting for their next update.
    opening.ManageChestButton = &normal;
    opening.ManageEpicChestButton = &epic;
    normal.ChessButton.get()->GetComponent<ui::Button>()->onClick.AddListener([ref = Ptr<ShowItemObtained>(&opening)] {
        if (auto* s = ref.get()) s->ItemToObtain();
    });
    epic.ChessButton.get()->GetComponent<ui::Button>()->onClick.AddListener([ref = Ptr<ShowItemObtained>(&opening)] {
        if (auto* s = ref.get()) s->EpicItemsToObtain();
    });

    // One seller serves both offers, so its lock also stops a press on the second offer while the
    // first is being handled.
    auto& seller = g.AddComponent<OtherItemsToSold>();
    seller.ConfirmationPanel = &ScreenKit::ClosablePopup("ChestPurchased", "ChestPurchasedTitle", "ChestPurchasedInfo");
    seller.NotDiamonds = &ScreenKit::ClosablePopup("NotEnoughDiamondsForChest", "NotEnoughDiamondsTitle", "NotEnoughDiamonds");
    for (int i = 0; i < 2; ++i) {
        // The first offer costs 30 and sits at height 110, the second costs 20 and sits at 22.
        // Each sells a single normal chest.
        const int price = kOfferPrices[i];
        ui::Button& offer = MenuKit::SmallButton(g, "ChestOffer" + std::to_string(i), i == 0 ? "BuyChest" : "BuyChestOffer");
        ui::RectOf(offer.gameObject()).Place({0.5f, 0.f}, {410.f, 76.f}, {0.f, 110.f - 88.f * i});
        ui::RectOf(*offer.gameObject().FirstChild()).Stretch(20.f, 0.f, 130.f, 0.f);
        ui::Image& diamond = Picture(offer.gameObject(), "Icon", "currency/diamond");
        ui::RectOf(diamond.gameObject()).Place({1.f, 0.5f}, {44.f, 44.f}, {-84.f, 0.f});
        ui::Text& cost = Label(offer.gameObject(), "Price", std::to_string(price), "Number");
        ui::RectOf(cost.gameObject()).Place({1.f, 0.5f}, {70.f, 50.f}, {-12.f, 0.f});
        // The price is copied into the listener, so each button keeps its own amount after the
        // loop moves on.
        offer.onClick.AddListener([ref = Ptr<OtherItemsToSold>(&seller), price] {
            if (auto* s = ref.get()) s->PurchaseChestByDiamond(price);
        });
    }
    // The daily reward's chest shows on its button at once.
    for (EconomyMenu* menu : canvas->GetComponentsInChildren<EconomyMenu>(true))
        if (menu->Daily) menu->Daily->ManageChest = [ref = Ptr<ManageChest>(&normal)] {
            // Refreshes the normal button alone; the epic count is left to its own update check.
            if (auto* c = ref.get()) c->CheckCurrentChest();
        };
    // Comes last, when the chest buttons, offers and popups above are already in the scene.
    MenuKit::AddClickSounds(scene);
}

}  // namespace ChestScreens
