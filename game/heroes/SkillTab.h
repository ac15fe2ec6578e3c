#pragma once
// The tavern's skill tab: one button per team hero, the chosen hero's equipped active skills and
// unlocked passive skills with the selected skill's name, cool-down and description, the swap
// list of the hero's other active skills, and the party's two shortcut slots with their pick
// list. The decisions are SkillRules'; this shows them and saves every change at once.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Nullable.h"
#include "engine/ui/Color.h"
#include "game/heroes/HeroButtonFace.h"

struct Hero;
struct HeroDB;
struct HeroUnlocked;
struct Skill;
struct SkillSlotType;
class SetTranslationAtStart;
class SkillsManager;
class HeroSkillStats;
class SelectSkillToShortcut;
namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

class SelectedHeroManageSkillsButton : public HeroButtonFace {
public:
    engine::Ptr<engine::GameObject> Mark;
    engine::Ptr<SkillsManager> _skillsManager;

    void SetHeroData(::HeroUnlocked& savedHeroStats, const Hero& hero, SkillsManager& skillsManager);
    // A tap on the chosen hero does nothing.
    void SelectHero();
};

// An equipped or passive skill of the chosen hero.
class ManagerSkillButton : public engine::Component {
public:
    // --- fields, in declaration order ---
    bool PassiveSkill = false;
    int SkillIndex = -1;
    engine::Ptr<engine::ui::Image> SkillIcon;
    engine::Ptr<engine::GameObject> SkillCheckMark;
    const ::Skill* Skill = nullptr;
    engine::Ptr<HeroSkillStats> _heroSkillStats;

    void SetupSkill(const ::Skill& skill, HeroSkillStats& heroStats, int skillIndex);
    void SelectSkill();
};

// One entry of the swap list.
class EquipUnlockedSkill : public engine::Component {
public:
    // --- fields, in declaration order ---
    int SkillIndex = -1;
    engine::Ptr<engine::ui::Image> SkillIcon;
    engine::Ptr<engine::ui::Button> ButtonComponent;
    engine::Ptr<engine::GameObject> SkillLockedMark;
    engine::Ptr<engine::GameObject> SkillSelectedMark;
    engine::ui::Color LockedColor = engine::ui::Color::White();
    const ::Skill* Skill = nullptr;
    engine::Ptr<HeroSkillStats> _heroSkillStats;

    void SetupSkill(const ::Skill& skill, HeroSkillStats& heroStats);
    void SelectSkill();
};

class HeroSkillStats : public engine::Component {
public:
    // --- fields, in declaration order ---
    int HeroIndex = 0;
    int SkillSelectedIndex = -1;
    const ::Skill* CurrentSkillSelected = nullptr;
    engine::Ptr<engine::ui::Text> HeroName;
    engine::Ptr<engine::ui::Text> HeroLevel;
    engine::Ptr<engine::ui::Image> HeroTypeSprite;
    engine::Ptr<engine::ui::Text> SkillName;
    engine::Ptr<engine::ui::Text> SkillCooldown;
    engine::Ptr<SetTranslationAtStart> SkillNameTranslation;
    engine::Ptr<SetTranslationAtStart> SkillInfoTranslation;
    std::vector<engine::Ptr<ManagerSkillButton>> ManagerSkillButtons;
    engine::Ptr<engine::GameObject> SkillUnlockedPanel;
    std::vector<engine::Ptr<EquipUnlockedSkill>> AllSkillsSkillButtons;
    std::vector<engine::Ptr<ManagerSkillButton>> AllPassiveSkillsSkillButtons;
    engine::Ptr<::SkillsManager> SkillsManager;

    void UpdateHeroGeneralInfo(const std::string& heroName, int heroLevel, const std::string& heroTypeSprite,
                               int heroIndex);
    void SetupSkillButtons(const std::vector<const ::Skill*>& skills, const std::vector<std::uint16_t>& skillIndexes);
    void ShowAllHeroPassiveUnlockedSkill(const std::vector<const ::Skill*>& skills,
                                         const std::vector<std::uint16_t>& skillIndexes);
    void ShowSelectedSkillLogic(ManagerSkillButton& skillButton, int skillSelectedIndex);
    void ShowFirstSkillOnChangeToSkills(ManagerSkillButton& skillButton, int skillSelectedIndex);
    void ShowAllHeroSkills(int heroIndex, int currentSkillSelected);
    static bool HeroCanHaveThatSkill(int skillIndex, const engine::List<SkillSlotType>& skillTreeConfig);
    void SetThisSkillActive(EquipUnlockedSkill& newSkill);

    const HeroDB* Catalogue() const;

private:
    void ShowSkill(ManagerSkillButton& button, int index);
};

class SkillsManager : public engine::Component {
public:
    // --- fields, in declaration order ---
    engine::Ptr<engine::ui::Text> OnTeamText;
    std::vector<engine::Ptr<SelectedHeroManageSkillsButton>> HeroesToManageSkillsButtons;
    engine::List<::HeroUnlocked>* HeroesUnlocked = nullptr;
    engine::Ptr<::HeroSkillStats> HeroSkillStats;
    const HeroDB* HeroDb = nullptr;
    engine::Ptr<engine::ui::CanvasGroup> _canvasGroup;
    engine::Ptr<SelectedHeroManageSkillsButton> _currentSelectedHeroManageSkillsButton;

    void Start() override;
    void ChangeToSkillPanel();
    void ExitEquipmentPanel();
    void AddHeroesPanel();
    void SelectHero(SelectedHeroManageSkillsButton& selectedHeroManageSkillsButton);
};

// A shortcut slot or an entry of the pick list.
class ShortcutSkillButton : public engine::Component {
public:
    // --- fields, in declaration order ---
    int Index = 0;
    engine::Ptr<engine::ui::Image> SkillIcon;
    engine::Ptr<engine::GameObject> SkillCheckMark;
    int HeroIndex = -1;
    int SkillIndex = -1;
    const ::Skill* Skill = nullptr;
    engine::Ptr<::SelectSkillToShortcut> SelectSkillToShortcut;

    void SetupSkill(const ::Skill& skill, ::SelectSkillToShortcut& selectSkillToShortcut, int heroIndex, int skillIndex);
    void SetButtonActive(bool active);
    void ShowAllCurrentSkills();
    void SelectThisSkill();
    void EmptySkillButton();
};

class SelectSkillToShortcut : public engine::Component {
public:
    // --- fields, in declaration order ---
    std::vector<engine::Ptr<ShortcutSkillButton>> SkillSelected;
    engine::Ptr<engine::GameObject> SkillsPanelPopUp;
    std::vector<engine::Ptr<ShortcutSkillButton>> SkillsToSelectButtons;
    const HeroDB* HeroDb = nullptr;
    int _currentButtonIndexSelected = 0;

    void Start() override;
    void LoadCurrentShortcutSkills();
    void SaveShortcutSkillSelected();
    void ShowCurrentPartySkill(int buttonIndex);
    void SetupSkillToSelect(const std::vector<::HeroUnlocked*>& currentHeroOnParty);
    void SelectThisSkillToShortcut(const ::Skill& skill, int heroIndex, int skillIndex);
};
