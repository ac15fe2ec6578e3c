#pragma once
// The shop screen's controller, in the hall's Bazaar and in the honor shop's scene: the cards of
// the stock, the tabs, the selection with its item panel and the selected hero's stat preview,
// buying, the paid and free redraw, and the sell tab. The rules live in ShopStock; this class
// keeps the screen in step with the record and saves after every change.

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/data/records/EquipmentCopies.h"
#include "game/data/tables/Hero.h"
#include "game/economy/ShopStock.h"
#include "game/heroes/CardOwners.h"
#include "game/heroes/StatPreview.h"

namespace engine {
class GameObject;
class RandomSource;
namespace ui {
class Button;
class ScrollRect;
class Text;
class RectTransform;
}  // namespace ui
}  // namespace engine
class HeroOnShopButton;
class HeroStatsInfo;
class ItemComponent;
class ItemComponentItem;
class ManageHeroesTabs;
class ManageHeroOnGuild;
class RefreshButtonTimer;
class WeaponStatsInfo;

class BazaarController : public ShopController {
public:
    // --- fields, in declaration order ---
    std::string WeaponPrefab = "ItemComponent";
    std::string ItemPrefab = "ItemComponentItem";
    engine::Ptr<engine::GameObject> ContentWeaponTransform;
    engine::Ptr<engine::GameObject> ContentWeaponToSellTransform;
    bool OnSellSection = false;
    ObjectSelectedType SelectedType = ObjectSelectedType::Accessories;
    engine::Ptr<engine::ui::Text> ObjectPrice;
    engine::Ptr<engine::ui::Text> ObjectDiamondPrice;  // the honor shop's only
    engine::Ptr<engine::ui::Text> ObjectPriceToSell;
    engine::Ptr<engine::ui::Text> RefreshPrice;
    engine::Ptr<engine::ui::Text> QuantityOnInventory;
    engine::Ptr<engine::GameObject> DontEnoughCoinsPopUp;
    engine::Ptr<engine::GameObject> DontEnoughDiamondsPopUp;
    engine::Ptr<engine::GameObject> PaymentComplete;
    engine::Ptr<::WeaponStatsInfo> WeaponStatsInfo;
    engine::Ptr<::HeroStatsInfo> HeroStatsInfo;
    engine::Ptr<::RefreshButtonTimer> RefreshButtonTimer;
    engine::Ptr<ManageHeroesTabs> ManageTabs;
    engine::Ptr<::ManageHeroOnGuild> ManageHeroOnGuild;
    engine::Ptr<engine::ui::Button> BuyButton;
    engine::Ptr<engine::ui::Button> SellButton;
    engine::List<WeaponUnlocked>* PlayerWeaponUnlocked = nullptr;
    engine::List<ItemUnlocked>* PlayerItemUnlocked = nullptr;
    // The stored stock in the Bazaar; the honor shop's own lists there.
    engine::List<WeaponUnlocked>* ShopWeaponUnlocked = nullptr;
    engine::List<ItemUnlocked>* ShopItemUnlocked = nullptr;
    std::vector<engine::Ptr<ItemComponent>> WeaponItems;
    std::vector<engine::Ptr<ItemComponentItem>> Items;
    std::vector<engine::Ptr<ItemComponent>> WeaponToSell;
    std::vector<engine::Ptr<ItemComponentItem>> ItemsToSell;
    const engine::List<WeaponDb>* WeaponDbs = nullptr;
    const engine::List<ItemDb>* ItemDbs = nullptr;
    engine::Ptr<engine::ui::ScrollRect> ScrollRect;
    engine::Ptr<engine::ui::RectTransform> ContentPanel;
    engine::Ptr<engine::GameObject> HonorImage;
    engine::Ptr<engine::ui::Text> RequiredHonorText;  // present only in the honor shop
    // The source of the stock draws; the process's own unless a test gives one.
    engine::RandomSource* Random = nullptr;

    // --- the controls ---
    void ShowAllItems();
    void ShowAllWeapons();
    void ShowAllAccessories();
    void BuySelected();
    void ForceRefreshShop();
    void RefreshWeaponsAndItemsToBuy();
    // The free redraw beside the countdown: acts only once the wait is over.
    void FreeRefreshShop();
    void SnapTo(engine::ui::RectTransform& target);
    void ShowItemsToSell();
    void SellSelected();
    void ShowWeaponsAndItemsByHonor();
    void BuyByHonorSelected();

    // --- called by other components ---
    void InitShop();
    void SelectWeapon(ItemComponent& itemComponent) override;
    void SelectItem(ItemComponentItem& itemComponentItem) override;
    void ShowHeroSelectedStats(HeroOnShopButton& heroOnShopButtonSelected);
    void LoadItemAndWeaponsOnShop();
    void SetRefreshPrice();
    void ActivateSellButton(bool active);
    void ActivateBuyButton(bool active);
    void CheckWeaponsHeroType();

    int CurrentRefreshPrice() const { return _refreshPrice; }
    int SelectedCount() const { return _amount; }
    ItemComponent* SelectedWeaponCard() const;
    ItemComponentItem* SelectedItemCard() const;

private:
    struct Selection;
    // Both cards' selection: the panel, the marks, the count, the price and, in the honor shop,
    // the honor gate (it acts only where the requirement label exists).
    void Select(const Selection& selection);
    void HonorGate(int honorRequired);
    void CalculateHeroSelectedCurrentStats(const HeroUnlocked& hero);
    void MarkOnly(const void* card);
    void ClearCards();
    ItemComponent* AddWeaponCard(const WeaponUnlocked& entry, engine::GameObject& parent);
    ItemComponentItem* AddItemCard(const ItemUnlocked& entry, engine::GameObject& parent);
    void ShowCards(bool weapons, bool items);
    void ShowTab(int tab);
    void Refused(ShopOutcome outcome);
    ShopStock Stock();
    const HeroDB* Heroes() const;

    engine::List<WeaponUnlocked> honorWeapons_ = engine::List<WeaponUnlocked>::Empty();
    engine::List<ItemUnlocked> honorItems_ = engine::List<ItemUnlocked>::Empty();
    int _refreshPrice = 0;
    engine::Ptr<ItemComponent> _currentWeaponSelected;
    engine::Ptr<ItemComponentItem> _currentItemSelected;
    engine::Ptr<HeroOnShopButton> _currentHeroButtonSelected;
    int _amount = 0;
};

// Sets the honor shop's scene up when it starts.
class OnlineBazaarShop : public engine::Component {
public:
    engine::Ptr<BazaarController> ShopController;
    void InitBazaarShop();
    void Start() override { InitBazaarShop(); }
};
