#pragma once
// A visual component of skill templates: drops a copy of an effect, with its sound, where it is
// enabled and again after every so many units its start point travels (a trail of footprints,
// of fire). The copies are local and left to remove themselves.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine::audio {
class AudioSource;
}

class InvokeEffectByDistance : public engine::Component {
public:
    float DistanceToInvokePrefab = 1.f;
    engine::Ptr<engine::GameObject> StartPosition;
    std::string Effect;       // the effect's template
    std::string EffectSound;  // a registered clip
    engine::Ptr<engine::audio::AudioSource> EffectAudioSource;
    engine::Vector3 _lastPosition{0.f, 0.f, 0.f};

    void OnEnable() override;
    void FixedUpdate() override;

private:
    void Drop();
};
