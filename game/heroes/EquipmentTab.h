#pragma once
// The tavern's equipment tab: one button per team hero, the list switches (weapon or one
// accessory type), every owned copy as a card under one scroll content, the item panel, the hero
// panel with the candidate's differences, the icons of what the hero wears, and the potion slot
// with its pop-up of stacks. The decisions are EquipmentRules'; this shows them and saves.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Nullable.h"
#include "game/data/tables/Item.h"
#include "game/heroes/HeroButtonFace.h"

struct Hero;
struct HeroDB;
struct HeroUnlocked;
struct WeaponDb;
struct ItemDb;
struct PotionsDb;
struct GemsDb;
struct WeaponUnlocked;
struct ItemUnlocked;
class ItemComponent;
class ItemComponentItem;
class HeroStatsInfo;
class WeaponStatsInfo;
class EquipRemoveWeapons;
namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

// Shows or hides the canvas group of the component's own object.
void ShowTab(engine::Component& tab, bool shown);

class CurrentEquippedItems : public engine::Component {
public:
    engine::Ptr<engine::ui::Image> WeaponImage;
    engine::Ptr<engine::ui::Image> RingImage;
    engine::Ptr<engine::ui::Image> NecklaceImage;
    engine::Ptr<engine::ui::Image> BeltImage;
    engine::Ptr<engine::ui::Image> BackImage;

    void SetupCurrentWeapons(const HeroUnlocked& heroUnlocked, const HeroDB& heroDb);
};

class SelectedHeroToEquipButton : public HeroButtonFace {
public:
    engine::Ptr<engine::GameObject> Mark;
    engine::Ptr<EquipRemoveWeapons> _equipRemoveWeaponsScript;

    void SetHeroData(::HeroUnlocked& savedHeroStats, const Hero& hero, EquipRemoveWeapons& equipRemoveWeapons);
    void SelectHero();
};

class IndividualItemTab : public engine::Component {
public:
    Item::ItemType TabItemType = Item::ItemType::Weapon;
    engine::Ptr<::EquipRemoveWeapons> EquipRemoveWeapons;

    void SelectThisTab();
    void SelectWeaponTab();
};

struct ItemTab {
    int TabIndex = 0;
    engine::Ptr<engine::ui::Button> TapButton;
    engine::Ptr<engine::GameObject> FocusText;
    engine::Ptr<engine::GameObject> FocusTab;
    engine::Ptr<engine::GameObject> FocusEquippedItem;  // may be absent

    void ActiveTab(bool active) const;
};

class ManageEquipmentTabs : public engine::Component {
public:
    std::vector<ItemTab> Tabs;

    void ActiveTabSection(int tabIndex);
};

// One stack button of the potion pop-up.
class EquipPotionButton : public engine::Component {
public:
    // --- fields, in declaration order ---
    int ItemIndex = -1;
    int CurrentNumberInStock = 0;
    engine::Ptr<engine::ui::Image> ButtonSprite;
    engine::Ptr<engine::ui::Text> PotionCount;
    engine::Ptr<::EquipRemoveWeapons> EquipRemoveWeapons;

    void SetupButton(int potionIndex, int quantity, const std::string& icon);
    void AddPotionStack(int stack);
    void ResetComponent();
    void EquipPotion();
    void RemoveEquipPotion();
};

class FillCurrentPotions : public engine::Component {
public:
    std::vector<engine::Ptr<EquipPotionButton>> EquipPotionButtons;
    engine::Ptr<::EquipRemoveWeapons> EquipRemoveWeapons;

    // Rebuilds the stacks; runs each time the pop-up shows.
    void FillPotions();
};

class EquipRemoveWeapons : public engine::Component {
public:
    virtual ~EquipRemoveWeapons() = default;

    // --- fields, in declaration order ---
    Item::ItemType CurrentTab = Item::ItemType::Weapon;
    engine::Ptr<engine::ui::Text> OnTeamText;
    std::vector<engine::Ptr<SelectedHeroToEquipButton>> HeroesToEquip;
    std::string WeaponPrefab = "ItemComponent";
    std::string ItemPrefab = "ItemComponentItem";
    engine::Ptr<engine::GameObject> ContentWeaponTransform;
    std::vector<engine::Ptr<ItemComponent>> WeaponItems;
    std::vector<engine::Ptr<ItemComponentItem>> Items;
    std::vector<const WeaponDb*> WeaponDbs;
    std::vector<const ItemDb*> ItemDbs;
    engine::List<::WeaponUnlocked>* WeaponUnlocked = nullptr;
    engine::List<::ItemUnlocked>* ItemUnlocked = nullptr;
    engine::List<::HeroUnlocked>* HeroesUnlocked = nullptr;
    engine::Ptr<engine::ui::Image> PotionEquippedImage;
    engine::Ptr<engine::GameObject> PotionsPopUp;
    engine::Ptr<engine::GameObject> PotionsRemoveButton;
    const ::PotionsDb* PotionsDb = nullptr;
    engine::Ptr<::HeroStatsInfo> HeroStatsInfo;
    engine::Ptr<::WeaponStatsInfo> WeaponStatsInfo;
    engine::Ptr<::CurrentEquippedItems> CurrentEquippedItems;
    const HeroDB* HeroDb = nullptr;
    const ::GemsDb* GemsDb = nullptr;
    engine::Ptr<engine::GameObject> MainPanel;
    engine::Ptr<engine::GameObject> WeaponEquippedOnOtherHero;
    engine::Ptr<engine::GameObject> ItemEquippedOnOtherHero;
    engine::Ptr<engine::GameObject> NotEnoughLevelRequirementPanel;
    engine::Ptr<engine::ui::CanvasGroup> _canvasGroup;
    engine::Ptr<ItemComponent> _currentItemComponentWeapon;
    engine::Ptr<ItemComponentItem> _currentItemComponentItem;
    engine::Ptr<SelectedHeroToEquipButton> _currentSelectedHero;

    void Start() override;

    void ChangeToEquipmentPanel();
    void ExitEquipmentPanel();
    void ChangeToMainPanel();
    void GetAllUnlockedWeaponsAndItems();
    void AddHeroesToSelectionPanel();
    void SelectHero(SelectedHeroToEquipButton& selectedHeroToEquipButton);
    void ShowUnlockedWeaponForCurrentHeroSelected();
    void ShowUnlockedItems(Item::ItemType itemType);
    void SetEquippedWeaponOnOtherMemberMark(const ::HeroUnlocked& heroUnlockedSelected);
    // The taps of the tab's cards: the first previews, the second equips.
    virtual void SelectWeapon(ItemComponent& weaponSelected);
    virtual void SelectItem(ItemComponentItem& itemSelected);
    void EquipOnHeroSelectedAndRemoveFromOtherHero();
    void UpdateCurrentHeroSelectedEquippedItems(const ::HeroUnlocked& heroUnlocked);
    void SetCurrentEquipped();

    // The potion slot.
    void ShowCurrentPotions();
    void EquipPotionBtIndex(int potionIndex);
    void RemoveEquippedPotion();

    // The hero the tab works on, or none.
    ::HeroUnlocked* SelectedHero() const;

private:
    void CommonWeaponEnd(ItemComponent& card, ::HeroUnlocked& hero);
    void CommonItemEnd(ItemComponentItem& card, ::HeroUnlocked& hero);
    void ShowWeaponPanel(const ItemComponent& card);
    void ShowItemPanel(const ItemComponentItem& card);
    void MarkOnly(ItemComponentItem* card, bool equipped);
    void SaveEquip();
};
