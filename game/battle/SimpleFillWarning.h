#pragma once
// A ring that fills over a given time (the revive ring over a dead hero); a new fill is ignored
// while one runs.

#include "engine/core/Component.h"

class SimpleFillWarning : public engine::Component {
public:
    void StartFillByTime(float time);
    bool Filling() const { return filling_; }
    void Update() override;

private:
    bool filling_ = false;
    float left_ = 0.f;
};
