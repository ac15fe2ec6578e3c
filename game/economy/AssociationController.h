#pragma once
// The Association hall: its entrance and three sections (the Bazaar, the Hire section and the
// Cauldron), each shown and hidden through its canvas group, with the title of the open one.
// The Hire section and the Cauldron are filled by components of their own; the hall reaches
// them only through the two small slots below.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
namespace ui {
class CanvasGroup;
class Text;
}  // namespace ui
}  // namespace engine
class BazaarController;
class LoadScene;

// The Hire section as the hall drives it.
class SearchForNewHeroes : public engine::Component {
public:
    virtual void OpenCloseSection(bool open) { (void)open; }
};

// The Cauldron as the hall drives it.
class PotionStoreController : public engine::Component {
public:
    virtual void SetAllPotionsOnStore() {}
    virtual void ShowPotionInStockToSell() {}
};

class AssociationController : public engine::Component {
public:
    // --- fields, in declaration order ---
    engine::Ptr<engine::ui::Text> CurrentZoneText;
    engine::Ptr<engine::GameObject> MainPanel;
    engine::Ptr<engine::ui::CanvasGroup> Shop;
    engine::Ptr<engine::ui::CanvasGroup> HireNewHero;
    engine::Ptr<engine::ui::CanvasGroup> PotionStore;
    engine::Ptr<::BazaarController> ShopController;
    engine::Ptr<::SearchForNewHeroes> SearchForNewHeroes;
    engine::Ptr<::PotionStoreController> PotionStoreController;
    // How the hall is left: the scene's fade.
    engine::Ptr<LoadScene> Fade;

    void ChangeToMainPanel();
    void ChangeToShopPanel();
    void ChangeToHireHeroPanel();
    void ChangeToPotionStorePanel();
    // The hall's way back: from a section to the entrance, from the entrance to the main menu.
    void Back();
    bool AtEntrance() const;

private:
    void Title(const char* key);
    void Hire(bool shown);
};
