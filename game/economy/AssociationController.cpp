/*
 * Switches the hall between its entrance and three sections, one visible at a time. Each Change
 * method hides the other panels, shows its own and sets the title, while Back reads the entrance
 * object's active state to know where the player is. Empty slots are skipped, so a partly wired
 * hall still switches.
 */
#include "game/economy/AssociationController.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/data/records/Internationalization.h"
#include "game/economy/BazaarController.h"
#include "game/frontend/FrontendScenes.h"
#include "game/frontend/SceneSwitching.h"

namespace {
void Section(const engine::Ptr<engine::ui::CanvasGroup>& group, bool shown) {
    if (auto* g = group.get()) g->SetVisible(shown);
}
}  // namespace

void AssociationController::Title(const char* key) {
    auto* t = CurrentZoneText.get();
    if (!t) return;
    Internationalization* words = Internationalization::Instance();
    // Without a word table the key itself becomes the title.
    t->SetText(words ? words->GetWord(key) : key);
}

void AssociationController::Hire(bool shown) {
    Section(HireNewHero, shown);
    // The canvas group covers visibility alone, so the section's own component is told separately
    // that it opens or closes.
    if (auto* s = SearchForNewHeroes.get()) s->OpenCloseSection(shown);
}

void AssociationController::ChangeToMainPanel() {
    Section(Shop, false);
    Hire(false);
    Section(PotionStore, false);
    if (auto* m = MainPanel.get()) m->SetActive(true);
    Title("Association");
}

void AssociationController::ChangeToShopPanel() {
    // Filled before it is shown; InitShop also puts the shop back on its first tab.
    if (auto* s = ShopController.get()) s->InitShop();
    if (auto* m = MainPanel.get()) m->SetActive(false);
    Hire(false);
    Section(PotionStore, false);
    Section(Shop, true);
    Title("Bazaar");
}

void AssociationController::ChangeToHireHeroPanel() {
    if (auto* m = MainPanel.get()) m->SetActive(false);
    Section(Shop, false);
    Section(PotionStore, false);
    Hire(true);
    Title("Hire");
}

void AssociationController::ChangeToPotionStorePanel() {
    if (auto* m = MainPanel.get()) m->SetActive(false);
    Section(Shop, false);
    Section(PotionStore, true);
    Hire(false);
    Title("The Cauldron");
    if (auto* p = PotionStoreController.get()) {
        p->SetAllPotionsOnStore();
        p->ShowPotionInStockToSell();
    }
}

bool AssociationController::AtEntrance() const {
    auto* m = MainPanel.get();
    return m && m->ActiveSelf();
}

void AssociationController::Back() {
    // With MainPanel unset AtEntrance is false, so Back stays inside the hall.
    if (!AtEntrance()) return ChangeToMainPanel();
    if (auto* f = Fade.get()) f->LoadNewScene(FrontendScenes::MainMenu);
}
