#pragma once
// The hall's Cauldron: potions bought for coins at the player's level (the sale view) and
// potions brewed from two potions and a gem in stock (the brew view). Rules in `CauldronRules`;
// `PotionStoreController` keeps the section's buttons, counts and frames in step.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/tables/Gem.h"
#include "game/data/tables/Potion.h"

struct DataUser;
struct ItemData;
class PotionStoreController;
namespace engine {
class GameObject;
namespace ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class CauldronRules {
public:
    CauldronRules(const PotionsDb& potions, DataUser& user, ItemData& items) : potions_(potions), user_(user), items_(items) {}

    struct Needs {
        int First = 0, Second = 0, Gem = 0;  // the second counts one less when both potions are the same
        bool Ready() const { return First >= 1 && Second >= 1 && Gem >= 1; }
    };
    const Potion* At(int potion) const;
    bool OnSale(int potion) const;
    bool Brewable(int potion) const;
    int Stock(int potion) const;
    int GemStock(int gem) const;
    Needs NeedsOf(int potion) const;
    // False (nothing changed) for a potion not on sale at the player's level or too few coins.
    enum class Outcome { Done, NotEnoughCoins, Refused };
    Outcome Buy(int potion);
    // False (nothing changed) without the three ingredients or for a potion not brewable.
    bool Brew(int potion);

private:
    const PotionsDb& potions_;
    DataUser& user_;
    ItemData& items_;
};

class PotionItemButton : public engine::Component {
public:
    // --- fields, in declaration order ---
    bool Filled = false;
    int Index = 0;
    engine::Ptr<engine::ui::Image> Icon;
    engine::Ptr<engine::GameObject> CheckMark;
    ::Potion Potion;
    engine::Ptr<PotionStoreController> _potionStoreController;

    void SetupButton(int index, const ::Potion& potion, PotionStoreController& potionStoreController);
    void SelectThisPotion();
    void ActiveCheckMark(bool active);
};

class NewPotionInfo : public engine::Component {
public:
    engine::Ptr<engine::ui::Image> PotionIcon;
    engine::Ptr<engine::ui::Text> PotionNameText;
    engine::Ptr<engine::ui::Text> PotionDescriptionText;
    // Shown and hidden; this component's object when unset.
    engine::Ptr<engine::GameObject> Panel;

    void SetupGem(const std::string& icon, const std::string& potionName);
};

class PotionStoreController : public engine::Component {
public:
    // --- fields, in declaration order ---
    int CurrentPotionIndex = 0;
    engine::Ptr<engine::ui::Text> PotionName;
    engine::Ptr<engine::ui::Text> PotionDescription;
    engine::Ptr<engine::GameObject> BuyButton;
    engine::Ptr<engine::ui::Text> PriceText;
    engine::Ptr<engine::ui::Button> CreatePotionButton;
    engine::Ptr<engine::ui::CanvasGroup> IngredientsToConsumePanel;
    engine::Ptr<engine::ui::Text> InStockPotion1, InStockPotion2, InStockGem;
    engine::Ptr<engine::ui::Text> InStockSelectedPotion;
    engine::Ptr<engine::ui::Image> FirstPotionIngredient, FirstPotionIngredient2, SecondIngredient;
    engine::Ptr<engine::ui::Image> FirstIngredientBorder, SecondIngredientBorder, ThirdIngredientBorder;
    engine::Ptr<engine::GameObject> NotInStock1, NotInStock2, NotInStock3;
    engine::Ptr<::NewPotionInfo> NewPotionInfo;
    std::vector<engine::Ptr<PotionItemButton>> PotionItemButtons;
    const ::PotionsDb* PotionsDb = nullptr;
    const ::GemsDb* GemsDb = nullptr;
    engine::Ptr<engine::GameObject> NeedMoreCoins;

    void SetAllPotionsOnStore();
    void ShowPotionInStockToSell();
    void ShowPotionInStockToCreate();
    void SelectPotion(int index);
    void SetCurrentPotionNeeds(const Potion& currentPotion);
    void ShowCurrentPotionNumberOnStock();
    void BuyPotion();
    void CreateNewPotion();
    void ActiveIngredientsPanel(bool active);

    bool InBrewView() const { return brewView_; }

private:
    bool Ready() const;
    CauldronRules Rules() const;
    void ShowButtons(bool brew);
    bool brewView_ = false;
    bool selected_ = false;  // a shown potion is selected
};
