/*
 * Plays effects and sounds, and hides bodies, when an animation clip fires an event. Each
 * component registers its handlers by name in Awake, and those names must equal the event names
 * put on the clips. The event's index selects both the effect and the sound, from two separate
 * lists, so one may be missing while the other still plays. The strike component also searches for
 * colliders around its launch point and sets an effect on those it finds.
 */
#include "game/bodies/BodyEvents.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace {

using Effects = std::vector<engine::Ptr<engine::gfx::ParticleSystem>>;

// A missing source, an index outside the list or an empty clip name means silence without a
// warning, so a body may leave sounds out.
void PlayClip(engine::audio::AudioSource* source, const std::vector<std::string>& clips, int index) {
    if (!source || index < 0 || static_cast<std::size_t>(index) >= clips.size() || clips[index].empty()) return;
    source->PlayOneShot(clips[index]);
}

void RandomPitch(engine::audio::AudioSource* source) {
    if (source) source->SetPitch(1.f + engine::Random::Range(-0.1f, 0.1f));
}

// The effect of an event's index; an index outside the list is a fault of the body's clips.
engine::gfx::ParticleSystem* EffectAt(const Effects& effects, int index, const char* who) {
    if (index < 0 || static_cast<std::size_t>(index) >= effects.size()) {
        engine::Log::Warning(std::string(who) + ": no effect " + std::to_string(index) + " on this body");
        return nullptr;
    }
    return effects[index].get();
}

}  // namespace

void HeroEffectOnAnimation::Awake() {
    RegisterMethod("StartParticleSystem", [this](int index) { StartParticleSystem(index); });
    RegisterMethod("StartParticleSystemSimple", [this](int index) { StartParticleSystemSimple(index); });
}

void HeroEffectOnAnimation::Start() {
    _hitCollider.fill(nullptr);
    // Until Start has run, PlaceHitEffects finds nothing and LastHits stays 0, though the strike's
    // own effect and sound still play.
    bufferMade_ = true;
}

void HeroEffectOnAnimation::PlayEffect(int index) {
    if (auto* effect = EffectAt(Effects, index, "HeroEffectOnAnimation")) effect->Play();
}

void HeroEffectOnAnimation::PlayAudio(int index) { PlayClip(PlayerAudioSource.get(), AudioToPlay, index); }

void HeroEffectOnAnimation::PlaceHitEffects() {
    hits_ = 0;
    const engine::GameObject* origin = AttackLaunchPoint.get();
    if (!origin || !bufferMade_) return;
    const engine::Vector3 from = origin->transform().Position();
    hits_ = engine::Physics::OverlapSphere(from, HitRadio, _hitCollider, Layers);
    if (hits_ == 0) return;
    // Stops at the shorter of the two lists: five colliders with one effect mark only the first
    // collider. An empty effect entry leaves its collider unmarked.
    for (int i = 0; i < hits_ && static_cast<std::size_t>(i) < HitEffects.size(); ++i) {
        engine::gfx::ParticleSystem* effect = HitEffects[i].get();
        if (!effect) continue;
        effect->transform().SetPosition(_hitCollider[i]->ClosestPoint(from));
        effect->Play();
    }
    // Reached only when something was hit, so a miss is silent here; it does not depend on any hit
    // effect having played.
    if (!AttackSound.empty() && PlayerAudioSource) PlayerAudioSource->PlayOneShot(AttackSound);
}

void HeroEffectOnAnimation::StartParticleSystem(int index) {
    PlayEffect(index);
    PlaceHitEffects();
    // The pitch changes after the hit sound has been started and before the event's own sound.
    RandomPitch(PlayerAudioSource.get());
    PlayAudio(index);
}

void HeroEffectOnAnimation::StartParticleSystemSimple(int index) {
    PlayEffect(index);
    PlayAudio(index);
}

void HeroEffectRangeOnAnimation::Awake() {
    RegisterMethod("StartParticleSystem", [this](int index) { StartParticleSystem(index); });
}

void HeroEffectRangeOnAnimation::StartParticleSystem(int index) {
    RandomPitch(PlayerAudioSource.get());
    PlayClip(PlayerAudioSource.get(), AudioToPlay, index);
    // Unlike EffectAt, an index without an effect passes without a warning here.
    if (index >= 0 && static_cast<std::size_t>(index) < Effects.size() && Effects[index]) Effects[index]->Play();
}

void HideBodyByAnimation::Awake() {
    RegisterMethod("HideBody", [this] { HideBody(); });
}

void HideBodyByAnimation::HideBody() {
    if (auto* a = Animator.get()) a->SetEnabled(false);
    if (auto* b = Body.get()) b->SetActive(false);
}

void SpecialAudioOnAnimation::Awake() {
    RegisterMethod("PlayAudioOnAnimation", [this] { PlayAudioOnAnimation(); });
}

void SpecialAudioOnAnimation::PlayAudioOnAnimation() {
    if (AudioSource && !AudioClip.empty()) AudioSource->PlayOneShot(AudioClip);
}
