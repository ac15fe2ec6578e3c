#pragma once
// The Association hall's scene (entrance, Bazaar, Hire section, Cauldron), the honor shop's scene
// "BazaarOnline", and the hall's entry on the main menu, laid out in the style pack's look.

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
class AssociationController;
class BazaarController;

namespace AssociationScreen {

inline constexpr const char* SceneName = "Association";
inline constexpr const char* HeroButtonTemplate = "HeroOnShopButton";

void Build(engine::Scene& scene);
void BuildHonorShop(engine::Scene& scene);
// The hall's control on a built main menu (its canvas "MainMenu").
void AddToMainMenu(engine::Scene& scene);

// A shop laid out over `section`: the tabs, the cards, the item panel and purchase controls, the
// heroes with the hero panel, and its pop-ups. The honor shop carries the honor and diamond labels
// and no sell tab or redraw.
BazaarController& BuildShop(engine::GameObject& section, bool honorShop);

}  // namespace AssociationScreen
