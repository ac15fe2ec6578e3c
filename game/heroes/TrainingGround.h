#pragma once
// The training ground: every owned hero stands in the scene as its avatar holding its worn
// weapon; the player looks at them one at a time (stats, price of training, skill tree), and the
// hero in training stands on the field striking a scarecrow while a camera follows either place.
// The training timer is ManageTraining, the tree SkillTreeController.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

struct Hero;
struct HeroDB;
struct HeroUnlocked;
class HeroStatsInfo;
class SkillTreeController;
class ManageTraining;
namespace engine {
class GameObject;
class Collider;
class Rigidbody;
namespace anim {
class Animator;
}
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class TrainingCamera : public engine::Component {
public:
    // --- fields, in declaration order ---
    engine::Ptr<engine::GameObject> Target;
    bool SeeTrainingField = false;
    engine::Ptr<engine::GameObject> TrainingFieldPosition;
    engine::Ptr<engine::GameObject> CameraTransform;
    engine::Vector3 Offset{0.f, 0.f, 0.f};
    float SmoothTime = 0.3f;
    engine::Vector3 _velocity{0.f, 0.f, 0.f};

    void SeeTrainingFieldPosition(bool see) { SeeTrainingField = see; }
    void SeeTrainingFieldAuto() { SeeTrainingField = !SeeTrainingField; }

    void Start() override;
    void LateUpdate() override;
};

// An avatar's attack loop while it trains: attack counts 1, 2, 0, ..., and the attack effect
// shown after its launch delay for its time.
class SimpleHeroAction : public engine::Component {
public:
    // --- fields, in declaration order ---
    int HeroIndex = 0;
    bool Training = false;
    float AttackRate = 1.f;
    float AttackLaunchTime = 0.25f;
    float AttackTime = 0.5f;
    engine::Ptr<engine::GameObject> AttackLaunchTransform;
    engine::Ptr<engine::GameObject> AttackPrefab;  // may be absent
    engine::Ptr<engine::GameObject> WeaponPrefab;
    engine::Ptr<engine::anim::Animator> HeroAnimator;
    float _attackRate = 0.f;
    int _attackCount = 0;

    void LaunchAttack();
    engine::Routine LaunchAttackPrefab();

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::RoutineHandle effect_;
};

// A ranged avatar's projectile: pushed forward each time it is shown; on touching a trigger it
// leaves its hit effect at the nearest point of that volume and hides.
class AvatarRangeAttack : public engine::Component {
public:
    float ProjectileSpeed = 400.f;
    engine::Ptr<engine::Rigidbody> ProjectileRigidBody;  // may be absent
    std::string ExplosionEffectPrefab;  // the hit effect's template

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

// The scarecrow flinches when an attack volume touches it.
class ScareCrowReactions : public engine::Component {
public:
    engine::Ptr<engine::anim::Animator> ScareCrowAnimator;
    static constexpr const char* TakeDamage = "Take Damage";

    void OnTriggerEnter(engine::Collider& other) override;
};

class SelectHeroTrainingScene;

// One hero of the list pop-up.
class SelectHeroOnTrainingButton : public engine::Component {
public:
    int IndexOnList = 0;
    engine::Ptr<engine::ui::Image> HeroImage;
    engine::Ptr<engine::ui::Image> TrainingMark;
    engine::Ptr<::SelectHeroTrainingScene> SelectHeroTrainingScene;

    void SetupButton(int indexOnList, const std::string& heroAvatar, bool training);
    void SelectThisHero();
};

class SelectHeroTrainingScene : public engine::Component {
public:
    // --- fields, in declaration order ---
    int MaxHeroLevel = 45;
    int HeroIndex = 0;
    int HeroLevel = 0;
    int CurrentIndexPosition = 0;
    int HeroInTrainingIndex = -1;
    int HeroTrainingPrice = 0;
    int HeroTrainingForceEndPrice = 0;
    engine::Ptr<engine::ui::Text> HeroCurrentSkillCountText;
    engine::Ptr<engine::ui::Text> HeroTrainingPriceText;
    engine::Ptr<engine::ui::Text> HeroTrainingForceEndPriceText;
    engine::Ptr<engine::ui::Text> TrainingCostOnConfirmationPopUp;
    engine::Ptr<::TrainingCamera> TrainingCamera;
    engine::Ptr<engine::GameObject> NormalPosition;
    engine::Ptr<engine::GameObject> TrainingPosition;
    engine::Ptr<engine::GameObject> ScareCrow;
    engine::Ptr<engine::GameObject> ScareCrowMeleePosition;
    engine::Ptr<engine::GameObject> ScareCrowRangePosition;
    std::vector<engine::Ptr<SimpleHeroAction>> HeroInScene;
    engine::Ptr<engine::ui::Image> AvatarHeroImage;
    engine::Ptr<engine::GameObject> TrainingImage;
    engine::Ptr<::HeroStatsInfo> HeroStatsInfo;
    engine::Ptr<::SkillTreeController> SkillTreeController;
    const HeroDB* HeroDb = nullptr;
    engine::Ptr<engine::GameObject> SelectHeroPopUp;
    std::vector<engine::Ptr<SelectHeroOnTrainingButton>> SelectHeroOnTrainingButtons;
    engine::Ptr<engine::ui::Button> TrainingButton;
    engine::Ptr<engine::GameObject> NormalLevelUpButtonImage;
    engine::Ptr<engine::GameObject> MaxAlertImage;
    engine::Ptr<::ManageTraining> ManageTraining;
    engine::Ptr<engine::anim::Animator> ShakeAnimator;
    static constexpr const char* Shake = "Shake";
    // The scene's own parts of a new avatar (its attack effect), given the avatar with its action.
    std::function<void(const Hero&, engine::GameObject& avatar)> AvatarDressing;

    void SelectNextHero();
    void SelectPreviousHero();
    void ShowSelectHeroPopUp();
    void SelectHeroByIndexOnList(int index);
    void UpdateHeroStats(int heroIndex);
    void ShowHeroStatsOnBack();
    void SetupTrainingHero();
    void MoveCamera();
    void RemoveTrainingHero(int trainingHeroIndex);
    void SetupHeroSelected(::HeroUnlocked& heroUnlocked);
    void SetScareCrowPosition();
    void AvoidContinueTraining(const ::HeroUnlocked& heroUnlocked);
    void InstantiateHero(int heroIndex, int weaponIndex);
    void SetupPopUpToSelectHeroes();

    // The avatar of a hero index; null when there is none.
    SimpleHeroAction* AvatarOf(int heroIndex) const;

    void Start() override;

private:
    // The owned hero at a position of the player's list; null (logged) when there is none.
    ::HeroUnlocked* AtPosition(int position) const;
    void Select(int position);
};
