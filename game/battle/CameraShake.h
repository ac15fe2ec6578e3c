#pragma once
// The match camera's shake: a short random jitter of the camera object's local position, timed
// on real time so that a paused or slowed game still ends it on time. The scene's shake is the
// last one created.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class CameraShake : public engine::Component {
public:
    // The scene's shake, or null.
    static CameraShake* Instance();

    engine::Vector3 _originalPos{0.f, 0.f, 0.f};
    float _timeAtCurrentFrame = 0.f;
    float _timeAtLastFrame = 0.f;
    float _fakeDelta = 0.f;

    // Shakes the scene's camera, if there is one, for `duration` seconds of real time with
    // displacements up to `amount`.
    static void Shake(float duration, float amount);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void StartShake(float duration, float amount);
    bool Shaking() const { return shaking_; }

private:
    void Displace();
    bool shaking_ = false;
    float remaining_ = 0.f;
    float amount_ = 0.f;
    std::int64_t startFrame_ = -1;
};
