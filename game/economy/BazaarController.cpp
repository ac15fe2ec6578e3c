/*
 * Runs the shop in both scenes: it turns stock entries into cards, follows the selected card and
 * hero, and passes draws, purchases and sales to a ShopStock made from the item tables and the
 * player's record. InitShop opens the Bazaar, OnlineBazaarShop the honor shop. After a purchase or
 * sale the record is saved and the cards are rebuilt from it, so a card pointer must not be kept
 * across those calls. SelectWeapon and SelectItem both end in Select, where OnSellSection decides
 * between the buying and the selling controls.
 */
#include "game/economy/BazaarController.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/economy/Purse.h"
#include "game/economy/RefreshButtonTimer.h"
#include "game/economy/ShopHeroes.h"
#include "game/frontend/LobbyPanels.h"
#include "game/frontend/Wealth.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/ItemCards.h"

namespace {

// Null is accepted because each kind of shop leaves some slots empty: the honor shop has no sell
// list, the Bazaar no honor lock.
void Show(engine::GameObject* g, bool shown) {
    if (g) g->SetActive(shown);
}
void Write(const engine::Ptr<engine::ui::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->SetText(text);
}

// The scroll view that shows a card container.
engine::GameObject* ScrollViewOf(engine::GameObject* content) {
    // Climbs from the container itself to the nearest scroll view, so that the frame is hidden
    // along with the cards. If there is none the container is returned, and null gives null.
    for (engine::GameObject* g = content; g; g = g->Parent())
        if (g->GetComponent<engine::ui::ScrollRect>()) return g;
    return content;
}

// With shown set to true this shows the cards instead; ShowCards uses it both ways. Empty pointers
// are skipped.
template <class Card>
void HideAll(const std::vector<engine::Ptr<Card>>& cards, bool shown = false) {
    for (const auto& c : cards)
        if (Card* card = c.get()) card->gameObject().SetActive(shown);
}

// Marks the card whose address equals keep and clears the rest, so a list that does not hold it
// ends up with no mark at all.
template <class Card>
void Unmark(const std::vector<engine::Ptr<Card>>& cards, const void* keep) {
    for (const auto& c : cards)
        if (Card* card = c.get()) Show(card->Face.Mark.get(), card == keep);
}

}  // namespace

ShopStock BazaarController::Stock() {
    // The empty lists are static so that they outlive the returned ShopStock even if it refers to
    // them. The player's record is dereferenced, so it must be loaded before this is called.
    static const engine::List<WeaponDb> noWeapons;
    static const engine::List<ItemDb> noItems;
    return ShopStock({WeaponDbs ? *WeaponDbs : noWeapons, ItemDbs ? *ItemDbs : noItems}, *DataStore::DataUser);
}

const HeroDB* BazaarController::Heroes() const {
    // The hero table comes by way of the hero list component. Without that component the result is
    // null, which callers have to handle.
    auto* list = ManageHeroOnGuild.get();
    return list ? list->HeroDb : nullptr;
}

ItemComponent* BazaarController::SelectedWeaponCard() const { return _currentWeaponSelected.get(); }
ItemComponentItem* BazaarController::SelectedItemCard() const { return _currentItemSelected.get(); }

// --- opening and the stored stock --------------------------------------------------------------

void BazaarController::InitShop() {
    if (!DataStore::DataUser) return;
    ActivateSellButton(false);
    if (auto* list = ManageHeroOnGuild.get()) list->LoadHeroOnGuild();
    // This also points ShopWeaponUnlocked and ShopItemUnlocked at the record, which the last line
    // of this method relies on.
    LoadItemAndWeaponsOnShop();
    // Cleared first, so that a guild without heroes does not keep the hero from an earlier visit.
    _currentHeroButtonSelected = nullptr;
    if (auto* list = ManageHeroOnGuild.get())
        if (HeroOnShopButton* first = list->FirstHero()) list->SelectHero(*first);
    SetRefreshPrice();
    // Comes after the hero is chosen, because selecting the first card previews its stats on that
    // hero.
    ShowAllItems();
    if (auto* tabs = ManageTabs.get()) tabs->ActiveTabSection(0);
    // A player with no stored stock gets a first draw without paying. The draw reloads the cards
    // and resets the tab itself.
    if (ShopWeaponUnlocked->empty() && ShopItemUnlocked->empty()) RefreshWeaponsAndItemsToBuy();
}

void BazaarController::ClearCards() {
    // The lists are emptied together with the objects, so they keep no entries for destroyed
    // cards.
    WeaponItems.clear();
    Items.clear();
    DestroyChildren(ContentWeaponTransform.get());
}

ItemComponent* BazaarController::AddWeaponCard(const WeaponUnlocked& entry, engine::GameObject& parent) {
    // Used for the stored stock, the honor stock and the player's own copies alike. Null means the
    // catalogue does not know the entry or no card could be made, and callers then leave the entry
    // out.
    const Weapon* weapon = Stock().Catalogue().FindWeapon(entry.WeaponType, entry.WeaponIndex);
    if (!weapon) return nullptr;
    engine::GameObject* g = engine::Templates::Instantiate(WeaponPrefab, &parent);
    auto* card = g ? g->GetComponent<ItemComponent>() : nullptr;
    if (!card) return nullptr;
    card->SetupItemButton(entry.WeaponIndex, *weapon, this, entry);
    return card;
}

// The accessory counterpart of AddWeaponCard; the type is passed on separately because the card
// needs it to identify the entry later.
ItemComponentItem* BazaarController::AddItemCard(const ItemUnlocked& entry, engine::GameObject& parent) {
    const Item* item = Stock().Catalogue().FindItem(entry.ItemType, entry.ItemIndex);
    if (!item) return nullptr;
    engine::GameObject* g = engine::Templates::Instantiate(ItemPrefab, &parent);
    auto* card = g ? g->GetComponent<ItemComponentItem>() : nullptr;
    if (!card) return nullptr;
    card->SetupItemButton(entry.ItemIndex, *item, entry.ItemType, this, entry);
    return card;
}

void BazaarController::LoadItemAndWeaponsOnShop() {
    DataUser& user = *DataStore::DataUser;
    // These point into the player's record and are not copies. They are set on each load because
    // the honor shop aims the two shop pointers at lists of its own.
    PlayerWeaponUnlocked = &user.UnlockedWeapons;
    PlayerItemUnlocked = &user.UnlockedItems;
    ShopWeaponUnlocked = &user.CurrentShopWeapon;
    ShopItemUnlocked = &user.CurrentShopItems;
    // Entries missing from the catalogue leave the record before cards are made, and the save is
    // needed only when something was dropped.
    if (Stock().DropUnknownEntries()) DataStore::Save();
    ClearCards();
    engine::GameObject* content = ContentWeaponTransform.get();
    if (content) {
        // n counts cards, not entries, so the object names run without gaps even when an entry is
        // left out.
        int n = 0;
        for (const WeaponUnlocked& entry : *ShopWeaponUnlocked)
            if (ItemComponent* card = AddWeaponCard(entry, *content)) {
                card->gameObject().SetName("Weapon" + std::to_string(n++));
                WeaponItems.emplace_back(card);
            }
        n = 0;
        for (const ItemUnlocked& entry : *ShopItemUnlocked)
            if (ItemComponentItem* card = AddItemCard(entry, *content)) {
                card->gameObject().SetName("Item" + std::to_string(n++));
                Items.emplace_back(card);
            }
    }
    // The cards just replaced took the selection with them, so buying stays off until a card is
    // selected again.
    ActivateBuyButton(false);
}

// --- the draw and its price ----------------------------------------------------------------------

void BazaarController::RefreshWeaponsAndItemsToBuy() {
    DataUser& user = *DataStore::DataUser;
    PlayerWeaponUnlocked = &user.UnlockedWeapons;
    PlayerItemUnlocked = &user.UnlockedItems;
    // Random, when set, replaces the engine's source and so controls the draw. The result goes
    // into the record, which is why saving and reloading the cards follow in that order.
    Stock().Draw(TeamLevel(), Random ? *Random : engine::Random::Source());
    DataStore::Save();
    LoadItemAndWeaponsOnShop();
    SetRefreshPrice();
    // Paid and free redraws both pass here, so paying also restarts the wait for the next free
    // one.
    if (auto* timer = RefreshButtonTimer.get()) timer->StartTimer();
    ActivateBuyButton(false);
    if (auto* tabs = ManageTabs.get()) tabs->ActiveTabSection(0);
    ShowAllItems();
    // The new cards have to be matched against the hero who was already selected.
    CheckWeaponsHeroType();
}

void BazaarController::SetRefreshPrice() {
    const DataUser& user = *DataStore::DataUser;
    // The price depends on the player's coins and level and is kept in _refreshPrice, so the
    // amount on display is also the one ForceRefreshShop charges.
    _refreshPrice = ShopStock::RefreshPrice(user.Coins, user.PlayerGlobalLevel);
    Write(RefreshPrice, std::to_string(_refreshPrice));
}

void BazaarController::ForceRefreshShop() {
    // Copied first: the redraw below recalculates _refreshPrice, and the player is to pay the
    // amount that was shown at the click.
    const int price = _refreshPrice;
    if (DataStore::DataUser->Coins < price) {
        Show(DontEnoughCoinsPopUp.get(), true);
        return;
    }
    RefreshWeaponsAndItemsToBuy();
    Purse(*DataStore::DataUser).SpendCoins(price);
    SaveAndShowEconomy();
}

void BazaarController::FreeRefreshShop() {
    auto* timer = RefreshButtonTimer.get();
    // A running wait blocks the free redraw. A shop without a timer does not limit it.
    if (timer && timer->Waiting()) return;
    RefreshWeaponsAndItemsToBuy();
}

// --- tabs and buttons ----------------------------------------------------------------------------

void BazaarController::ShowCards(bool weapons, bool items) {
    // Has to be false before a card is selected, since Select would otherwise bring up the selling
    // controls.
    OnSellSection = false;
    // This hides the item panel as well; it comes back when the calling tab selects its first
    // card.
    ActivateSellButton(false);
    HideAll(WeaponItems, weapons);
    HideAll(Items, items);
    HideAll(WeaponToSell);
    HideAll(ItemsToSell);
    Show(ScrollViewOf(ContentWeaponToSellTransform.get()), false);
    Show(ScrollViewOf(ContentWeaponTransform.get()), true);
}

void BazaarController::ShowAllItems() {
    ShowCards(true, true);
    // Weapons come first in the list, so the first of them is selected; an accessory is chosen
    // when there is no weapon. With neither, the panel stays hidden.
    if (!WeaponItems.empty() && WeaponItems.front()) return WeaponItems.front()->SelectItem();
    if (!Items.empty() && Items.front()) Items.front()->SelectItem();
}

void BazaarController::ShowAllWeapons() {
    ShowCards(true, false);
    if (!WeaponItems.empty() && WeaponItems.front()) WeaponItems.front()->SelectItem();
}

void BazaarController::ShowAllAccessories() {
    ShowCards(false, true);
    if (!Items.empty() && Items.front()) Items.front()->SelectItem();
}

void BazaarController::ShowTab(int tab) {
    // The numbers follow the order in which the tabs were built. The sell tab's 3 falls to the
    // default and changes nothing.
    switch (tab) {
        case 0: return ShowAllItems();
        case 1: return ShowAllWeapons();
        case 2: return ShowAllAccessories();
        default: return;
    }
}

void BazaarController::ActivateBuyButton(bool active) {
    if (auto* b = BuyButton.get()) {
        b->SetInteractable(active);
        b->gameObject().SetActive(active);
    }
    // Without something to buy the price turns into a placeholder, so the last card's price does
    // not linger.
    if (!active) Write(ObjectPrice, "?????");
    if (auto* panel = WeaponStatsInfo.get()) panel->gameObject().SetActive(active);
}

void BazaarController::ActivateSellButton(bool active) {
    if (auto* b = SellButton.get()) {
        b->SetInteractable(active);
        b->gameObject().SetActive(active);
    }
    // Both Activate methods switch this one panel, so the later call decides whether it is
    // visible.
    if (auto* panel = WeaponStatsInfo.get()) panel->gameObject().SetActive(active);
}

void BazaarController::SnapTo(engine::ui::RectTransform& target) {
    auto* scroll = ScrollRect.get();
    auto* content = ContentPanel.get();
    if (!scroll || !content) return;
    // The layout has to be settled before any rectangle is read; otherwise freshly added cards
    // would still report old positions.
    engine::ui::Canvas::ForceUpdateCanvases();
    const engine::Vector2 scale = engine::ui::RectOf(scroll->gameObject()).Frame().Scale;
    // Gives a rectangle's pivot in canvas units by dividing its screen position by the scroll
    // view's scale.
    auto local = [&](engine::ui::RectTransform& r) {
        const engine::ui::Rect s = r.ScreenRect();
        const engine::Vector2 pivot{s.x + s.width * r.Pivot.x, s.y + s.height * r.Pivot.y};
        return engine::Vector2{pivot.x / scale.x, pivot.y / scale.y};
    };
    const engine::Vector2 c = local(*content), t = local(target);
    // The content moves by the distance between the pivots. At scale 2, a content pivot at screen
    // height 1000 and a target at 600 become 500 and 300, so the content is shifted by 200.
    content->AnchoredPosition = {c.x - t.x, c.y - t.y};
    // A target near the end of the list could pull the content past its limits, so the result is
    // clamped.
    scroll->ClampContent();
}

// --- selection -----------------------------------------------------------------------------------

void BazaarController::MarkOnly(const void* card) {
    // The card's address is looked for in all four lists, which also clears a mark left in a
    // section that is now hidden.
    Unmark(WeaponItems, card);
    Unmark(Items, card);
    Unmark(WeaponToSell, card);
    Unmark(ItemsToSell, card);
}

// What the selection shows of a weapon or an accessory card.
struct BazaarController::Selection {
    // Used for nothing but address comparison in MarkOnly, so weapon and accessory cards can share
    // this type.
    const void* Card;
    std::string Name;
    int Level;
    Item::ItemRarity Rarity;
    int Life, Attack, Magic, Def, MagicDef;
    int Upgrade;
    int Price, DiamondsRequired, HonorRequired;
    // Copies the player already has; besides being displayed, the count feeds the diamond price.
    int Owned;
};

void BazaarController::Select(const Selection& s) {
    // Must come before HonorGate, which may disable the button that ActivateBuyButton has just
    // enabled.
    OnSellSection ? ActivateSellButton(true) : ActivateBuyButton(true);
    MarkOnly(s.Card);
    if (auto* panel = WeaponStatsInfo.get()) {
        panel->UpdateWeaponGeneralInfo(s.Name, s.Level, s.Rarity);
        panel->UpdateWeaponStats(s.Life, s.Attack, s.Magic, s.Def, s.MagicDef, s.Upgrade);
    }
    Write(QuantityOnInventory, std::to_string(s.Owned));
    if (OnSellSection) {
        Write(ObjectPriceToSell, engine::Format("+{0}", ShopStock::SalePrice(s.Price)));
    } else {
        // The number owned goes into the honor shop's diamond price together with the item's own
        // requirement, so a purchase can change the price next shown.
        _amount = s.Owned;
        Write(ObjectPrice, std::to_string(s.Price));
        Write(ObjectDiamondPrice, std::to_string(ShopStock::HonorDiamondPrice(s.DiamondsRequired, _amount)));
        HonorGate(s.HonorRequired);
    }
    // The preview compares the hero with the card now selected, so it has to be refreshed on each
    // new selection.
    if (auto* hero = _currentHeroButtonSelected.get()) ShowHeroSelectedStats(*hero);
}

void BazaarController::SelectWeapon(ItemComponent& card) {
    const Weapon& w = card.Weapon;
    // The card and its type are stored before Select runs, because the hero preview at its end
    // reads both.
    _currentWeaponSelected = &card;
    SelectedType = ObjectSelectedType::Weapon;
    Select({&card, w.Name.str(), w.WeaponLevel, w.RarityType, w.MaxLifePoints, w.AttackPhysic, w.AttackMagic,
            w.DefPhysic, w.DefMagic, DataStore::DataUser->CurrentUpgradeLevel(card.ItemIndex, w.Type, card.ItemNumberOnStock),
            w.Price, w.DiamondsRequired, w.HonorRequired, Stock().OwnedWeapons(card.ItemIndex, card.WeaponType)});
}

void BazaarController::SelectItem(ItemComponentItem& card) {
    const Item& i = card.Item;
    // The weapon chosen earlier stays in its own pointer; SelectedType says which of the two
    // counts.
    _currentItemSelected = &card;
    SelectedType = ObjectSelectedType::Accessories;
    Select({&card, i.Name.str(), i.ItemLevel, i.ItemRarityType, i.MaxLifePoints, i.AttackPhysic, i.AttackMagic,
            i.DefPhysic, i.DefMagic,
            DataStore::DataUser->CurrentItemUpgradeLevel(card.ItemIndex, card.ItemType, card.ItemNumberOnStock), i.Price,
            i.DiamondsRequired, i.HonorRequired, Stock().OwnedItems(card.ItemIndex, card.ItemType)});
}

void BazaarController::HonorGate(int honorRequired) {
    // The honor label is wired in the honor shop alone, so its absence ends the method for the
    // Bazaar.
    if (!RequiredHonorText.get()) return;
    Write(RequiredHonorText, std::to_string(honorRequired));
    // Reaching the requirement is enough: with 100 required, a maximum of 100 unlocks the item and
    // 99 does not.
    const bool locked = DataStore::DataUser->MaxHonorPoint < honorRequired;
    if (auto* b = BuyButton.get()) {
        b->SetInteractable(!locked);
        // The first child is the button's caption, which gives way to the lock picture.
        Show(b->gameObject().FirstChild(), !locked);
    }
    Show(HonorImage.get(), locked);
}


void BazaarController::ShowHeroSelectedStats(HeroOnShopButton& button) {
    _currentHeroButtonSelected = &button;
    const HeroDB* heroes = Heroes();
    // A hero index at or past the end of the table is ignored, so the panel keeps what it showed
    // before.
    if (!heroes || !button.HeroUnlocked || button.HeroUnlocked->Index >= heroes->Heroes.size()) return;
    const Hero& hero = heroes->Heroes[button.HeroUnlocked->Index];
    if (auto* panel = HeroStatsInfo.get())
        panel->UpdateHeroGeneralInfo(hero.HeroName.str(), button.HeroUnlocked->Level, hero.HeroClassInfo.str(),
                                     hero.HeroTypeIcon.str(), button.HeroUnlocked->SkillsPoints);
    CalculateHeroSelectedCurrentStats(*button.HeroUnlocked);
    CheckWeaponsHeroType();
}

void BazaarController::CalculateHeroSelectedCurrentStats(const HeroUnlocked& hero) {
    const HeroDB* heroes = Heroes();
    auto* panel = HeroStatsInfo.get();
    if (!heroes || !panel) return;
    // Both selected cards are passed along with SelectedType, and the preview uses the type to
    // tell them apart.
    StatPreview(*heroes, *DataStore::DataUser)
        .ShowBazaar(*panel, hero, SelectedType, _currentWeaponSelected.get(), _currentItemSelected.get());
}

void BazaarController::CheckWeaponsHeroType() {
    auto* button = _currentHeroButtonSelected.get();
    const HeroDB* heroes = Heroes();
    if (!button || !button->HeroUnlocked || !heroes || button->HeroUnlocked->Index >= heroes->Heroes.size()) return;
    const Weapon::WeaponType type = heroes->Heroes[button->HeroUnlocked->Index].WeaponDb.BdWeaponType;
    // This covers the weapons on offer. Accessories and the cards in the sell section are left
    // untouched.
    for (const auto& c : WeaponItems)
        if (ItemComponent* card = c.get()) card->CanUseItem(card->Weapon.Type == type);
}

// --- buying ----------------------------------------------------------------------------------------

void BazaarController::Refused(ShopOutcome outcome) {
    // Takes any outcome, so callers need not test for success first: Done does nothing, a shortage
    // opens its pop-up, and the rest is logged.
    switch (outcome) {
        case ShopOutcome::NotEnoughDiamonds: return Show(DontEnoughDiamondsPopUp.get(), true);
        case ShopOutcome::NotEnoughCoins: return Show(DontEnoughCoinsPopUp.get(), true);
        case ShopOutcome::Done: return;
        default: engine::Log::Warning("Shop: the selected entry is no longer on offer; nothing bought");
    }
}

void BazaarController::BuySelected() {
    ShopStock stock = Stock();
    // Stays like this when no card is selected, so an empty selection is handled as a refusal.
    ShopOutcome outcome = ShopOutcome::NotOnOffer;
    if (SelectedType == ObjectSelectedType::Weapon) {
        if (ItemComponent* card = _currentWeaponSelected.get()) outcome = stock.BuyWeapon(card->ItemIndex, card->WeaponType);
    } else if (SelectedType == ObjectSelectedType::Accessories) {
        if (ItemComponentItem* card = _currentItemSelected.get()) outcome = stock.BuyItem(card->ItemIndex, card->ItemType);
    }
    Refused(outcome);
    if (outcome == ShopOutcome::Done) SaveAndShowEconomy();
    else DataStore::Save();
    // The stock may have changed, so the cards are rebuilt from the record; card, the pointer used
    // above, is no longer valid after this.
    LoadItemAndWeaponsOnShop();
    CheckWeaponsHeroType();
    // Reopens the tab the player was on and selects its first card, which turns the buy button
    // back on.
    if (auto* tabs = ManageTabs.get()) ShowTab(tabs->CurrentTabActive);
}

// --- the honor shop ----------------------------------------------------------------------------------

void BazaarController::ShowWeaponsAndItemsByHonor() {
    DataUser& user = *DataStore::DataUser;
    PlayerWeaponUnlocked = &user.UnlockedWeapons;
    PlayerItemUnlocked = &user.UnlockedItems;
    ShopStock stock = Stock();
    // The honor stock is worked out afresh on each call and kept in members, not in the player's
    // record. The shop pointers can refer to those members because they live as long as the
    // controller.
    honorWeapons_ = engine::List<WeaponUnlocked>(stock.HonorWeapons());
    honorItems_ = engine::List<ItemUnlocked>(stock.HonorItems());
    ShopWeaponUnlocked = &honorWeapons_;
    ShopItemUnlocked = &honorItems_;
    ClearCards();
    if (engine::GameObject* content = ContentWeaponTransform.get()) {
        int n = 0;
        for (const WeaponUnlocked& entry : honorWeapons_)
            if (ItemComponent* card = AddWeaponCard(entry, *content)) {
                card->gameObject().SetName("Weapon" + std::to_string(n++));
                WeaponItems.emplace_back(card);
            }
        n = 0;
        for (const ItemUnlocked& entry : honorItems_)
            if (ItemComponentItem* card = AddItemCard(entry, *content)) {
                card->gameObject().SetName("Item" + std::to_string(n++));
                Items.emplace_back(card);
            }
    }
    ActivateBuyButton(false);
    // The first tab is marked here, but no card is selected yet; both callers follow with
    // ShowAllItems for that.
    if (auto* tabs = ManageTabs.get()) tabs->ActiveTabSection(0);
}

void BazaarController::BuyByHonorSelected() {
    ShopStock stock = Stock();
    ShopOutcome outcome = ShopOutcome::NotOnOffer;
    if (SelectedType == ObjectSelectedType::Weapon) {
        if (ItemComponent* card = _currentWeaponSelected.get())
            outcome = stock.BuyHonorWeapon(card->ItemIndex, card->WeaponType);
    } else if (SelectedType == ObjectSelectedType::Accessories) {
        if (ItemComponentItem* card = _currentItemSelected.get()) outcome = stock.BuyHonorItem(card->ItemIndex, card->ItemType);
    }
    Refused(outcome);
    if (outcome == ShopOutcome::Done) {
        SaveAndShowEconomy();
        Show(PaymentComplete.get(), true);
    } else {
        DataStore::Save();
    }
    // Ownership affects the diamond price, so the list is rebuilt after the attempt. Unlike in the
    // Bazaar, the player ends up on the first tab.
    ShowWeaponsAndItemsByHonor();
    CheckWeaponsHeroType();
    ShowAllItems();
}

// --- selling -------------------------------------------------------------------------------------------

void BazaarController::ShowItemsToSell() {
    // Set before the first card is selected below, so that Select shows the selling controls.
    OnSellSection = true;
    WeaponToSell.clear();
    ItemsToSell.clear();
    HideAll(WeaponItems);
    HideAll(Items);
    engine::GameObject* content = ContentWeaponToSellTransform.get();
    DestroyChildren(content);
    Show(ScrollViewOf(ContentWeaponTransform.get()), false);
    Show(ScrollViewOf(content), true);
    DataUser& user = *DataStore::DataUser;
    PlayerWeaponUnlocked = &user.UnlockedWeapons;
    PlayerItemUnlocked = &user.UnlockedItems;
    ShopStock stock = Stock();
    const HeroDB* heroes = Heroes();
    static const HeroDB noHeroes;
    if (content) {
        int n = 0;
        for (const WeaponUnlocked& copy : user.UnlockedWeapons) {
            // Equipped weapons get no card and so cannot be picked for sale. The check needs the
            // hero table; an empty one stands in when none is wired.
            if (stock.WeaponIsEquipped(copy, heroes ? *heroes : noHeroes)) continue;
            if (ItemComponent* card = AddWeaponCard(copy, *content)) {
                card->gameObject().SetName("SellWeapon" + std::to_string(n++));
                WeaponToSell.emplace_back(card);
            }
        }
        n = 0;
        for (const ItemUnlocked& copy : user.UnlockedItems) {
            if (stock.ItemIsEquipped(copy)) continue;
            if (ItemComponentItem* card = AddItemCard(copy, *content)) {
                card->gameObject().SetName("SellItem" + std::to_string(n++));
                ItemsToSell.emplace_back(card);
            }
        }
    }
    // Both buttons go off first. If there is a copy to sell, selecting it turns the sell button
    // and the panel on again; otherwise they stay hidden.
    ActivateBuyButton(false);
    ActivateSellButton(false);
    if (!WeaponToSell.empty() && WeaponToSell.front()) return WeaponToSell.front()->SelectItem();
    if (!ItemsToSell.empty() && ItemsToSell.front()) ItemsToSell.front()->SelectItem();
}

void BazaarController::SellSelected() {
    ShopStock stock = Stock();
    static const HeroDB noHeroes;
    const HeroDB* heroes = Heroes();
    ShopOutcome outcome = ShopOutcome::NotOnOffer;
    if (SelectedType == ObjectSelectedType::Weapon) {
        // The stock number is passed along with index and type, so that of several equal weapons
        // the selected copy is the one sold.
        if (ItemComponent* card = _currentWeaponSelected.get())
            outcome = stock.SellWeapon(WeaponUnlocked(card->ItemIndex, card->WeaponType, card->ItemNumberOnStock),
                                       heroes ? *heroes : noHeroes);
    } else if (SelectedType == ObjectSelectedType::Accessories) {
        if (ItemComponentItem* card = _currentItemSelected.get())
            outcome = stock.SellItem(ItemUnlocked(card->ItemIndex, card->ItemType, card->ItemNumberOnStock));
    }
    if (outcome == ShopOutcome::Done) SaveAndShowEconomy();
    else {
        engine::Log::Warning("Shop: the selected copy cannot be sold; nothing sold");
        DataStore::Save();
    }
    // The list is rebuilt after a refusal too, so it matches the record, and the first remaining
    // copy is selected.
    ShowItemsToSell();
}

// --- the honor shop's scene ------------------------------------------------------------------------

void OnlineBazaarShop::InitBazaarShop() {
    // Opens the shop in the same order as InitShop, but with the honor stock and without a redraw
    // price or a first draw.
    BazaarController* shop = ShopController.get();
    if (!shop || !DataStore::DataUser) return;
    shop->ActivateSellButton(false);
    ::ManageHeroOnGuild* list = shop->ManageHeroOnGuild.get();
    if (list) list->LoadHeroOnGuild();
    // The cards must exist before a hero is selected, because that selection marks which of them
    // the hero can use.
    shop->ShowWeaponsAndItemsByHonor();
    if (list)
        if (HeroOnShopButton* first = list->FirstHero()) list->SelectHero(*first);
    // Selects the first card once the hero is known, so the preview has both.
    shop->ShowAllItems();
    if (auto* tabs = shop->ManageTabs.get()) tabs->ActiveTabSection(0);
}
