#pragma once
// The owner's line from its hero to the hero's attack target, with a mark on the ground under
// the target: shown only while a living hero has a living, visible target. Another player's
// hero drops it.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine::gfx {
class LineRenderer;
}
class Player;

class ShowHeroDestination : public engine::Component {
public:
    // Not driven: no movement line is drawn.
    engine::Ptr<engine::gfx::LineRenderer> LineRendererComponentMovement;
    engine::Ptr<engine::gfx::LineRenderer> LineRendererComponentTarget;
    engine::Ptr<engine::GameObject> MovementMark;
    engine::Ptr<engine::GameObject> TargetMark;
    engine::Ptr<::Player> Player;
    engine::Vector3 _endPosition{0.f, 0.f, 0.f};

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    void SetLineRenderStartPosition(const engine::Vector3& position);
    void UpdateTargetPosition(const engine::Vector3& position);
    // The tap orders and the casts call these; they change nothing.
    void SetLineRenderEndPosition(const engine::Vector3&) {}
    void HideMovementLine() {}

private:
    void ShowTarget(bool shown);
    void Build();
};
