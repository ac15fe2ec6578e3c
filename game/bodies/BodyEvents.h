#pragma once
// The small components that a body's animation clips call by name (animation events): effects
// and sounds at the moment of a strike or a cast, and the body hidden by its own clip.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class Collider;
namespace anim {
class Animator;
}
namespace audio {
class AudioSource;
}
namespace gfx {
class ParticleSystem;
}
}  // namespace engine

// A strike's effects: the effect of the event's index, hit effects on what the strike touches
// (at most five colliders within HitRadio of AttackLaunchPoint) and the event's sound.
class HeroEffectOnAnimation : public engine::Component {
public:
    // --- fields, in declaration order ---
    float HitRadio = 0.5f;
    engine::Ptr<engine::GameObject> AttackLaunchPoint;
    engine::LayerMask Layers = engine::kAllLayers;
    std::vector<engine::Ptr<engine::gfx::ParticleSystem>> Effects;
    std::vector<engine::Ptr<engine::gfx::ParticleSystem>> HitEffects;
    std::string AttackSound;  // clip name; empty for none
    std::vector<std::string> AudioToPlay;
    engine::Ptr<engine::audio::AudioSource> PlayerAudioSource;

    void Awake() override;
    void Start() override;

    // Effect, hit effects, a pitch of 1 ± 0.1, then the event's sound.
    void StartParticleSystem(int index);
    // Effect and sound only, the pitch as it is.
    void StartParticleSystemSimple(int index);

    // How many colliders the last hit search found.
    int LastHits() const { return hits_; }

private:
    void PlayEffect(int index);
    void PlayAudio(int index);
    void PlaceHitEffects();

    std::array<engine::Collider*, 5> _hitCollider{};
    bool bufferMade_ = false;
    int hits_ = 0;
};

// A cast's effects: a pitch of 1 ± 0.1, the event's sound, then its effect when there is one.
class HeroEffectRangeOnAnimation : public engine::Component {
public:
    std::vector<engine::Ptr<engine::gfx::ParticleSystem>> Effects;
    std::string AttackSound;  // not played
    engine::Ptr<engine::audio::AudioSource> PlayerAudioSource;
    std::vector<std::string> AudioToPlay;

    void Awake() override;
    void StartParticleSystem(int index);
};

// Hides the body from its own clip (a body that vanishes into its cast).
class HideBodyByAnimation : public engine::Component {
public:
    engine::Ptr<engine::GameObject> Body;
    engine::Ptr<engine::anim::Animator> Animator;  // optional

    void Awake() override;
    void HideBody();
};

// One sound at a moment of a clip.
class SpecialAudioOnAnimation : public engine::Component {
public:
    std::string AudioClip;
    engine::Ptr<engine::audio::AudioSource> AudioSource;

    void Awake() override;
    void PlayAudioOnAnimation();
};
