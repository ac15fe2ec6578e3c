/*
 * Fills the weapon card and the accessory or gem card, draws them through their shared CardFace,
 * and routes a tap back to the screen that filled them. Each setup method follows the same path:
 * fill the card, stop if the rarity is refused, remember the owner, then let Finish hide the marks
 * and draw the upgrade badge. Upgrade levels come from the player record in DataStore. SelectItem
 * later picks the owner from the stored pointers and passes it the card itself.
 */
#include "game/heroes/ItemCards.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/EquipmentCopies.h"

namespace {
void Show(const engine::Ptr<engine::GameObject>& g, bool shown) {
    if (auto* o = g.get()) o->SetActive(shown);
}
// Index, type and copy number together pick the owned weapon whose level is read. Without a loaded
// player record the level is 0, which hides the badge.
int WeaponUpgrade(int index, Weapon::WeaponType type, int copy) {
    return DataStore::DataUser ? DataStore::DataUser->CurrentUpgradeLevel(index, type, copy) : 0;
}
int ItemUpgrade(int index, Item::ItemType type, int copy) {
    return DataStore::DataUser ? DataStore::DataUser->CurrentItemUpgradeLevel(index, type, copy) : 0;
}
}  // namespace

// Checks the rarity before drawing anything, since it indexes both four-entry arrays. A refused
// card keeps its old look, and the fill methods rely on the false result to leave their own fields
// alone.
bool CardFace::Paint(int rarity, const std::string& icon, const char* argument) const {
    if (rarity < 0 || rarity > 3) {
        engine::Log::Error(engine::Format("Item card refused: {0} {1} is out of range", argument, rarity));
        return false;
    }
    if (auto* i = ItemIcon.get()) i->SpriteName = icon;
    if (auto* b = ItemBackGround.get()) b->color = RarityColors[rarity];
    if (auto* b = SpriteBorder.get()) b->SpriteName = RaritySprites[rarity];
    return true;
}

// Sprite and text are written even when the badge is hidden. The text label is not switched here,
// only the image's object is.
void CardFace::Badge(bool shown, const std::string& sprite, const std::string& text) const {
    if (auto* b = UpgradeImage.get()) {
        b->gameObject().SetActive(shown);
        b->SpriteName = sprite;
    }
    if (auto* t = CurrentUpgradeText.get()) t->SetText(text);
}

// Level 0 hides the badge and writes 0, level 2 shows the normal sprite with 2, level 3 shows the
// full sprite with 3.
void CardFace::Upgrade(int level) const { Badge(level > 0, level == 3 ? FullUpgrade : NormalUpgrade, std::to_string(level)); }

void CardFace::HideMarks() const {
    Show(Mark, false);
    Show(Equipped, false);
}

// --- weapon card -------------------------------------------------------------------------------

bool ItemComponent::Fill(int index, int copy, Weapon::WeaponType type, const ::Weapon& weapon) {
    // Painting comes first because it is the step that can refuse; after a refusal the card still
    // describes its former weapon throughout.
    if (!Face.Paint(static_cast<int>(weapon.RarityType), weapon.WeaponIcon.str(), "weapon.RarityType")) return false;
    ItemIndex = index;
    ItemNumberOnStock = copy;
    WeaponType = type;
    WeaponName = weapon.Name.str();
    CurrentUpgradeLevel = WeaponUpgrade(index, weapon.Type, copy);
    // The table row is copied into the card, so the caller's reference need not live on after the
    // call.
    Weapon = weapon;
    return true;
}

// Takes index, copy number and type from the owned record. A refused fill returns before the owner
// is stored, so it cannot change where taps go.
void ItemComponent::SetupItemButton(const WeaponUnlocked& w, const ::Weapon& weapon, EquipRemoveWeapons* owner) {
    if (!Fill(w.WeaponIndex, w.WeaponNumberInStock, w.WeaponType, weapon)) return;
    _equipRemoveWeapons = owner;
    Finish();
}

// Index comes from the caller and type from the table row; the record supplies only the copy
// number.
void ItemComponent::SetupItemButton(int weaponIndex, const ::Weapon& weapon, ShopController* owner,
                                    const WeaponUnlocked& w) {
    if (!Fill(weaponIndex, w.WeaponNumberInStock, weapon.Type, weapon)) return;
    _shopController = owner;
    Finish();
}

void ItemComponent::SetupForgeItemButton(int weaponIndex, const ::Weapon& weapon, ForgeController* owner,
                                         const WeaponUnlocked& w) {
    if (!Fill(weaponIndex, w.WeaponNumberInStock, weapon.Type, weapon)) return;
    _forgeController = owner;
    Finish();
}

// Runs after Fill because it draws the level Fill has just read. Marks are hidden here, so a
// caller that wants one shown must switch it on after setup.
void ItemComponent::Finish() {
    Face.HideMarks();
    SetCurrentUpgrade(CurrentUpgradeLevel);
}

// A setup stores its own owner and does not clear the others, so on a card filled by several
// screens the order of these checks decides, not the latest fill. With no owner left the tap does
// nothing.
void ItemComponent::SelectItem() {
    if (auto* o = _equipRemoveWeapons.get()) return o->SelectWeapon(*this);
    if (auto* o = _shopController.get()) return o->SelectWeapon(*this);
    if (auto* o = _forgeController.get()) return o->SelectWeapon(*this);
}

void ItemComponent::SetCurrentUpgrade(int level) {
    Face.Upgrade(level);
}

void ItemComponent::EquippedOnOtherHero(bool equippedOnOther) {
    ItemEquippedOnOtherHero = equippedOnOther;
    Show(Face.EquippedOnOtherMember, equippedOnOther);
}

// The widget marks the forbidden case, hence the negation: it shows when canUse is false.
void ItemComponent::CanUseItem(bool canUse) {
    if (auto* i = CantUseItem.get()) i->gameObject().SetActive(!canUse);
}

// --- accessory and gem card --------------------------------------------------------------------

bool ItemComponentItem::Fill(int index, int copy, Item::ItemType type, const ::Item& item) {
    // Same order as on the weapon card: a refused rarity returns before any field changes.
    if (!Face.Paint(static_cast<int>(item.ItemRarityType), item.ItemIcon.str(), "item.ItemRarityType")) return false;
    ItemIndex = index;
    ItemNumberOnStock = copy;
    ItemType = type;
    WeaponName = item.Name.str();
    CurrentUpgradeLevel = ItemUpgrade(index, type, copy);
    Item = item;
    return true;
}

void ItemComponentItem::SetupItemButton(const ItemUnlocked& i, const ::Item& item, EquipRemoveWeapons* owner) {
    if (!Fill(i.ItemIndex, i.ItemNumberInStock, i.ItemType, item)) return;
    _equipRemoveWeapons = owner;
    Finish();
}

void ItemComponentItem::SetupItemButton(int itemIndex, const ::Item& item, Item::ItemType itemType,
                                        ShopController* owner, const ItemUnlocked& i) {
    if (!Fill(itemIndex, i.ItemNumberInStock, itemType, item)) return;
    // Clears the flag a gem fill may have left, so that SelectItem treats the card as an accessory
    // again.
    GemButton = false;
    _shopController = owner;
    Finish();
}

void ItemComponentItem::SetupItemButton(int itemIndex, const ::Item& item, Item::ItemType itemType,
                                        ForgeController* owner, const ItemUnlocked& i) {
    if (!Fill(itemIndex, i.ItemNumberInStock, itemType, item)) return;
    GemButton = false;
    _forgeController = owner;
    Finish();
}

// Sets no copy number and no upgrade level, because a gem card uses its badge for a count instead.
// On a card never filled with an accessory the level is still 0, so Finish hides the badge until
// AddGemNumber raises the count.
bool ItemComponentItem::FillGem(int index, const ::Gem& gem) {
    if (!Face.Paint(static_cast<int>(gem.GemRarityType), gem.GemIcon.str(), "gem.GemRarityType")) return false;
    ItemIndex = index;
    GemButton = true;
    WeaponName = gem.Name.str();
    Gem = gem;
    return true;
}

void ItemComponentItem::SetupGemButton(int itemIndex, const ::Gem& gem, ForgeController* owner) {
    if (!FillGem(itemIndex, gem)) return;
    _forgeController = owner;
    Finish();
}

void ItemComponentItem::SetupGemButtonToAdd(int itemIndex, const ::Gem& gem, ::AddGemPanel* owner) {
    if (!FillGem(itemIndex, gem)) return;
    _addGemPanel = owner;
    Finish();
}

void ItemComponentItem::SetupGemButtonToAdd(int itemIndex, const ::Gem& gem, ::AddGemPanelToForge* owner) {
    if (!FillGem(itemIndex, gem)) return;
    _addGemPanelToForge = owner;
    Finish();
}

void ItemComponentItem::Finish() {
    Face.HideMarks();
    SetCurrentUpgrade(CurrentUpgradeLevel);
}

// Checks the owners in a fixed order, as the weapon card does. The forge receives both gems and
// accessories, so there GemButton chooses the handler; the two gem panels are reached only when no
// earlier owner answers.
void ItemComponentItem::SelectItem() {
    if (auto* o = _equipRemoveWeapons.get()) return o->SelectItem(*this);
    if (auto* o = _shopController.get()) return o->SelectItem(*this);
    if (auto* o = _forgeController.get()) return GemButton ? o->SelectGem(*this) : o->SelectItem(*this);
    if (auto* o = _addGemPanel.get()) return o->SelectThisGem(*this);
    if (auto* o = _addGemPanelToForge.get()) return o->SelectThisGem(*this);
}

void ItemComponentItem::SetCurrentUpgrade(int level) {
    Face.Upgrade(level);
}

void ItemComponentItem::EquippedOnOtherHero(bool equippedOnOther) {
    ItemEquippedOnOtherHero = equippedOnOther;
    Show(Face.EquippedOnOtherMember, equippedOnOther);
}

// The counter holds the gems beyond the first, so the badge shows counter plus one. From 0, adding
// 1 shows 2; taking that 1 away hides the badge and writes 1. A negative gemPlus lowers the count.
void ItemComponentItem::AddGemNumber(int gemPlus) {
    _currentNumberInStock += gemPlus;
    Face.Badge(_currentNumberInStock > 0, Face.NormalUpgrade, std::to_string(_currentNumberInStock + 1));
}
