#pragma once
// The forge screen: every owned weapon and accessory copy and the gems of the inventory as cards;
// the selected copy's stats, upgrade steps, price, gains and sockets; upgrading for coins,
// socketing a fitting gem and taking one out (which destroys it); and a gem card's view with its
// properties and the way to gem merging. The rules live in ForgeRules; this keeps the screen in
// step with the records.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Nullable.h"
#include "engine/core/Object.h"
#include "game/data/records/EquipmentCopies.h"
#include "game/data/records/ItemData.h"
#include "game/data/tables/Gem.h"
#include "game/data/tables/Item.h"
#include "game/data/tables/Weapon.h"
#include "game/heroes/ForgeWidgets.h"
#include "game/heroes/StatPreview.h"

class ItemComponent;
class ItemComponentItem;
class ManageHeroesTabs;
class WeaponStatsInfo;
class UpgradeWeaponInfo;
class AddGemPanel;
class RemoveGem;
class GemSlot;

class ForgeController : public engine::Component {
public:
    // --- fields, in declaration order ---
    ObjectSelectedType SelectedType = ObjectSelectedType::Weapon;
    int CurrentSelectedLevel = 0;
    int NextUpgradePrice = 0;
    engine::Ptr<engine::ui::Button> UpgradeButton;
    engine::Ptr<engine::ui::Button> AddGemButton;
    engine::Ptr<engine::ui::Button> ForgeGemButton;
    engine::Ptr<engine::ui::Text> UpgradePrice;
    std::string WeaponPrefab = "ItemComponent";
    std::string ItemPrefab = "ItemComponentItem";
    engine::Ptr<engine::GameObject> ContentWeaponTransform;
    engine::Ptr<engine::ui::Text> QuantityOnInventory;
    engine::Ptr<::WeaponStatsInfo> WeaponStatsInfo;
    std::vector<engine::Ptr<ItemComponent>> WeaponItems;
    std::vector<engine::Ptr<ItemComponentItem>> Items;
    std::vector<engine::Ptr<ItemComponentItem>> Gems;
    const engine::List<WeaponDb>* WeaponDbs = nullptr;
    const engine::List<ItemDb>* ItemDbs = nullptr;
    const GemsDb* GemsDbs = nullptr;
    engine::Ptr<engine::GameObject> UpgradePanel;
    std::array<engine::Ptr<engine::ui::Text>, 5> PlusText;
    int GemIndexSelected = -1;
    engine::Ptr<engine::GameObject> GemsPanel;
    engine::Ptr<engine::ui::Text> GemsDescription;
    engine::List<::WeaponUnlocked>* WeaponUnlocked = nullptr;
    engine::List<::ItemUnlocked>* ItemUnlocked = nullptr;
    engine::List<::Gems>* GemsOnInventory = nullptr;
    engine::Ptr<::UpgradeWeaponInfo> UpgradeWeaponInfo;
    engine::Ptr<::AddGemPanel> AddGemPanel;
    engine::Ptr<::RemoveGem> RemoveGem;
    engine::Ptr<engine::GameObject> DontHaveCoinsInfo;
    // The tab strip whose focus follows the tab operations; may be absent.
    engine::Ptr<ManageHeroesTabs> ManageTabs;
    // The note shown in place of the upgrade control once there is no further upgrade; may be absent.
    engine::Ptr<engine::GameObject> TopLevelNote;

    void Start() override;

    // --- building and the tabs ---
    void GetAllUnlockedWeaponsAndItems();
    void ShowCurrentGems();
    void ShowAllItems();
    void ShowAllWeapons();
    void ShowAllAccessories();
    void ShowAllGems();

    // --- the selection (card taps) ---
    virtual void SelectWeapon(ItemComponent& itemComponent);
    virtual void SelectItem(ItemComponentItem& itemComponentItem);
    virtual void SelectGem(ItemComponentItem& itemComponentItem);
    void UpdateCurrentSelectedPrice();
    int CurrentSelectedNextUpgradePrice() const;
    void PlusValueOnUpdate();
    void ShowWeaponSlotAndLevel(const Weapon& weapon, int currentUpgrade);
    void ShowItemSlotAndLevel(const Item& item, int currentUpgrade);
    void SetWeaponQuantityOnInventory(int index, Weapon::WeaponType weaponType);
    void SetItemQuantityOnInventory(int index, Item::ItemType itemType);

    // --- the changes ---
    void TryUpgradeItemSelected();
    void UpgradeCurrentSelected();
    void ShowAddGemsPanel();
    // True when the gem went into the selected copy's socket; a refusal is logged and changes nothing.
    bool AddGemToCurrentSelected(ItemComponentItem& gemSelected);
    void SelectGemInSocket(int gemIndex);
    void RemoveGemFromSocket();

    std::string GetGemProperties(const Gem& gem) const;

    ItemComponent* SelectedWeaponCard() const { return _currentWeaponSelected.get(); }
    ItemComponentItem* SelectedItemCard() const { return _currentItemSelected.get(); }

private:
    void Clear();
    void ClearGems();
    void MarkOnly(const void* card);
    void ShowCards(bool weapons, bool items, bool gems);
    void Focus(int tab);
    void ShowSockets(int rarity, int level, const std::vector<std::uint16_t>& socketed);
    void ShowPanels(bool upgrade);
    int HeldGems(int gem) const;
    const Weapon* FindWeapon(const ::WeaponUnlocked& copy) const;
    const Item* FindItem(const ::ItemUnlocked& copy) const;

    engine::Ptr<ItemComponent> _currentWeaponSelected;
    engine::Ptr<ItemComponentItem> _currentItemSelected;
};

class UpgradeWeaponInfo : public engine::Component, public StepsBar {
public:
    const ::GemsDb* GemsDb = nullptr;
    std::vector<engine::Ptr<GemSlot>> GemSlots;

    // Steps up to the level lit; the bar at 0.3, 0.6 and 1.0 for levels 1 to 3.
    void ActivateSteps(int currentLevel);
    // Socket i shown when i < slots, its control interactable when i < activeSlots; all free.
    void ActivateGemSlots(int activeSlots, int slots);
    void AddGemInSlot(int gemIndex, int slot);
};

class GemSlot : public engine::Component, public SocketFace {
public:
    engine::Ptr<::ForgeController> ForgeController;
    // A socket in use opens its gem's panel, a free one the panel of gems to socket.
    void SelectSlot();
};

class AddGemPanel : public engine::Component, public GemPicker {
public:
    engine::List<::Gems>* GemsOnInventory = nullptr;
    engine::Ptr<::ForgeController> ForgeController;

    void OnEnable() override { GetAllGemsOnInventory(); }
    void GetAllGemsOnInventory();
    virtual void SelectThisGem(ItemComponentItem& gemComponentItem);
    void AddGem();
};

class RemoveGem : public engine::Component, public GemInfoView {
public:
    engine::Ptr<::ForgeController> ForgeController;
    void TryToRemoveGem();
};
