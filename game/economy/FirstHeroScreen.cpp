/*
 * Adds hero stat panels to the first-hero pick and to its confirmation, and keeps them filled
 * through two callbacks set on SelectInitialHero.
 */
#include "game/economy/FirstHeroScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/data/tables/GameData.h"
#include "game/economy/HireSection.h"
#include "game/frontend/FirstHero.h"
#include "game/heroes/HeroPanels.h"
#include "game/heroes/TavernScreen.h"

namespace FirstHeroScreen {

void Complete(engine::Scene& scene) {
    engine::GameObject* canvas = nullptr;
    engine::GameObject* confirm = nullptr;
    // The loop runs to the end, so of two roots with the same name the later one is used.
    for (engine::GameObject* root : scene.RootObjects()) {
        if (root->Name() == "NickCanvas") canvas = root;
        if (root->Name() == "HeroUnlockedPanel") confirm = root;
    }
    engine::GameObject* pick = canvas ? canvas->FindChild("FirstHero") : nullptr;
    auto* select = pick ? pick->GetComponent<SelectInitialHero>() : nullptr;
    if (!select) return;
    engine::ConstructionScope scope;
    // Right of the pick, and shown and hidden with it.
    HeroStatsInfo& shown = TavernScreen::BuildHeroPanel(*pick, false, true);
    engine::ui::RectOf(shown.gameObject()).Place({1.f, 0.5f}, {600.f, 700.f}, {640.f, 0.f});
    engine::Ptr<HeroStatsInfo> shownRef(&shown);
    const HeroDB* heroes = &GameData::Current().HeroDB();
    // The handle guards against a destroyed panel. An index outside the table, such as -1, leaves
    // the last stats standing.
    select->OnHeroShown = [shownRef, heroes](int h) {
        if (auto* p = shownRef.get(); p && h >= 0 && h < heroes->Heroes.Count()) ShowLevelOneStats(*p, heroes->Heroes[h]);
    };
    engine::GameObject* confirmPanel = confirm ? confirm->FindChild("Panel") : nullptr;
    // Without a confirmation panel the pick keeps its own stats, and only OnHeroUnlocked stays as
    // it was.
    if (!confirmPanel) return;
    // Hangs under the confirmation's panel, so it appears and disappears with it.
    HeroStatsInfo& chosen = TavernScreen::BuildHeroPanel(*confirmPanel, false, false);
    engine::ui::RectOf(chosen.gameObject()).Place({1.f, 0.5f}, {600.f, 520.f}, {-40.f, -20.f});
    engine::Ptr<HeroStatsInfo> chosenRef(&chosen);
    select->OnHeroUnlocked = [chosenRef, heroes](int h) {
        if (auto* p = chosenRef.get(); p && h >= 0 && h < heroes->Heroes.Count()) ShowLevelOneStats(*p, heroes->Heroes[h]);
    };
}

}  // namespace FirstHeroScreen
