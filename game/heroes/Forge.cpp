/*
 * Builds a card for each known owned weapon and accessory and one for each gem kind, and keeps the
 * panels in step with the selected card. A selection records the card and SelectedType, and the
 * price, gains and sockets are then worked out from those two, so both must be set first. Upgrades
 * and socketing go through a ForgeOperations made for that one call, while gem removal goes
 * straight to the user record. After a change the same card is selected again, which makes the
 * panels read the new records. The sockets and gem panels at the end call back into the
 * controller.
 */
#include "game/heroes/Forge.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/Internationalization.h"
#include "game/frontend/LobbyPanels.h"
#include "game/frontend/Wealth.h"
#include "game/heroes/Catalogue.h"
#include "game/heroes/ForgeRules.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/ItemCards.h"

namespace {

// An unset reference is skipped, so callers can pass widgets the screen may lack, such as
// TopLevelNote.
void Show(const engine::Ptr<engine::GameObject>& g, bool shown) {
    if (auto* o = g.get()) o->SetActive(shown);
}
// Switches the button's whole object; whether it reacts to taps is a separate state, set through
// SetInteractable.
void ShowButton(const engine::Ptr<engine::ui::Button>& b, bool shown) {
    if (auto* o = b.get()) o->gameObject().SetActive(shown);
}
void Write(const engine::Ptr<engine::ui::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->SetText(text);
}

// A template because weapon cards and item cards are different types kept in separate lists.
// Entries that resolve to null are skipped.
template <class Card>
void ShowAll(const std::vector<engine::Ptr<Card>>& cards, bool shown) {
    for (const auto& c : cards)
        if (Card* card = c.get()) card->gameObject().SetActive(shown);
}

// The kept card arrives as a bare address, so one call can be repeated over lists of both card
// types. In a list that does not hold it no address matches, and every mark there is cleared.
template <class Card>
void Unmark(const std::vector<engine::Ptr<Card>>& cards, const void* keep) {
    for (const auto& c : cards)
        if (Card* card = c.get()) Show(card->Face.Mark, card == keep);
}

// Null stands for an empty list as well as for a first entry that is gone, so callers need only
// one test before selecting.
template <class Card>
Card* First(const std::vector<engine::Ptr<Card>>& cards) {
    return cards.empty() ? nullptr : cards.front().get();
}

// Both overloads give life, physical attack, magic attack, physical defence, magic defence, the
// order also used for UpdateWeaponStats. PlusValueOnUpdate pairs gains with PlusText by position,
// so a change of order here would put gains beside the wrong stat.
FiveValues StatsOf(const Weapon& w) { return {w.MaxLifePoints, w.AttackPhysic, w.AttackMagic, w.DefPhysic, w.DefMagic}; }
FiveValues StatsOf(const Item& i) { return {i.MaxLifePoints, i.AttackPhysic, i.AttackMagic, i.DefPhysic, i.DefMagic}; }

// An empty table for when GemsDbs is not set, so users of the table can always bind a reference.
// It is static because that reference outlives the call. Its count is 0, so every gem index fails
// the range check against it.
const GemsDb& NoGems() {
    static const GemsDb none{engine::List<Gem>::Empty()};
    return none;
}

// The header may not exist, in which case there is nothing to refresh.
void RefreshHeader() {
    if (EconomyHeader* header = EconomyHeader::Instance()) header->UpdateEconomy();
}

}  // namespace

// --- building and the tabs ---------------------------------------------------------------------

void ForgeController::Start() { GetAllUnlockedWeaponsAndItems(); }

// The catalogue needs both tables, so an empty accessory list fills the half this lookup does not
// use, and an empty weapon list replaces a table that is not set. Callers must expect null, which
// means the copy has no table entry.
const Weapon* ForgeController::FindWeapon(const ::WeaponUnlocked& copy) const {
    static const engine::List<WeaponDb> none;
    static const engine::List<ItemDb> noItems;
    return ShopCatalogue{WeaponDbs ? *WeaponDbs : none, noItems}.FindWeapon(copy.WeaponType, copy.WeaponIndex);
}

// Mirror of FindWeapon, with the weapon half left empty.
const Item* ForgeController::FindItem(const ::ItemUnlocked& copy) const {
    static const engine::List<WeaponDb> noWeapons;
    static const engine::List<ItemDb> none;
    return ShopCatalogue{noWeapons, ItemDbs ? *ItemDbs : none}.FindItem(copy.ItemType, copy.ItemIndex);
}

// The lists and both selections are dropped before the card objects are destroyed, so the
// controller keeps no reference to a card on its way out. Gem cards sit under the same content
// object, which is why their list is emptied here too.
void ForgeController::Clear() {
    WeaponItems.clear();
    Items.clear();
    Gems.clear();
    _currentWeaponSelected = nullptr;
    _currentItemSelected = nullptr;
    DestroyChildren(ContentWeaponTransform.get());
}

// Rebuilds the whole screen from the records. Without a user it returns before touching anything,
// so existing cards stay. The two list pointers refer to the user's own lists, not copies, and the
// quantity labels count through them later.
void ForgeController::GetAllUnlockedWeaponsAndItems() {
    DataUser* user = DataStore::DataUser.get();
    if (!user) return;
    WeaponUnlocked = &user->UnlockedWeapons;
    ItemUnlocked = &user->UnlockedItems;
    Clear();
    engine::GameObject* content = ContentWeaponTransform.get();
    if (content) {
        for (const ::WeaponUnlocked& copy : *WeaponUnlocked) {
            const Weapon* weapon = FindWeapon(copy);
            // Each step passes null on to the next, so a copy without a table entry creates no
            // object and gets no card. Names count cards made, not records: with three records of
            // which the second is unknown, the cards are Weapon0 and Weapon1.
            engine::GameObject* g = weapon ? engine::Templates::Instantiate(WeaponPrefab, content) : nullptr;
            auto* card = g ? g->GetComponent<ItemComponent>() : nullptr;
            if (!card) continue;
            g->SetName("Weapon" + std::to_string(WeaponItems.size()));
            card->SetupForgeItemButton(copy.WeaponIndex, *weapon, this, copy);
            WeaponItems.emplace_back(card);
        }
        for (const ::ItemUnlocked& copy : *ItemUnlocked) {
            const Item* item = FindItem(copy);
            engine::GameObject* g = item ? engine::Templates::Instantiate(ItemPrefab, content) : nullptr;
            auto* card = g ? g->GetComponent<ItemComponentItem>() : nullptr;
            if (!card) continue;
            g->SetName("Item" + std::to_string(Items.size()));
            card->SetupItemButton(copy.ItemIndex, *item, copy.ItemType, this, copy);
            Items.emplace_back(card);
        }
    }
    // Has to come before the first selection, because ShowSockets reads GemsOnInventory to decide
    // whether the add control can be used. The gem cards start hidden, which suits tab 0.
    ShowCurrentGems();
    Focus(0);
    ShowButton(ForgeGemButton, false);
    if (ItemComponent* first = First(WeaponItems)) return first->SelectItem();
    // Nothing owned to work on: nothing is selected.
    ShowPanels(false);
    Show(UpgradePanel, false);
    // ShowPanels switches the stats panel on in both of its modes, so hiding it must come after
    // that call.
    if (auto* panel = WeaponStatsInfo.get()) panel->gameObject().SetActive(false);
}

// Removes the gem cards alone. Unlike Clear it leaves weapon and accessory cards and the selection
// in place, so it can be used while a copy is being worked on.
void ForgeController::ClearGems() {
    for (auto& c : Gems)
        if (ItemComponentItem* card = c.get()) {
            // Destruction is not immediate, so the card is hidden first; otherwise it could still
            // be seen beside its replacement.
            card->gameObject().SetActive(false);
            engine::Destroy(&card->gameObject());
        }
    Gems.clear();
}

// Makes one card per gem kind and raises its number for each further gem. An inventory of gems 3,
// 5, 3 gives Gem0 for kind 3, raised by one at the third entry, and Gem1 for kind 5. The Gems list
// must be empty on entry, or old stacks would be found and raised instead of new ones made.
void ForgeController::ShowCurrentGems() {
    DataUser* user = DataStore::DataUser.get();
    engine::GameObject* content = ContentWeaponTransform.get();
    if (!user || !content) return;
    GemsOnInventory = &user->CurrentGemsOnInventory();
    const GemsDb& table = GemsDbs ? *GemsDbs : NoGems();
    int made = 0;
    for (const ::Gems& entry : *GemsOnInventory) {
        const int g = entry.GemIndex;
        if (g < 0 || g >= table.Gems.Count()) {
            engine::Log::Warning(engine::Format("Forge: gem {0} is not in the gem table; no card", g));
            continue;
        }
        auto stack = std::find_if(Gems.begin(), Gems.end(), [g](const auto& c) { return c && c->ItemIndex == g; });
        if (stack != Gems.end()) {
            (*stack)->AddGemNumber(1);
            continue;
        }
        engine::GameObject* o = engine::Templates::Instantiate(ItemPrefab, content);
        auto* card = o ? o->GetComponent<ItemComponentItem>() : nullptr;
        if (!card) continue;
        // Names stay unique while the cards they replace wait for their destruction.
        o->SetName("Gem" + std::to_string(made++));
        card->SetupGemButton(g, table.Gems[static_cast<std::size_t>(g)], this);
        // Hidden until ShowAllGems reveals it, since this also runs after socketing, when weapon
        // or accessory cards are on view.
        o->SetActive(false);
        Gems.emplace_back(card);
    }
}

// The tab operations pass 0 for weapons and accessories together, 1 for weapons, 2 for accessories
// and 3 for gems, so the tab strip has to use the same indexes.
void ForgeController::Focus(int tab) {
    if (auto* tabs = ManageTabs.get()) tabs->ActiveTabSection(tab);
}

void ForgeController::ShowCards(bool weapons, bool items, bool gems) {
    ShowAll(WeaponItems, weapons);
    ShowAll(Items, items);
    ShowAll(Gems, gems);
}

// Selecting the first card also refreshes the panels. With no weapon card, the earlier selection
// and its panels stay as they are.
void ForgeController::ShowAllItems() {
    Focus(0);
    ShowCards(true, true, false);
    if (ItemComponent* first = First(WeaponItems)) first->SelectItem();
    ShowButton(ForgeGemButton, false);
}

void ForgeController::ShowAllWeapons() {
    Focus(1);
    ShowCards(true, false, false);
    if (ItemComponent* first = First(WeaponItems)) first->SelectItem();
    ShowButton(ForgeGemButton, false);
}

void ForgeController::ShowAllAccessories() {
    Focus(2);
    ShowCards(false, true, false);
    if (ItemComponentItem* first = First(Items)) first->SelectItem();
    ShowButton(ForgeGemButton, false);
}

void ForgeController::ShowAllGems() {
    Focus(3);
    ShowCards(false, false, true);
    if (ItemComponentItem* first = First(Gems)) first->SelectItem();
    // Counts single gems, not cards or kinds: two gems of one kind make one card but are enough,
    // and so are one each of kinds 3 and 5.
    if (GemsOnInventory && GemsOnInventory->Count() >= 2) ShowButton(ForgeGemButton, true);
}

// --- the selection -----------------------------------------------------------------------------

void ForgeController::MarkOnly(const void* card) {
    Unmark(WeaponItems, card);
    Unmark(Items, card);
    Unmark(Gems, card);
}

// The upgrade and gem panels exclude each other, while the stats panel serves both views.
void ForgeController::ShowPanels(bool upgrade) {
    Show(UpgradePanel, upgrade);
    Show(GemsPanel, !upgrade);
    if (auto* panel = WeaponStatsInfo.get()) panel->gameObject().SetActive(true);
}

// The order matters. The card is stored before the sockets and price are worked out because both
// read it back from the field, and SelectedType is set before the price because the price branches
// on it.
void ForgeController::SelectWeapon(ItemComponent& card) {
    DataUser* user = DataStore::DataUser.get();
    if (!user) return;
    _currentWeaponSelected = &card;
    const Weapon& w = card.Weapon;
    // This is the weapon's own level from its table data, not its upgrade level. AddGemPanel later
    // tests gems against it.
    CurrentSelectedLevel = w.WeaponLevel;
    MarkOnly(&card);
    // Index, type and stock number together pick out one copy, so two copies of the same weapon
    // can have different upgrade levels. The level comes from the records rather than from the
    // card.
    const int level = user->CurrentUpgradeLevel(card.ItemIndex, w.Type, card.ItemNumberOnStock);
    if (auto* panel = WeaponStatsInfo.get()) {
        panel->UpdateWeaponGeneralInfo(w.Name.str(), w.WeaponLevel, w.RarityType);
        panel->UpdateWeaponStats(w.MaxLifePoints, w.AttackPhysic, w.AttackMagic, w.DefPhysic, w.DefMagic, level);
    }
    SetWeaponQuantityOnInventory(card.ItemIndex, card.WeaponType);
    SelectedType = ObjectSelectedType::Weapon;
    ShowWeaponSlotAndLevel(w, level);
    UpdateCurrentSelectedPrice();
    ShowPanels(true);
}

// Follows the same order as SelectWeapon. Accessory and gem cards share _currentItemSelected, so
// only SelectedType tells which of the two the field holds.
void ForgeController::SelectItem(ItemComponentItem& card) {
    DataUser* user = DataStore::DataUser.get();
    if (!user) return;
    _currentItemSelected = &card;
    const Item& i = card.Item;
    CurrentSelectedLevel = i.ItemLevel;
    MarkOnly(&card);
    const int level = user->CurrentItemUpgradeLevel(card.ItemIndex, card.ItemType, card.ItemNumberOnStock);
    if (auto* panel = WeaponStatsInfo.get()) {
        panel->UpdateWeaponGeneralInfo(i.Name.str(), i.ItemLevel, i.ItemRarityType);
        panel->UpdateWeaponStats(i.MaxLifePoints, i.AttackPhysic, i.AttackMagic, i.DefPhysic, i.DefMagic, level);
    }
    SetItemQuantityOnInventory(card.ItemIndex, card.ItemType);
    SelectedType = ObjectSelectedType::Accessories;
    ShowItemSlotAndLevel(i, level);
    UpdateCurrentSelectedPrice();
    ShowPanels(true);
}

// Gives 0 until the inventory has been read for the first time. With gems 3, 5, 3 held, asking for
// 3 gives 2.
int ForgeController::HeldGems(int gem) const {
    if (!GemsOnInventory) return 0;
    return static_cast<int>(std::count(GemsOnInventory->begin(), GemsOnInventory->end(), ::Gems(gem)));
}

// A gem has no upgrade and no sockets, so neither the price nor the socket step runs here. The
// controls those steps would set are therefore hidden by hand, or they would keep the state of the
// copy selected before.
void ForgeController::SelectGem(ItemComponentItem& card) {
    ShowButton(UpgradeButton, false);
    Show(TopLevelNote, false);
    _currentItemSelected = &card;
    MarkOnly(&card);
    for (auto& plus : PlusText) Write(plus, "");
    const Gem& g = card.Gem;
    if (auto* panel = WeaponStatsInfo.get()) {
        panel->UpdateWeaponGeneralInfo(g.Name.str(), 0, g.GemRarityType);
        panel->UpdateWeaponStats(g.MaxLifePoints, g.AttackPhysic, g.AttackMagic, g.DefPhysic, g.DefMagic, 0);
    }
    // In the gem view the copies label counts the gems of this kind held.
    Write(QuantityOnInventory, std::to_string(HeldGems(card.ItemIndex)));
    SelectedType = ObjectSelectedType::Gems;
    Write(GemsDescription, GetGemProperties(g));
    ShowPanels(false);
    ShowButton(AddGemButton, false);
}

// Gives -1 when the selected card or the user is absent, which UpdateCurrentSelectedPrice treats
// like a copy with no further upgrade. The upgrade level is read from the records each time, so
// the price follows an upgrade without help from the card.
int ForgeController::CurrentSelectedNextUpgradePrice() const {
    const DataUser* user = DataStore::DataUser.get();
    if (SelectedType == ObjectSelectedType::Weapon) {
        const ItemComponent* card = _currentWeaponSelected.get();
        if (!card || !user) return -1;
        const int level = user->CurrentUpgradeLevel(card->ItemIndex, card->Weapon.Type, card->ItemNumberOnStock);
        return Forge::NextUpgradePrice(SelectedType, card->Weapon.WeaponLevel, static_cast<int>(card->Weapon.RarityType), level);
    }
    if (SelectedType == ObjectSelectedType::Accessories) {
        const ItemComponentItem* card = _currentItemSelected.get();
        if (!card || !user) return -1;
        const int level = user->CurrentItemUpgradeLevel(card->ItemIndex, card->ItemType, card->ItemNumberOnStock);
        return Forge::NextUpgradePrice(SelectedType, card->Item.ItemLevel, static_cast<int>(card->Item.ItemRarityType), level);
    }
    return Forge::NextUpgradePrice(SelectedType, 0, 0, 0);
}

// A price of 0 or less means there is nothing to buy: the note shows and the button is hidden. A
// price of 150 hides the note, shows the button and writes "150". The gains are refreshed in both
// cases.
void ForgeController::UpdateCurrentSelectedPrice() {
    NextUpgradePrice = CurrentSelectedNextUpgradePrice();
    PlusValueOnUpdate();
    Show(TopLevelNote, NextUpgradePrice <= 0);
    if (NextUpgradePrice <= 0) return ShowButton(UpgradeButton, false);
    ShowButton(UpgradeButton, true);
    Write(UpgradePrice, std::to_string(NextUpgradePrice));
}

// The gains start at zero, so a missing card or a gem selection leaves every label hidden. The
// level used is the card's own CurrentUpgradeLevel, which must be brought up to date before this
// runs.
void ForgeController::PlusValueOnUpdate() {
    FiveValues gains{};
    if (SelectedType == ObjectSelectedType::Weapon) {
        if (const ItemComponent* card = _currentWeaponSelected.get())
            gains = Forge::Gains(StatsOf(card->Weapon), card->CurrentUpgradeLevel);
    } else if (SelectedType == ObjectSelectedType::Accessories) {
        if (const ItemComponentItem* card = _currentItemSelected.get())
            gains = Forge::Gains(StatsOf(card->Item), card->CurrentUpgradeLevel);
    }
    for (std::size_t i = 0; i < PlusText.size(); ++i)
        if (auto* t = PlusText[i].get()) {
            t->SetText(engine::Format("+{0}", gains[i]));
            // Only real gains are shown: 12, 0, 0, 3, 0 leaves "+12" and "+3" visible and hides
            // the other three.
            t->gameObject().SetActive(gains[i] > 0);
        }
}

void ForgeController::ShowSockets(int rarity, int level, const std::vector<std::uint16_t>& socketed) {
    ::UpgradeWeaponInfo* info = UpgradeWeaponInfo.get();
    if (info) info->ActivateSteps(level);
    const Forge::Sockets sockets = Forge::SocketsFor(rarity, level);
    // This frees every socket, so it must run before the loop that fills them. With 2 usable, 3
    // shown and 1 gem socketed, three sockets appear, two react to taps, the first holds the gem,
    // and 2 - 1 = 1 keeps the add button visible.
    if (info) info->ActivateGemSlots(sockets.Usable, sockets.Shown);
    for (std::size_t k = 0; k < socketed.size(); ++k)
        if (info) info->AddGemInSlot(socketed[k], static_cast<int>(k));
    const int used = static_cast<int>(socketed.size());
    ShowButton(AddGemButton, sockets.Usable - used > 0);
    // A free socket makes the button visible, but it can only be pressed while the inventory holds
    // at least one gem.
    if (auto* b = AddGemButton.get()) b->SetInteractable(GemsOnInventory && !GemsOnInventory->empty());
}

// Gems are looked up for this exact copy. Without a card or a user the list stays empty, and the
// sockets are drawn as free.
void ForgeController::ShowWeaponSlotAndLevel(const Weapon& weapon, int currentUpgrade) {
    const ItemComponent* card = _currentWeaponSelected.get();
    const DataUser* user = DataStore::DataUser.get();
    std::vector<std::uint16_t> socketed;
    if (card && user) socketed = user->GetGemsOnWeapon(card->ItemIndex, card->WeaponType, card->ItemNumberOnStock);
    ShowSockets(static_cast<int>(weapon.RarityType), currentUpgrade, socketed);
}

void ForgeController::ShowItemSlotAndLevel(const Item& item, int currentUpgrade) {
    const ItemComponentItem* card = _currentItemSelected.get();
    const DataUser* user = DataStore::DataUser.get();
    std::vector<std::uint16_t> socketed;
    if (card && user) socketed = user->GetGemsOnItem(card->ItemIndex, card->ItemType, card->ItemNumberOnStock);
    ShowSockets(static_cast<int>(item.ItemRarityType), currentUpgrade, socketed);
}

// Counts every owned copy of this weapon, whatever its upgrades. The type must match as well as
// the index, so index 2 of another type is not counted.
void ForgeController::SetWeaponQuantityOnInventory(int index, Weapon::WeaponType weaponType) {
    if (!WeaponUnlocked) return;
    const auto n = std::count_if(WeaponUnlocked->begin(), WeaponUnlocked->end(), [&](const ::WeaponUnlocked& w) {
        return w.WeaponIndex == index && w.WeaponType == weaponType;
    });
    Write(QuantityOnInventory, std::to_string(n));
}

void ForgeController::SetItemQuantityOnInventory(int index, Item::ItemType itemType) {
    if (!ItemUnlocked) return;
    const auto n = std::count_if(ItemUnlocked->begin(), ItemUnlocked->end(), [&](const ::ItemUnlocked& i) {
        return i.ItemIndex == index && i.ItemType == itemType;
    });
    Write(QuantityOnInventory, std::to_string(n));
}

// --- the changes -------------------------------------------------------------------------------

void ForgeController::TryUpgradeItemSelected() {
    DataUser* user = DataStore::DataUser.get();
    if (!user) return;
    Forge::ForgeOperations forge(*user, GemsDbs ? *GemsDbs : NoGems());
    // Refused is the starting value, so a missing card or a gem selection ends at the check for
    // Done with nothing changed on the screen.
    Forge::ForgeOutcome outcome = Forge::ForgeOutcome::Refused;
    if (SelectedType == ObjectSelectedType::Weapon) {
        if (ItemComponent* card = _currentWeaponSelected.get())
            outcome = forge.UpgradeWeapon({card->ItemIndex, card->WeaponType, card->ItemNumberOnStock}, card->Weapon);
    } else if (SelectedType == ObjectSelectedType::Accessories) {
        if (ItemComponentItem* card = _currentItemSelected.get())
            outcome = forge.UpgradeItem({card->ItemIndex, card->ItemType, card->ItemNumberOnStock}, card->Item);
    } else {
        engine::Log::Error("Forge: upgrade refused; the selection is not a weapon or an accessory");
    }
    // Lack of coins is the one failure the player is told about here; any other outcome short of
    // Done returns without a message.
    if (outcome == Forge::ForgeOutcome::NotEnoughCoins) {
        if (auto* popup = DontHaveCoinsInfo.get()) popup->SetActive(true);
        return;
    }
    if (outcome != Forge::ForgeOutcome::Done) return;
    RefreshHeader();
    UpgradeCurrentSelected();
}

void ForgeController::UpgradeCurrentSelected() {
    const DataUser* user = DataStore::DataUser.get();
    if (!user) return;
    // The records are already raised; the card follows them.
    if (SelectedType == ObjectSelectedType::Weapon) {
        ItemComponent* card = _currentWeaponSelected.get();
        if (!card) return;
        // The card's level has to be raised before SelectWeapon, whose gains are computed from it;
        // otherwise they would still describe the previous level.
        card->CurrentUpgradeLevel = user->CurrentUpgradeLevel(card->ItemIndex, card->Weapon.Type, card->ItemNumberOnStock);
        SelectWeapon(*card);
        card->SetCurrentUpgrade(card->CurrentUpgradeLevel);
    } else if (SelectedType == ObjectSelectedType::Accessories) {
        ItemComponentItem* card = _currentItemSelected.get();
        if (!card) return;
        card->CurrentUpgradeLevel = user->CurrentItemUpgradeLevel(card->ItemIndex, card->ItemType, card->ItemNumberOnStock);
        SelectItem(*card);
        card->SetCurrentUpgrade(card->CurrentUpgradeLevel);
    }
}

void ForgeController::ShowAddGemsPanel() {
    // Activating the panel triggers its OnEnable, which fills it with the gems that fit the
    // current selection.
    if (auto* panel = AddGemPanel.get()) panel->gameObject().SetActive(true);
}

// The gem card only supplies an index; the target is whichever copy is selected. Selecting that
// copy again after success redraws its sockets with the new gem.
bool ForgeController::AddGemToCurrentSelected(ItemComponentItem& gemSelected) {
    DataUser* user = DataStore::DataUser.get();
    if (!user) return false;
    Forge::ForgeOperations forge(*user, GemsDbs ? *GemsDbs : NoGems());
    const int g = gemSelected.ItemIndex;
    bool socketed = false;
    if (SelectedType == ObjectSelectedType::Weapon) {
        if (ItemComponent* card = _currentWeaponSelected.get()) {
            socketed = forge.SocketWeapon({card->ItemIndex, card->WeaponType, card->ItemNumberOnStock}, card->Weapon, g);
            if (socketed) SelectWeapon(*card);
        }
    } else if (SelectedType == ObjectSelectedType::Accessories) {
        if (ItemComponentItem* card = _currentItemSelected.get()) {
            socketed = forge.SocketItem({card->ItemIndex, card->ItemType, card->ItemNumberOnStock}, card->Item, g);
            if (socketed) SelectItem(*card);
        }
    } else {
        engine::Log::Error(engine::Format("Forge: socketing of gem {0} refused; no weapon or accessory is selected", g));
    }
    if (!socketed) return false;
    // Socketing changes the inventory, so the gem stacks are rebuilt from it. The old cards must
    // go first, because ShowCurrentGems adds to whatever the list holds.
    ClearGems();
    ShowCurrentGems();
    // The add control follows the inventory that is left.
    if (auto* b = AddGemButton.get()) b->SetInteractable(GemsOnInventory && !GemsOnInventory->empty());
    return true;
}

void ForgeController::SelectGemInSocket(int gemIndex) {
    if (!GemsDbs || gemIndex < 0 || gemIndex >= GemsDbs->Gems.Count()) {
        engine::Log::Warning(engine::Format("Forge: gem {0} is not in the gem table; no panel", gemIndex));
        return;
    }
    // Remembered for RemoveGemFromSocket, which takes no argument. It is set only after the range
    // check, so it holds an index that is in the table.
    GemIndexSelected = gemIndex;
    const Gem& g = GemsDbs->Gems[static_cast<std::size_t>(gemIndex)];
    if (auto* panel = RemoveGem.get())
        panel->SetupGemInfo(g.Name.str(), GetGemProperties(g), g.GemIcon.str(), g.MaxLifePoints, g.AttackPhysic,
                            g.AttackMagic, g.DefPhysic, g.DefMagic);
}

// Works on the gem last chosen through SelectGemInSocket, named by its gem index and not by its
// socket position. The copy is selected again so that the freed socket and the add control are
// redrawn. The gem stacks are left alone, as a removed gem does not go back to the inventory.
void ForgeController::RemoveGemFromSocket() {
    DataUser* user = DataStore::DataUser.get();
    if (!user) return;
    if (SelectedType == ObjectSelectedType::Weapon) {
        if (ItemComponent* card = _currentWeaponSelected.get()) {
            user->RemoveGemFromWeapon(card->ItemIndex, card->WeaponType, card->ItemNumberOnStock, GemIndexSelected);
            SelectWeapon(*card);
        }
    } else if (SelectedType == ObjectSelectedType::Accessories) {
        if (ItemComponentItem* card = _currentItemSelected.get()) {
            user->RemoveGemFromAccessory(card->ItemIndex, card->ItemType, card->ItemNumberOnStock, GemIndexSelected);
            SelectItem(*card);
        }
    }
}

// The word lookup is handed over as a function, so the rules can build the text without depending
// on the language tables.
std::string ForgeController::GetGemProperties(const Gem& gem) const {
    return Forge::GemProperties(gem, [](const std::string& key) { return Internationalization::Word(key); });
}

// --- the step bar and the sockets --------------------------------------------------------------

void UpgradeWeaponInfo::ActivateSteps(int currentLevel) { Light(currentLevel + 1, Forge::StepBar(currentLevel)); }

void UpgradeWeaponInfo::ActivateGemSlots(int activeSlots, int slots) {
    for (std::size_t i = 0; i < GemSlots.size(); ++i) {
        GemSlot* slot = GemSlots[i].get();
        if (!slot) continue;
        // Every socket is emptied, even one about to be hidden, so that no gem of the previously
        // selected copy remains in it.
        slot->Free();
        slot->gameObject().SetActive(static_cast<int>(i) < slots);
        if (auto* b = slot->GemButton.get()) b->SetInteractable(static_cast<int>(i) < activeSlots);
    }
}

void UpgradeWeaponInfo::AddGemInSlot(int gemIndex, int slot) {
    // A gem beyond the last socket widget is silently ignored: with 3 widgets, slots 0 to 2 are
    // accepted and slot 3 returns here. The range test comes before the null test because that one
    // reads the list.
    if (slot < 0 || slot >= static_cast<int>(GemSlots.size()) || !GemSlots[static_cast<std::size_t>(slot)]) return;
    if (!GemsDb || gemIndex < 0 || gemIndex >= GemsDb->Gems.Count()) {
        engine::Log::Warning(engine::Format("Forge: socketed gem {0} is not in the gem table; not shown", gemIndex));
        return;
    }
    GemSlots[static_cast<std::size_t>(slot)]->AddGem(GemsDb->Gems[static_cast<std::size_t>(gemIndex)].GemIcon.str(), gemIndex);
}

void GemSlot::SelectSlot() {
    ::ForgeController* forge = ForgeController.get();
    if (!forge) return;
    if (InUse) return forge->SelectGemInSocket(GemIndex);
    forge->ShowAddGemsPanel();
}

// --- the two panels ----------------------------------------------------------------------------

void AddGemPanel::GetAllGemsOnInventory() {
    // The old cards go before the checks below, so an early return leaves an empty panel and not
    // an outdated list.
    DestroyChildren(ContentTransform.get());
    ::ForgeController* forge = ForgeController.get();
    DataUser* user = DataStore::DataUser.get();
    if (!forge || !user || !forge->GemsDbs) return;
    GemsOnInventory = &user->CurrentGemsOnInventory();
    const GemsDb& table = *forge->GemsDbs;
    CardTemplate = forge->ItemPrefab;
    std::vector<int> fitting;
    for (const ::Gems& entry : *GemsOnInventory) {
        const int g = entry.GemIndex;
        const bool known = g >= 0 && g < table.Gems.Count();
        // The range test comes first so that GemFits never reads outside the table. Unknown
        // indexes are passed on to Fill along with the fitting ones, and the callback reads the
        // table unchecked, so it relies on being called for known gems only.
        if (!known || Forge::GemFits(table.Gems[static_cast<std::size_t>(g)], forge->CurrentSelectedLevel)) fitting.push_back(g);
    }
    Fill(fitting, table, [this, &table](ItemComponentItem& card, int g) {
        card.SetupGemButtonToAdd(g, table.Gems[static_cast<std::size_t>(g)], this);
    });
}

void AddGemPanel::SelectThisGem(ItemComponentItem& card) { Select(card); }

void AddGemPanel::AddGem() {
    ::ForgeController* forge = ForgeController.get();
    ItemComponentItem* gem = CurrentGemSelected.get();
    if (forge && gem) forge->AddGemToCurrentSelected(*gem);
    // The panel closes in every case: after success, after a refusal, and when no gem was chosen.
    gameObject().SetActive(false);
}

void RemoveGem::TryToRemoveGem() {
    if (::ForgeController* forge = ForgeController.get()) forge->RemoveGemFromSocket();
    // Closes even when no forge is set, so the player is not left with an open panel.
    if (auto* panel = InfoPanel.get()) panel->SetActive(false);
}
