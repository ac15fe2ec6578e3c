#include "game/battle/SimpleFillWarning.h"

#include "engine/core/Time.h"

void SimpleFillWarning::StartFillByTime(float time) {
    if (filling_) return;
    filling_ = true;
    left_ = time;
}

void SimpleFillWarning::Update() {
    if (!filling_) return;
    left_ -= engine::Time::DeltaTime();
    if (left_ <= 0.f) filling_ = false;
}
