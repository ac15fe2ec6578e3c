#pragma once
// The chests on the main menu: the normal and the epic chest buttons with their counts, the
// opening panel that presents a chest's prize and then its gems one per press of Next, and the
// offers that sell a normal chest for diamonds (at most one purchase a second).

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Color.h"
#include "game/economy/ChestDraws.h"

class SetTranslationAtStart;
namespace engine {
class GameObject;
class Scene;
namespace anim {
class Animator;
}
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

// One chest button: shown only while its count is above 0.
class ManageChest : public engine::Component {
public:
    // --- fields, in declaration order ---
    int CurrentChests = 0;
    engine::Ptr<engine::GameObject> ChessButton;
    engine::Ptr<engine::ui::Text> ChestNumber;
    engine::Ptr<engine::anim::Animator> Animator;
    static inline const char* In = "In";
    // The epic button reads the epic count.
    bool Epic = false;

    void CheckCurrentChest();
    void CheckCurrentEpicChest() { CheckCurrentChest(); }

    void Start() override { CheckCurrentChest(); }
    // A chest granted elsewhere (rewards, gift codes, a purchase) shows at once.
    void Update() override;

private:
    int Held() const;
};
using ManageEpicChest = ManageChest;

class ShowItemObtained : public engine::Component {
public:
    // --- fields, in declaration order ---
    engine::Ptr<engine::ui::Text> ItemName;
    engine::Ptr<engine::ui::Image> ItemImage;
    engine::Ptr<engine::ui::Image> BackGroundImage;
    engine::Ptr<engine::ui::Text> Life, Attack, MagicAttack, Def, MagicDef;
    engine::Ptr<SetTranslationAtStart> NextButton;
    engine::Ptr<engine::GameObject> ItemsNumberGameObject;
    engine::Ptr<engine::ui::Text> ItemsNumber;
    engine::Ptr<engine::anim::Animator> NewItemAnimator;
    const engine::List<WeaponDb>* WeaponDbs = nullptr;
    const engine::List< ::ItemDb>* ItemDb = nullptr;
    const ::GemsDb* GemsDb = nullptr;
    std::array<engine::ui::Color, 4> RarityColors{};
    std::array<engine::ui::Color, 4> BackGroundColors{};
    // The gems still to present (already granted at the opening), in order.
    std::vector<int> GemsOnChest;
    engine::Ptr<ManageChest> ManageChestButton;
    engine::Ptr<ManageEpicChest> ManageEpicChestButton;
    // The panel shown and hidden; this component's object when unset.
    engine::Ptr<engine::GameObject> Panel;
    // The draws' source; the process's own unless a test gives one.
    ChestDraws::Roll Roll;

    void ItemToObtain();
    void EpicItemsToObtain();
    void NextItemOrGem();
    void SetupNextButton(int itemsNumber);
    void ShowStats(const std::string& itemName, int life, int attack, int magicAttack, int def, int magicDef,
                   Item::ItemRarity itemRarityType, const std::string& icon);
    void ShowGemStats(const std::string& gemName, int life, int attack, int magicAttack, int def, int magicDef,
                      Gem::GemRarity gemRarityType, const std::string& icon);

private:
    ChestDraws Draws();
    void ShowPrize(const ChestDraws& draws, const ChestPrize& prize);
    void Paint(const std::string& name, int rarity, const std::string& icon, int life, int attack, int magic, int def,
               int magicDef);
    void ShowPanel(bool shown);
    void Caption(const char* key);
    void RefreshButtons();
};

// A control that sells one normal chest for the diamonds it passes.
class OtherItemsToSold : public engine::Component {
public:
    static constexpr float kLockSeconds = 1.f;
    engine::Ptr<engine::GameObject> ConfirmationPanel;
    engine::Ptr<engine::GameObject> NotDiamonds;

    void PurchaseChestByDiamond(int diamonds);
    bool OnPurchase() const { return _onPurchase; }

private:
    engine::Routine PurchaseChest(int diamonds);
    bool _onPurchase = false;
};

namespace ChestScreens {
// The chest buttons, the opening panel and the chest offers on a built main menu.
void AddToMainMenu(engine::Scene& scene);
// The prices of the two offers on the chest panel.
inline constexpr int kOfferPrices[2] = {30, 20};
}  // namespace ChestScreens
