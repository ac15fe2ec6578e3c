#pragma once
// The skill tree screen of the training ground: 64 node buttons in rows of 8, the unlock button
// with the selected node's price, the reset for diamonds, and the description of a skill node.
// The rules are SkillTreeRules; this screen shows them and asks the training ground to show the
// hero again after every change.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Color.h"
#include "game/data/tables/SkillSlotType.h"

struct HeroDB;
class HeroStatsInfo;
class SetTranslationAtStart;
class SelectHeroTrainingScene;
class SkillTreeController;
namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class SkillSlot : public engine::Component {
public:
    // --- fields, in declaration order ---
    bool Selected = false;
    bool Unlocked = false;
    bool CanBeUnlocked = false;
    int SlotIndex = 0;
    int FirstValue = 0;
    SkillSlotType::SlotType ThisSlotType = SkillSlotType::SlotType::Skill;
    engine::Ptr<engine::ui::Image> SkillStatusImage;
    engine::Ptr<engine::ui::Image> SlotImage;
    engine::Ptr<engine::ui::Text> SlotValue;
    engine::Ptr<engine::GameObject> SlotCanBeActivateFocus;
    engine::Ptr<engine::GameObject> SlotSelectedFocus;
    engine::Ptr<engine::GameObject> LockedImage;
    std::string SlotUnlockedSprite;
    std::string SlotLockedSprite;
    std::string SlotReadyToUnlockSprite;
    engine::Ptr<::SkillTreeController> SkillTreeController;
    engine::ui::Color LockedColor = engine::ui::Color::White();
    engine::ui::Color LifeColor = engine::ui::Color::White();
    engine::ui::Color AttackColor = engine::ui::Color::White();
    engine::ui::Color AttackMagColor = engine::ui::Color::White();
    engine::ui::Color DefenseColor = engine::ui::Color::White();
    engine::ui::Color DefenseMagColor = engine::ui::Color::White();
    // The frame's tints of the three states (a frame is one sprite tinted).
    engine::ui::Color UnlockedFrameColor = engine::ui::Color::White();
    engine::ui::Color LockedFrameColor = engine::ui::Color::White();
    engine::ui::Color ReadyFrameColor = engine::ui::Color::White();

    // False (logged, nothing changed) for a type outside the table.
    bool SetupSlot(int slotIndex, const std::string& statusSkillImage, bool unlocked,
                   SkillSlotType::SlotType skillSlotType, int firstValue);
    void SelectSlot();
    void ActiveCanBeActivatedFocus(bool active);
    void ActiveSelectedFocus(bool active);
};

class TreeSkillInfo : public engine::Component {
public:
    engine::Ptr<engine::ui::Text> SkillCooldown;
    engine::Ptr<SetTranslationAtStart> SkillNameTranslation;
    engine::Ptr<SetTranslationAtStart> SkillInfoTranslation;
    const HeroDB* HeroDb = nullptr;

    void ShowSelectedSkillLogic(int heroIndex, int skillIndex);
};

class SkillTreeController : public engine::Component {
public:
    // --- fields, in declaration order ---
    int CurrentHeroIndex = 0;
    std::string LifeSprite, AttackSprite, MagicAttackSprite, DefenseSprite, MagicDefenseSprite;
    engine::Ptr<engine::GameObject> UnlockButton;
    engine::Ptr<engine::GameObject> ResetButton;
    engine::Ptr<engine::ui::Text> UnlockSlotPrice;
    std::vector<engine::Ptr<SkillSlot>> SkillSlots;
    const HeroDB* HeroDb = nullptr;
    engine::Ptr<::HeroStatsInfo> HeroStatsInfo;
    engine::Ptr<::TreeSkillInfo> TreeSkillInfo;
    engine::Ptr<SelectHeroTrainingScene> HeroTrainingScene;
    engine::Ptr<engine::GameObject> ConfirmationResetPanel;
    engine::Ptr<engine::GameObject> DontHaveSkillPointsPopUp;
    engine::Ptr<engine::GameObject> DontHaveDiamondsPointsPopUp;
    engine::Ptr<SkillSlot> _currentSlot;
    int _currentSlotPrice = 0;

    void SetupHeroSkillTree(int heroIndex);
    void SelectThisButton(SkillSlot& skillSlot);
    void AllowSlotToBeUnlocked();
    void SetSlotPrice();
    void CheckToUnlockButton();
    void UnlockSlot();
    void TryToReset();
    void ResetSkillCard();

private:
    std::vector<SkillSlot*> Slots() const;
    // The hero panel shown and the description hidden, or the other way round.
    void ShowDescription(bool description);
    void RefreshAfterChange();
};
