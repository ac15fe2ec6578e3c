/*
 * Draws a line from the local player's hero to its attack target and a ring under that target.
 * FixedUpdate drives it: it checks the owner, decides from both fighters' stats whether to show
 * the target, then moves the two ends of the line. The line and the ring are built the first time
 * a target is shown and are hidden and reused after that. A hero whose controller is not the local
 * player's loses the component at its first step.
 */
#include "game/battle/ShowHeroDestination.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/gfx/Color.h"
#include "engine/gfx/LineRenderer.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/DrawCircle.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"
#include "game/net/PlayerController.h"

namespace {
const engine::Color kTargetColor = engine::palette::Damage.WithAlpha(0.85f);
constexpr float kMarkLift = 0.06f;
}  // namespace

void ShowHeroDestination::Awake() {
    // A Player assigned beforehand is kept.
    if (!Player) Player = gameObject().GetComponent<::Player>();
}

void ShowHeroDestination::Start() { _endPosition = transform().Position(); }

void ShowHeroDestination::OnDestroy() {
    // The mark lives in the world, not under the hero.
    if (engine::GameObject* mark = TargetMark.get()) engine::Runtime::Get().Destroy(mark);
}

// Runs once, from ShowTarget. The line is a child of the hero, while the ring has no parent, so
// OnDestroy has to remove it.
void ShowHeroDestination::Build() {
    engine::Runtime& rt = engine::Runtime::Get();
    engine::GameObject& line = rt.CreateObject("TargetLine", &gameObject());
    auto& renderer = line.AddComponent<engine::gfx::LineRenderer>();
    // Both ends are given as world positions, so the hero's own movement and turning must not
    // shift them.
    renderer.UseWorldSpace = true;
    renderer.SetPositionCount(2);
    renderer.StartWidth = 0.07f;
    renderer.EndWidth = 0.07f;
    renderer.StartColor = kTargetColor.WithAlpha(0.3f);
    renderer.EndColor = kTargetColor;
    LineRendererComponentTarget = &renderer;

    engine::GameObject& mark = rt.CreateObject("TargetMark");
    auto& ring = mark.AddComponent<DrawCircle>();
    ring._axis = DrawCircle::Axis::Y;
    ring._segments = 32;
    ring.SetRadius(0.75f);
    ring.SetColor(kTargetColor);
    TargetMark = &mark;
}

void ShowHeroDestination::FixedUpdate() {
    ::Player* hero = Player.get();
    if (!hero) return;
    // A hero with no controller yet passes this test and keeps the component; the question is
    // asked again at the next step.
    if (const ::PlayerController* owner = hero->PlayerController.get(); owner && !owner->IsLocalPlayer()) {
        // OnDestroy takes care of TargetMark alone, so this mark is removed here.
        if (engine::GameObject* mark = MovementMark.get()) engine::Runtime::Get().Destroy(mark);
        engine::Runtime::Get().Destroy(this);
        return;
    }
    const Stats* self = hero->Stats.get();
    const Stats* target = hero->AttackSystem ? hero->AttackSystem->CurrentTargetStats.get() : nullptr;
    if (!target || target->IsDead || target->Invisibility || !self || self->IsDead) {
        ShowTarget(false);
    } else {
        ShowTarget(true);
        UpdateTargetPosition(target->transform().Position());
    }
    // The start follows the hero even while the line is hidden, so it is right when the line comes
    // back. Before Build has run this does nothing.
    SetLineRenderStartPosition(transform().Position());
}

void ShowHeroDestination::ShowTarget(bool shown) {
    if (shown && !LineRendererComponentTarget) Build();
    if (engine::gfx::LineRenderer* line = LineRendererComponentTarget.get()) line->SetEnabled(shown);
    // Hiding happens here, but showing is left to UpdateTargetPosition, which moves the ring
    // first, so it does not appear at the previous target's place.
    if (engine::GameObject* mark = TargetMark.get(); mark && !shown) mark->SetActive(false);
}

void ShowHeroDestination::SetLineRenderStartPosition(const engine::Vector3& position) {
    if (engine::gfx::LineRenderer* line = LineRendererComponentTarget.get()) line->SetPosition(0, position);
}

void ShowHeroDestination::UpdateTargetPosition(const engine::Vector3& position) {
    if (engine::gfx::LineRenderer* line = LineRendererComponentTarget.get()) line->SetPosition(1, position);
    if (engine::GameObject* mark = TargetMark.get()) {
        // The small lift separates the ring from the target's own height: a target at height 0
        // gets its ring at 0.06.
        mark->transform().SetPosition(position + engine::Vector3(0.f, kMarkLift, 0.f));
        mark->SetActive(true);
    }
}
