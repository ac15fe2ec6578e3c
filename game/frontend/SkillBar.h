#pragma once
// The part of the owner's match display that casts: the selected hero's skill buttons, the two
// party shortcut skills chosen before the match, and the selected hero's potion; each greys out
// while it cannot be cast and casts on a click or its key. Skills that need a point, and every
// potion, are aimed with a marker dragged over the arena (LaunchSkillMarker).

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"
#include "engine/ui/PointerEvents.h"
#include "game/battle/SkillController.h"
#include "game/data/records/ShortcutSkill.h"
#include "game/data/tables/Skill.h"

class InGameMenuUi;
class Player;
class PlayerParty;
class SkillController;

namespace engine {
class GameObject;
}  // namespace engine
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class SkillButton : public engine::Component {
public:
    engine::Key KeyCode = engine::Key::None;
    std::uint16_t SkillIndex = 0;
    ::Skill::SkillLaunchType SkillLaunchType = ::Skill::SkillLaunchType::SimpleAttack;
    engine::Ptr<engine::ui::Image> SkillIcon;
    engine::Ptr<engine::GameObject> CoolDownImage;
    engine::Ptr<engine::ui::Text> CoolDownText;
    engine::Ptr<::PlayerParty> PlayerParty;
    engine::Ptr<::Player> Player;
    ::Skill Skill;
    engine::Ptr<::InGameMenuUi> InGameMenuUi;
    bool _canUseSkill = false;

    void SetupButton(::PlayerParty* party, ::Player& hero, const ::Skill& skill, std::uint16_t skillIndex);
    void CheckSkillState();
    void LaunchSkill();
    void WaitForSkillOnAreaLaunch();
    // The launch types cast at a point the player chooses.
    static bool Aimed(::Skill::SkillLaunchType type);

    void Update() override;

private:
    // The hero's cool-down of this skill; 0 when the hero keeps none for it.
    float CoolDown() const;
};

class PotionUiButton : public engine::Component {
public:
    int PotionIndex = -1;
    engine::Ptr<engine::ui::Image> PotionIcon;
    engine::Ptr<engine::GameObject> CooldownImage;
    engine::Ptr<::Player> Player;
    engine::Ptr<::InGameMenuUi> InGameMenuUi;
    bool _canLaunchPotion = false;

    void SetupButton(::Player& hero);
    void CheckPotionState();
    void LaunchPotion();
    void WaitForPotionOnAreaLaunch();

    void Update() override;
};

class InGameSkillUi : public engine::Component {
public:
    std::vector<engine::Ptr<::SkillButton>> SkillButton;
    engine::Ptr<::PotionUiButton> PotionUiButton;
    std::vector<engine::Ptr<::SkillButton>> ShortcutSkillButton;
    engine::Ptr<::InGameMenuUi> InGameMenuUi;

    void ActivateHeroSelectedSkillsUi(SkillController& controller);
    void ActivateHeroSelectedPotion(::Player& hero);
    // `heroes`: the match party's hero objects, in party order.
    void ActiveShortcutSkills(std::span<const ShortcutSkill> shortcuts, std::span<engine::GameObject* const> heroes);
};

// The key labels of the bar; their texts are the layout's.
class KeyCodeComponent : public engine::Component {
public:
    engine::Ptr<engine::ui::Text> Skill1KeyCode, Skill2KeyCode, Skill3KeyCode, ShortCutSkill1KeyCode,
        ShortCutSkill2KeyCode, Potion2KeyCode;
};

// The cancel button shown while aiming: its caption, or its focus ring while the pointer is on it.
class CancelSkillButtonChange : public engine::Component,
                                public engine::ui::IPointerEnterHandler,
                                public engine::ui::IPointerExitHandler {
public:
    engine::Ptr<engine::ui::Text> ButtonText;
    engine::Ptr<engine::GameObject> Focus;

    void ActiveDeactivate(bool active);
    void OnEnable() override;
    void OnPointerEnter(engine::ui::PointerEventData&) override { ActiveDeactivate(true); }
    void OnPointerExit(engine::ui::PointerEventData&) override { ActiveDeactivate(false); }
};

// The aiming marker: made from the skill's marker template each time a skill or potion is aimed,
// it follows the pointer while it is held and casts at its place on release, or cancels when
// released over a control or out of range.
class LaunchSkillMarker : public engine::Component, public LaunchSkillUi {
public:
    std::uint16_t SkillIndex = 0;
    engine::LayerMask GroundLayers = engine::kAllLayers;
    engine::LayerMask PlayerLayers = engine::kAllLayers;
    engine::Ptr<::SkillController> SkillController;
    engine::Ptr<engine::GameObject> KeepCloseToPlayer;
    bool _drag = false;
    bool _launched = false;
    ::Skill _skillToLaunch;
    bool IsPotion = false;
    std::uint16_t PotionIndex = 0;

    void SetupSkillLaunchUi(const ::Skill& skill, std::uint16_t skillIndex, ::SkillController& controller) override;
    void SetupPotionToLaunch(const ::Skill& skill, std::uint16_t potionIndex, ::SkillController& controller) override;
    bool CanCastSpell() const;
    bool AllowedDistance(const engine::Vector3& position) const;
    void LaunchSkill(const engine::Vector3& position);
    void LaunchPotion(const engine::Vector3& position);
    void CancelSkill();

    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

private:
    engine::Vector3 Caster() const;
    void Drag();
    // The aim is over: the display's controls back, the party's taps free again, the marker gone.
    void EndAim();
    std::int64_t armedFrame_ = -1;
};

namespace AimMarkers {
// The marker templates the skill tables name ("aim/area", "aim/charge", "aim/line", "aim/throw",
// "aim/warp"): ground pictures in the pack's colours (once; later calls change nothing).
void Register();
const std::vector<const char*>& Names();
}  // namespace AimMarkers
