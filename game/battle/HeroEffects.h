#pragma once
// What a client shows on and around a hero's body (see HeroPresentation.h for the callers):
// floating numbers, the value icons with their arrows over the hero, the status icons, the
// buff and status particles, the polymorph model and the effect left where the hero object is
// destroyed (`HeroEffects`); the floating text itself (`PopUpComponent`); the body's skill
// effects (`BodyEffects`, one `ParticleEffect` an entry); the red outline flash of a hit
// (`BodyOutlineFlash`).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/gfx/Color.h"
#include "engine/ui/Color.h"
#include "game/battle/HeroPresentation.h"

namespace engine {
namespace audio {
class AudioSource;
}
namespace gfx {
class Material;
class MeshRenderer;
class ParticleSystem;
class WorldText;
}  // namespace gfx
namespace ui {
class Image;
}
}  // namespace engine
class Player;
class SimpleFillWarning;

using ParticlePtr = engine::Ptr<engine::gfx::ParticleSystem>;

// The floating combat text: its colour by kind, then its words.
class PopUpComponent : public engine::Component {
public:
    engine::Ptr<engine::gfx::WorldText> PopUpText;
    engine::Color DamageColor = engine::palette::Damage;
    engine::Color HealColor = engine::palette::Heal;
    engine::Color CriticalColor = engine::palette::Critical;

    // An unknown kind throws std::out_of_range naming "popUpType" and changes nothing.
    void SetPopUpSettings(HeroEffectsController::PopUpType popUpType, std::string_view popUpText);
};

// A short life for a floating text: it rises and fades, then goes.
class RiseAndFade : public engine::Component {
public:
    float Life = 0.9f;
    float RiseSpeed = 1.4f;
    void Update() override;

private:
    float age_ = 0.f;
};

// One skill effect on the body.
struct ParticleEffect {
    std::uint16_t SkillIndex = 0;
    ParticlePtr ParticleSystem;
    // Into BodyEffects::AudioClips; -1 for none.
    int AudioToPlayIndex = -1;
};

class BodyEffects : public engine::Component, public OtherEffects {
public:
    // Index 0 plays with a damage or critical pop-up, index 1 with a heal pop-up.
    std::vector<ParticlePtr> OnDamageEffects;
    std::vector<ParticleEffect> ParticleEffects;
    std::vector<std::string> AudioClips;
    engine::Ptr<engine::audio::AudioSource> AudioSource;

    void Start() override;
    void StopAllParticles() override;
    void ActivateEffect(int skillIndex, bool active) override;
    // Every matching entry starts its own timer; a later call cancels none.
    void ActivateEffectByTime(std::uint16_t skillIndex, float time) override;
    void PlayOnDamageEffect(int index);
    // Plays that clip once on the body's source.
    void PlayClip(const std::string& clip);
};

class BodyOutlineFlash : public engine::Component, public DamageOutlineFlash {
public:
    engine::Color m_DamageColor{1.f, 0.f, 0.f, 1.f};
    float m_DamageBorderPulseAmount = 4.f;
    float m_DamageFadeDuration = 0.15f;
    float m_DamageFadeTime = 0.f;
    std::vector<engine::Ptr<engine::gfx::MeshRenderer>> m_BorderRenderers;
    std::vector<std::shared_ptr<engine::gfx::Material>> m_BorderBaseMaterial;
    float m_BorderBaseThickness = 0.f;

    // Keeps each renderer's shared material to give back after a flash.
    void Awake() override;
    void Update() override;
    // Starts a flash, or restarts the running one at full strength.
    void StartDamageFlash() override;
    bool Flashing() const { return m_DamageFadeTime > 0.f; }
};

class HeroEffects : public engine::Component, public HeroEffectsController {
public:
    // A value icon and its arrow.
    struct Signed {
        engine::Ptr<engine::ui::Image> Icon, Arrow;
    };
    Signed AttackBuff, AttackMagicBuff, DefBuff, DefMagicBuff, SpeedChange, AttackSpeedChange;
    engine::Ptr<engine::GameObject> DontMoveImage, PoisonImage, HealReduction, Bleeding, Feared;
    std::string PositiveBuffSprite = "effects/buff-up", NegativeBuffSprite = "effects/buff-down";
    std::string NegativeArrowSprite = "effects/arrow-down", PositiveArrowSprite = "effects/arrow-up";
    std::string PopUpText = "PopUpText", PopUpCriticalText = "PopUpCriticalText";
    ParticlePtr Stun, Fear, Poison, Bleed, DontMove, Heal;
    engine::Ptr<SimpleFillWarning> ReviveWarning;
    ParticlePtr PositiveBuff, NegativeBuff, AttackUpActive, DefenseUpActive, PolymorphEffect;
    engine::Ptr<engine::GameObject> PolymorphChicken;
    std::string PolymorphChickenAudio = "hit.magic";
    std::string DeadEffect;
    engine::ui::Color PositiveColor{0.35f, 0.9f, 0.45f, 1.f}, NegativeColor{0.95f, 0.3f, 0.25f, 1.f};
    engine::Ptr<engine::GameObject> PopUpInitialPosition;
    engine::Ptr<::Player> Player;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void PlayParticles(Particles which) override;
    void StopParticles(Particles which) override;
    void ShowEffectObject(EffectObject which, bool shown) override;

    void ActiveDamageBuff(bool active, bool isPositive) override;
    void ActiveMagicDamageBuff(bool active, bool isPositive) override;
    void ActiveDefenceBuff(bool active, bool isPositive) override;
    void ActiveMagicDefenceBuff(bool active, bool isPositive) override;
    void ActiveSpeedChangeBuff(bool active, bool isPositive) override;
    void ActiveAttackSpeedBuff(bool active, bool isPositive) override;
    void ActiveDontMoveNegativeBuff(bool active) override;
    void ActivateHealReductionNegativeBuff(bool active) override;
    void ActivateBleedingNegativeBuff(bool active);
    void ActivePolymorph(bool active) override;
    void ActiveHealEffect() override;
    void PlayParticleSystemBuff(bool isPositive);
    void PlayParticleSystemPositiveDamageBuffActive(bool active);
    void PlayParticleSystemPositiveDefenceBuffActive(bool active);

    void PopUpDamageHealText(PopUpType popUpType, std::string_view popUpValue) override;

    // The icons, particles, pop-up point, polymorph model and revive ring of a hero object.
    void Build();

private:
    void Sign(Signed& sign, bool active, bool isPositive, bool burst, ParticlePtr* lasting);
    void StatusIcon(engine::GameObject* icon, bool active);
    BodyEffects* Body() const;
    ParticlePtr* ParticlesOf(Particles which);
    bool clientCopy_ = false;
};

namespace battle {
// Registers the floating-text templates and the painted icon sprites.
void RegisterHeroEffectTemplates();
}  // namespace battle

namespace battle {
// The skill effects, the hit and heal sparks and the outline flash of a body model's root,
// when the model brings none; the flash covers every renderer of the body made so far.
void AddBodyEffects(engine::GameObject& root);
}  // namespace battle
