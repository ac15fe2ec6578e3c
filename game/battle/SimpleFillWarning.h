#pragma once
// The countdown rings: `FillWarning` where a skill is about to land (it goes when its caster
// can no longer cast: dead, stunned, feared or gone) and `SimpleFillWarning`, the revive ring
// over a dead hero, which a new countdown ignores while one runs. Both fill a ring from empty
// to full as the time runs out.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/battle/SkillController.h"

namespace engine {
namespace gfx {
class ParticleSystem;
}
namespace ui {
class ProgressBar;
}
}  // namespace engine
class Player;

// One frame of a countdown: the share of the time left while some is left, 0 once it ran out
// (then true: the ring completes this frame).
struct FillCountdown {
    float FillTime = 0.f;
    float _currentFillTime = 0.f;
    float _ratio = 0.f;
    bool Step(engine::ui::ProgressBar* bar);
};

class SimpleFillWarning : public engine::Component {
public:
    bool ProgressStart = false;
    engine::Ptr<engine::ui::ProgressBar> ProgressBar;
    bool Filled = false;
    engine::Ptr<engine::gfx::ParticleSystem> FillEffect;
    FillCountdown Countdown;

    // Shows the ring and counts `time` down; ignored while a countdown runs.
    void StartFillByTime(float time);
    bool Filling() const { return ProgressStart; }
    void Update() override;
};

class FillWarning : public engine::Component, public AnticipationMark {
public:
    engine::Ptr<engine::ui::ProgressBar> ProgressBar;
    bool Filled = false;
    // The template made where the ring completes.
    std::string FillEffect;
    FillCountdown Countdown;
    engine::Ptr<Player> _player;

    void StartFillByTime(float time, Player& player) override;
    void Update() override;

private:
    bool CasterCannotCast() const;
};

namespace battle {
// Registers the anticipation rings the skill tables name ("mark/circle-small" and its kin).
void RegisterAnticipationMarks();
// The revive ring under a hero object, hidden until a countdown starts.
SimpleFillWarning& AddReviveRing(engine::GameObject& fighter);
}  // namespace battle
