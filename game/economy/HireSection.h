#pragma once
// The hall's Hire section: one offer at a time with its avatar holding its first weapon, its class
// texts, its level-1 values, its price and a preview of its skills; browsing wraps; the hire adds
// the hero (HeroHiring) and shows it on the hired panel.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"

struct HeroDB;
struct Skill;
class AssociationController;
class HeroStatsInfo;
class HeroTypeInfo;
class PreviewSkillsInfo;
class ShowHeroAvatar;
namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

struct Hero;
// A hero's name, class text and type icon at level 1 with its class's base values, no differences.
void ShowLevelOneStats(HeroStatsInfo& panel, const Hero& hero);

class SearchForNewHeroes : public engine::Component {
public:
    // --- fields, in declaration order ---
    int CurrentIndexPosition = 0;
    int CurrentHeroPrice = 0;
    engine::Ptr<engine::ui::Button> NewHeroButton;
    // The avatar's place: one place of this stage.
    engine::Ptr<ShowHeroAvatar> HeroPositionTransform;
    engine::Ptr<engine::ui::Image> HeroAvatarImage;
    engine::Ptr<::HeroTypeInfo> HeroTypeInfo;
    engine::Ptr<engine::ui::Text> NewHeroPrice;
    std::vector<int> HeroesToUnlockIndex;
    engine::Ptr<engine::GameObject> HeroUnlockedPanel;
    engine::Ptr<engine::ui::Image> HeroUnlockedImage;
    engine::Ptr<::HeroStatsInfo> HeroStatsInfoUnlockedPanel;
    engine::Ptr<engine::GameObject> DontHaveDiamondsPopUp;
    engine::Ptr<::HeroStatsInfo> HeroStatsInfo;
    const ::HeroDB* HeroDb = nullptr;
    engine::Ptr<::AssociationController> AssociationController;
    engine::Ptr<::PreviewSkillsInfo> PreviewSkillsInfo;
    // Shown while the section is open, hidden otherwise (the scene's backdrop hides the avatar).
    engine::Ptr<engine::GameObject> HiddenWhileOpen;
    engine::RandomSource _random;

    void OpenCloseSection(bool open);
    void LoadHeroToUnlock();
    void ShowHeroToUnlock(int heroIndex);
    void SelectNextHero();
    void SelectPreviousHero();
    void HireHero();
    void ShowHeroUnlockedPanel(int heroIndex);
    void CloseHeroUnlockedAlert();
    bool AllHeroAreUnlocked() const;
    void SetNewHeroButtonActive();
    // The offer shown, or -1 without offers.
    int ShownHero() const;

    void Start() override { SetNewHeroButtonActive(); }

private:
    void ClearAvatar();
};

class PreviewSkillInfoButton : public engine::Component {
public:
    bool PassiveSkill = false;
    int SkillIndex = 0;
    engine::Ptr<engine::ui::Image> SkillIcon;
    engine::Ptr<engine::GameObject> SkillCheckMark;
    engine::Ptr<::PreviewSkillsInfo> PreviewSkillsInfo;

    void SetupSkillButton(const Skill& skill, int skillIndex);
    void SelectThisSkill();
};

class PreviewSkillsInfo : public engine::Component {
public:
    int HeroIndex = 0;
    engine::Ptr<engine::ui::Text> SkillName;
    engine::Ptr<engine::ui::Text> SkillInfo;
    std::vector<engine::Ptr<PreviewSkillInfoButton>> PreviewSkillInfoButtons;
    std::vector<engine::Ptr<PreviewSkillInfoButton>> PreviewPassiveSkillInfoButtons;
    engine::Ptr<::SearchForNewHeroes> SearchForNewHeroes;
    const ::HeroDB* HeroDb = nullptr;

    void ShowHeroSkillsPreview(int heroIndex);
    void FillSkillInfo(int skillIndex);
    void HideCheckMarks();
};
