#include "game/battle/CameraShake.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {
engine::Ptr<CameraShake>& Current() {
    static engine::Ptr<CameraShake> current;
    return current;
}
}  // namespace

CameraShake* CameraShake::Instance() { return Current().get(); }

void CameraShake::Shake(float duration, float amount) {
    if (CameraShake* shake = Instance()) shake->StartShake(duration, amount);
}

void CameraShake::Awake() {
    Current() = engine::Ptr<CameraShake>(this);
    _timeAtCurrentFrame = _timeAtLastFrame = engine::Time::RealtimeSinceStartup();
}

void CameraShake::OnDestroy() {
    if (Current().get() == this) Current().reset();
}

void CameraShake::StartShake(float duration, float amount) {
    // A shake during a shake keeps the rest position of the first: the displaced position
    // taken as rest would leave the camera off its place for good.
    if (!shaking_) _originalPos = transform().LocalPosition();
    shaking_ = true;
    remaining_ = duration;
    amount_ = amount;
    startFrame_ = engine::Time::FrameCount();
    Displace();
}

void CameraShake::Update() {
    _timeAtCurrentFrame = engine::Time::RealtimeSinceStartup();
    _fakeDelta = _timeAtCurrentFrame - _timeAtLastFrame;
    _timeAtLastFrame = _timeAtCurrentFrame;
    // The frame a shake starts in counts from the next one.
    if (!shaking_ || startFrame_ == engine::Time::FrameCount()) return;
    remaining_ -= _fakeDelta;
    Displace();
}

void CameraShake::Displace() {
    if (remaining_ > 0.f) {
        transform().SetLocalPosition(_originalPos + engine::Random::InsideUnitSphere() * amount_);
        return;
    }
    transform().SetLocalPosition(_originalPos);
    shaking_ = false;
}
