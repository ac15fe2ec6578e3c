/*
 * Declares two tappable cards that share their drawing code by each holding a CardFace rather than
 * by a common base class. A card is filled through one of its setup methods, which also store the
 * calling screen as owner; SelectItem then uses that owner. The table rows are held by value, so
 * their full headers are included, whereas the player records are only passed by reference and
 * forward declared.
 */
#pragma once
// The card of one weapon (ItemComponent) and of one accessory or gem kind (ItemComponentItem):
// identity of what it shows, rarity tint and border, upgrade badge, marks, and the tap sent to
// the first owner that filled it and still exists.

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Color.h"
#include "game/data/tables/Gem.h"
#include "game/data/tables/Item.h"
#include "game/data/tables/Weapon.h"
#include "game/heroes/CardOwners.h"
#include "game/heroes/TavernTabs.h"

struct WeaponUnlocked;
struct ItemUnlocked;
namespace engine {
class GameObject;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// What both cards show the same way.
struct CardFace {
    // Tinted with the RarityColors entry of the shown rarity.
    engine::Ptr<engine::ui::Image> ItemBackGround;
    // Takes its sprite from RaritySprites, by the same index as the tint.
    engine::Ptr<engine::ui::Image> SpriteBorder;
    engine::Ptr<engine::ui::Image> ItemIcon;
    engine::Ptr<engine::GameObject> Mark;
    engine::Ptr<engine::GameObject> Equipped;
    engine::Ptr<engine::GameObject> EquippedOnOtherMember;
    // Badge image; it carries an upgrade level on weapon and accessory cards and a piece count on
    // gem cards.
    engine::Ptr<engine::ui::Image> UpgradeImage;
    engine::Ptr<engine::ui::Text> CurrentUpgradeText;
    // Sprite name used at level 3 exactly; other levels get NormalUpgrade.
    std::string FullUpgrade;
    std::string NormalUpgrade;
    // Indexed by the rarity cast to int, as is RaritySprites, so the entries must stay in the
    // order of the rarity enums.
    std::array<engine::ui::Color, 4> RarityColors{};
    std::array<std::string, 4> RaritySprites{};

    // False (logged) for a rarity outside 0-3.
    bool Paint(int rarity, const std::string& icon, const char* argument) const;
    // Const like its neighbours because it changes the widgets pointed to, not the face's own
    // fields.
    void Badge(bool shown, const std::string& sprite, const std::string& text) const;
    // The upgrade badge: shown above 0, the full sprite at 3, the number always written.
    void Upgrade(int level) const;
    void HideMarks() const;
};

class ItemComponent : public engine::Component {
public:
    // --- fields, in declaration order ---
    bool ItemEquippedOnOtherHero = false;
    int ItemIndex = 0;
    // Number of the owned copy, not an amount: with index and type it selects which copy's upgrade
    // level is read.
    int ItemNumberOnStock = 0;
    std::string WeaponName;
    // Read from the player record at fill time. SetCurrentUpgrade redraws the badge from its
    // argument and leaves this field as it is.
    int CurrentUpgradeLevel = 0;
    ::Weapon::WeaponType WeaponType = ::Weapon::WeaponType::Sword;
    engine::Ptr<engine::ui::Image> CantUseItem;
    ::Weapon Weapon;
    CardFace Face;
    // The three owners are independent pointers; a setup writes one of them, and SelectItem tries
    // them in this order.
    engine::Ptr<EquipRemoveWeapons> _equipRemoveWeapons;
    engine::Ptr<ShopController> _shopController;
    engine::Ptr<ForgeController> _forgeController;

    void SetupItemButton(const WeaponUnlocked& weaponUnlocked, const ::Weapon& weapon, EquipRemoveWeapons* equipRemoveWeapons);
    void SetupItemButton(int weaponIndex, const ::Weapon& weapon, ShopController* shopController,
                         const WeaponUnlocked& weaponUnlocked);
    void SetupForgeItemButton(int weaponIndex, const ::Weapon& weapon, ForgeController* forgeController,
                              const WeaponUnlocked& weaponUnlocked);
    void SelectItem();
    // Redraws the badge only.
    void SetCurrentUpgrade(int currentUpgrade);
    void EquippedOnOtherHero(bool equippedOnOther);
    void CanUseItem(bool canUse);

private:
    // Returns false, with the card unchanged, when the rarity is refused; the setup methods then
    // stop.
    bool Fill(int index, int copy, ::Weapon::WeaponType type, const ::Weapon& weapon);
    void Finish();
};

// One class serves accessories and gems: the accessory setups fill Item and ItemType, the gem
// setups fill Gem and raise GemButton.
class ItemComponentItem : public engine::Component {
public:
    // --- fields, in declaration order ---
    bool ItemEquippedOnOtherHero = false;
    int ItemIndex = 0;
    int ItemNumberOnStock = 0;
    int CurrentUpgradeLevel = 0;
    // Holds the accessory's or gem's name here, in spite of the field's own name.
    std::string WeaponName;
    ::Item::ItemType ItemType = ::Item::ItemType::Ring;
    ::Item Item;
    // Tells the forge which of its two handlers a tap belongs to.
    bool GemButton = false;
    ::Gem Gem;
    CardFace Face;
    engine::Ptr<EquipRemoveWeapons> _equipRemoveWeapons;
    engine::Ptr<ShopController> _shopController;
    engine::Ptr<ForgeController> _forgeController;
    engine::Ptr<::AddGemPanel> _addGemPanel;
    engine::Ptr<::AddGemPanelToForge> _addGemPanelToForge;
    // Pieces beyond the first, so 0 stands for a single gem and needs no badge.
    int _currentNumberInStock = 0;

    void SetupItemButton(const ItemUnlocked& itemUnlocked, const ::Item& item, EquipRemoveWeapons* equipRemoveWeapons);
    void SetupItemButton(int itemIndex, const ::Item& item, ::Item::ItemType itemType, ShopController* shopController,
                         const ItemUnlocked& itemUnlocked);
    void SetupItemButton(int itemIndex, const ::Item& item, ::Item::ItemType itemType, ForgeController* forgeController,
                         const ItemUnlocked& itemUnlocked);
    void SetupGemButton(int itemIndex, const ::Gem& gem, ForgeController* forgeController);
    // The two overloads differ in the panel type, and each panel has its own owner field.
    void SetupGemButtonToAdd(int itemIndex, const ::Gem& gem, ::AddGemPanel* addGemPanel);
    void SetupGemButtonToAdd(int itemIndex, const ::Gem& gem, ::AddGemPanelToForge* addGemPanelToForge);
    void SelectItem();
    void SetCurrentUpgrade(int currentUpgrade);
    void EquippedOnOtherHero(bool equippedOnOther);
    void AddGemNumber(int gemPlus);

private:
    bool Fill(int index, int copy, ::Item::ItemType type, const ::Item& item);
    bool FillGem(int index, const ::Gem& gem);
    void Finish();
};
