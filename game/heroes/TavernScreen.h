#pragma once
// The tavern laid out in the style pack's look inside the main menu: its control on the menu's
// panel (shown only to a player who owns a hero), the tab strip, the team tab with its hero
// buttons and hero panel, the equipment and skill tabs, the quit pop-up and the party's avatars.

namespace engine {
class Scene;
class GameObject;
namespace ui {
class Text;
class Button;
}
}  // namespace engine
class HeroStatsInfo;
class WeaponStatsInfo;
class EquipRemoveWeapons;
class SkillsManager;
class SelectSkillToShortcut;

namespace TavernScreen {

inline constexpr const char* HeroButtonTemplate = "HeroSelectButton";

// Adds the tavern to a built main menu (its canvas "MainMenu" with the panel "Menu").
void AddToMainMenu(engine::Scene& scene);
// A hero screen's button at that place among the main menu panel's buttons, shown only to a player
// who owns a hero; the panel grows by its height. Null on a scene without the menu.
engine::ui::Button* AddHeroMenuButton(const char* name, const char* key, int siblingIndex);

// The hero panel and the item panel, as every hero screen places them.
HeroStatsInfo& BuildHeroPanel(engine::GameObject& parent, bool withSkillPoints = true, bool withClassInfo = true);
WeaponStatsInfo& BuildItemPanel(engine::GameObject& parent);
// One row of a panel: the translated name on the left, the number on the right (and a column for
// the signed difference, filled into `plus`, or left free).
engine::ui::Text& StatRow(engine::GameObject& rows, const char* name, const char* key, engine::ui::Text** plus,
                          bool plusColumn = false);
// The card templates of weapons ("ItemComponent") and of accessories and gems
// ("ItemComponentItem"), in the pack's look.
void RegisterCardTemplates();

// The equipment tab and the skill tab, hidden, on the tavern's canvas, with their pop-ups.
EquipRemoveWeapons& BuildEquipmentTab(engine::GameObject& canvas);
struct SkillTabParts {
    SkillsManager* Skills = nullptr;
    SelectSkillToShortcut* Shortcuts = nullptr;
};
SkillTabParts BuildSkillTab(engine::GameObject& canvas);

}  // namespace TavernScreen
