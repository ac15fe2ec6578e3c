#pragma once
// The screen on which the player switches, per hero of the team and per equipped skill, whether
// the skill is cast automatically, with the two general switches (not while the hero is the
// selected one, not while it moves). In the menus it shows the saved team; on the pause panel
// of a match (`InGameMenu`) the heroes fighting. The settings record is the only truth: the
// screen is rebuilt from it every time it is shown and writes it to the device every time it is
// hidden.

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/records/HeroUnlocked.h"

struct Hero;
struct HeroDB;
namespace engine::ui {
class Image;
class Toggle;
}  // namespace engine::ui

// One skill's switch.
class AutomaticSkillButton : public engine::Component {
public:
    bool Active = false;
    bool CanNotBeAutomatic = false;
    int HeroIndex = 0;
    int SkillIndex = 0;
    engine::Ptr<engine::ui::Image> SkillIcon;
    // Shown while the switch is on.
    engine::Ptr<engine::GameObject> AutomaticActive;
    engine::Color InactiveColor{0.36f, 0.36f, 0.4f, 1.f};

    // Reads the switch from the settings record and shows it; shown only when it can be automatic.
    void SetupButton(int heroIndex, int skillIndex, bool canNotBeAutomatic, const std::string& icon);
    // The tap: nothing for a skill that cannot be automatic, else the switch flips.
    void SwitchActiveButton();
    // Sets the switch, shows it and records it.
    void ActiveAutomaticSkill(bool active);

private:
    void ShowState();
};

// One hero's row.
struct HeroButton {
    bool Active = false;
    int HeroIndex = 0;
    engine::Ptr<engine::ui::Image> HeroSprite;
    engine::Ptr<engine::GameObject> Row;
    std::vector<engine::Ptr<AutomaticSkillButton>> AutomaticSkillButtons;
};

class AutomaticHeroSettings : public engine::Component {
public:
    bool NotActivateOnSelected = false;
    bool NotActivateOnMovement = false;
    bool InGameMenu = false;
    engine::Ptr<engine::ui::Toggle> NotActivateOnSelectedToggle;
    engine::Ptr<engine::ui::Toggle> NotActivateOnMovementToggle;
    std::vector<HeroButton> HeroSkills;
    std::vector<HeroUnlocked> HeroOnCurrentParty;
    // The game's hero table unless set.
    const HeroDB* HeroDb = nullptr;

    void ShowSkillsOnParty();
    // The row's switch-all: any shown switch on turns the row off, else every shown switch on.
    void EnableDisableAll(int indexLine);
    void NotActivateOnSelectedCheckBox(bool active);
    void NotActivateOnMovementCheckBox(bool active);

    void OnEnable() override;
    void OnDisable() override;

private:
    void HideEverything();
    void TakeHeroes();
    void ShowRow(HeroButton& row, const HeroUnlocked& hero);
};
