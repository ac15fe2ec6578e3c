/*
 * Enabling and every long enough move of the start point lead to the same drop, which also makes
 * the drop position the new reference for measuring distance.
 */
#include "game/battle/InvokeEffectByDistance.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"

void InvokeEffectByDistance::OnEnable() { Drop(); }

void InvokeEffectByDistance::FixedUpdate() {
    if (!StartPosition) return;
    if (engine::Distance(StartPosition->transform().Position(), _lastPosition) >= DistanceToInvokePrefab) Drop();
}

void InvokeEffectByDistance::Drop() {
    // Without a start point the component's own transform serves, and only the drop on enabling
    // happens.
    const engine::Transform& at = StartPosition ? StartPosition->transform() : transform();
    _lastPosition = at.Position();
    if (!Effect.empty()) engine::Templates::Instantiate(Effect, _lastPosition, at.Rotation());
    if (EffectAudioSource && !EffectSound.empty()) EffectAudioSource->PlayOneShot(EffectSound);
}
