#pragma once
// Turns the server's decisions about a hero into animator parameters on every client: attack,
// death, revive, skill and potion animations as client calls, and the running state as one
// synchronised flag. Every animator step is skipped while the body's animator is not set.

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/SyncVar.h"

#include "engine/gfx/Color.h"

namespace engine::anim {
class Animator;
}
namespace engine::gfx {
class MeshRenderer;
}
class Player;
class OtherEffects;

class HeroAnimations : public engine::NetworkBehaviour {
public:
    // --- fields, in declaration order; RunningState owns dirty bit 1 ---
    engine::Ptr<engine::anim::Animator> PlayerAnimator;
    engine::Ptr<engine::anim::Animator> PolymorphAnimator;
    engine::Ptr<::Player> Player;
    engine::SyncVar<bool> RunningState{this, &HeroAnimations::RunningAnimation};
    bool _running = false;
    engine::Ptr<engine::gfx::MeshRenderer> _bodyRender;
    engine::Ptr<engine::gfx::MeshRenderer> _weaponRender;
    engine::Color OriginalColor = engine::palette::White;

    void Awake() override;

    // --- server operations that send the client call of the same meaning ---
    void AttackAnimation(int attackCount);
    void KillPlayerAnimation();
    void RevivePlayerAnimation();
    void LaunchSkillAnimation(std::uint16_t skillIndex);
    void LaunchSkillAnimationBool(std::uint16_t skillIndex, bool active);
    void LaunchItemAnimation();
    void SetBodyVisibility(std::uint16_t skillIndex, bool active);

    // Stores a new running state and synchronises it; nothing when it is unchanged.
    void SetRunningAnimation(bool running);
    // The hook of RunningState: "Running" on the polymorph model's animator.
    void RunningAnimation(bool oldValue, bool newValue);
    void SetInjuryAnimationState(float value);
    void SetStunAnimation(bool stun);
    // On clients that do not own the hero: hides or shows the body and weapons and the
    // overhead display. The owner sees its hero dark instead: body and weapon opaque black on
    // their own material copies, OriginalColor again after.
    void SetInvisibility(bool active);

    // --- client calls ---
    void RpcAttackAnimation(std::int32_t attackCount);
    void RpcSetRunningAnimation(bool running);
    void RpcKillPlayer();
    void RpcRevivePlayer();
    void RpcLaunchSkillAnimation(std::uint16_t skillIndex);
    void RpcLaunchSkillAnimationBool(std::uint16_t skillIndex, bool active);
    void RpcLaunchItemAnimation();
    // Shows or hides the body; a hero without a body (none is built yet) is left as it is.
    void RpcSetBodyVisibility(std::uint16_t skillIndex, bool active);

    static void RegisterCalls(engine::CallTable<HeroAnimations>& t);

private:
    // The skill effects of the built body, or null.
    OtherEffects* BodyEffects() const;
    // Body and both weapons shown or hidden; false for a hero without a body.
    bool ShowBody(bool shown);
};
