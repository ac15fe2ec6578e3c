/*
 * Runs timed rings that fill up and then either hide or vanish with an effect. Both components
 * delegate the counting to FillCountdown::Step once a frame and act when it reports completion,
 * with Filled stopping further steps. SimpleFillWarning hides its object and can be started again,
 * while FillWarning destroys its object and also watches its caster. The functions at the end
 * build the ring widgets, register the ground marks as templates and attach the revive ring to a
 * fighter.
 */
#include "game/battle/SimpleFillWarning.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"

namespace {
constexpr float kGoneAfter = 0.1f;
}

// Draws first and subtracts afterwards, so the first frame shows an empty ring. With a time of 1
// and frames of 0.5 seconds the bar gets 0, 0.5 and 1, and the fourth call finds -0.5 and returns
// true. Callers must stop stepping then, as a further call could return true again.
bool FillCountdown::Step(engine::ui::ProgressBar* bar) {
    bool completed = false;
    if (_currentFillTime >= -1.f) {
        if (_currentFillTime >= 0.f) {
            // A zero fill time would divide by zero; a ratio of 0 shows the ring full instead.
            _ratio = FillTime > 0.f ? _currentFillTime / FillTime : 0.f;
        } else {
            _ratio = 0.f;
            completed = true;
        }
        // The bar shows the time spent, not the time left: 0.5 of 2 seconds left is a ratio of
        // 0.25 and a bar of 0.75.
        if (bar) bar->SetValue(1.f - _ratio);
    }
    _currentFillTime -= engine::Time::DeltaTime();
    return completed;
}

void SimpleFillWarning::StartFillByTime(float time) {
    if (ProgressStart) return;
    Countdown._currentFillTime = Countdown.FillTime = time;
    Filled = false;
    ProgressStart = true;
    // The ring's object is inactive between countdowns, so it must be switched on for Update to
    // run.
    gameObject().SetActive(true);
}

void SimpleFillWarning::Update() {
    if (Filled) return;
    if (!Countdown.Step(ProgressBar.get())) return;
    // The effect is optional: AddReviveRing sets none, and its ring simply disappears.
    if (engine::gfx::ParticleSystem* effect = FillEffect.get()) effect->Play();
    Filled = true;
    ProgressStart = false;
    gameObject().SetActive(false);
}

// Unlike the revive ring, a second call restarts the countdown. It has to come before the first
// Update, because a mark without a player counts as one whose caster is gone.
void FillWarning::StartFillByTime(float time, Player& player) {
    _player = &player;
    Countdown.FillTime = Countdown._currentFillTime = time;
    Filled = false;
}

bool FillWarning::CasterCannotCast() const {
    const Player* caster = _player.get();
    // A caster whose object is gone can no more cast than a dead one.
    if (!caster) return true;
    const Stats* stats = caster->Stats.get();
    // A caster without stats is taken as able to cast, so the ring goes on.
    return stats && (stats->IsDead || stats->Stunned || stats->Feared);
}

void FillWarning::Update() {
    if (Filled) return;
    if (CasterCannotCast()) {
        Filled = true;
        engine::Runtime::Get().Destroy(&gameObject());
    }
    if (!Countdown.Step(ProgressBar.get())) return;
    if (!FillEffect.empty())
        if (engine::GameObject* effect = engine::Templates::Instantiate(FillEffect)) {
            // The effect keeps the rotation its template gave it and takes only the ring's
            // position.
            const engine::Quaternion turn = effect->transform().Rotation();
            effect->transform().SetPositionAndRotation(transform().Position(), turn);
            if (auto* burst = effect->GetComponentInChildren<engine::gfx::ParticleSystem>()) burst->Play();
        }
    Filled = true;
    // The full ring stays in view for a tenth of a second, and Filled keeps Update idle until the
    // object goes.
    engine::Runtime::Get().Destroy(&gameObject(), kGoneAfter);
}

namespace battle {
namespace {

// The canvas is sized at 100 units per unit of radius, so a radius of 2 gives a square of 400 by
// 400.
engine::ui::ProgressBar& GroundRing(engine::GameObject& holder, float radius, const engine::ui::Color& color) {
    namespace ui = engine::ui;
    auto& canvas = holder.AddComponent<ui::Canvas>();
    canvas.Mode = ui::RenderMode::WorldSpace;
    ui::RectOf(holder).SizeDelta = {radius * 200.f, radius * 200.f};
    ui::ProgressBar& bar = ui::CreateProgressBar(holder, "Ring");
    ui::RectOf(bar.gameObject()).Stretch();
    bar.Style = ui::ProgressStyle::Ring;
    bar.RingThickness = 0.16f;
    bar.color = color;
    bar.BackgroundColor = {0.1f, 0.08f, 0.08f, 0.45f};
    bar.SetValue(0.f);
    return bar;
}

struct MarkShape {
    const char* name;
    float radius;
};
constexpr MarkShape kMarks[] = {
    {"mark/circle-small", 1.2f}, {"mark/circle-medium", 2.f}, {"mark/circle-large", 3.f},
    {"mark/charge", 1.5f},       {"mark/line", 1.5f},         {"mark/warp", 1.5f},
};

}  // namespace

void RegisterAnticipationMarks() {
    engine::Templates::Register("mark/landed", [](engine::GameObject& g) {
        auto& burst = g.AddComponent<engine::gfx::ParticleSystem>();
        burst.Settings.Bursts = {{0.f, 24}};
        burst.Settings.StartColor = engine::palette::Amber;
        // Nothing keeps a pointer to this burst, so it removes itself when it is finished.
        burst.Settings.WhenFinished = engine::gfx::StopAction::Destroy;
    });
    for (const MarkShape& shape : kMarks) {
        const float radius = shape.radius;
        // The radius is captured by value because the function runs when a mark is made, long
        // after this loop has ended.
        engine::Templates::Register(shape.name, [radius](engine::GameObject& g) {
            auto& ring = g.AddComponent<FillWarning>();
            ring.ProgressBar = &GroundRing(g, radius, {0.95f, 0.35f, 0.2f, 0.9f});
            ring.FillEffect = "mark/landed";
        });
    }
}

SimpleFillWarning& AddReviveRing(engine::GameObject& fighter) {
    engine::GameObject& holder = engine::Runtime::Get().CreateObject("ReviveWarning", &fighter);
    holder.transform().SetLocalPosition({0.f, 1.f, 0.f});
    auto& ring = holder.AddComponent<SimpleFillWarning>();
    ring.ProgressBar = &GroundRing(holder, 0.6f, {0.45f, 0.85f, 1.f, 0.95f});
    // Being inactive also keeps Update from stepping a countdown that was not started.
    holder.SetActive(false);
    return ring;
}

}  // namespace battle
