/*
 * Carries animation orders from the server to the animators. A plain operation calls its Rpc
 * method, which offers the call to SendClientRpc first: on true it ends there, otherwise the rest
 * of the method applies the change locally. Running also has a second path, a synchronised flag
 * whose hook sets the same parameter. Running goes to PolymorphAnimator, while the other
 * parameters go to PlayerAnimator. Hiding the body works on the hero's body and weapon objects
 * instead.
 */
#include "game/battle/HeroAnimations.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/MeshRenderer.h"
#include "game/battle/HeroPresentation.h"
#include "game/battle/Player.h"
#include "game/battle/UiHeroController.h"

namespace {

// The fixed parameter names, hashed once.
struct Ids {
    int Running = engine::anim::Animator::StringToHash("Running");
    int Attack = engine::anim::Animator::StringToHash("Attack");
    int Dead = engine::anim::Animator::StringToHash("Dead");
    int AttackCount = engine::anim::Animator::StringToHash("AttackCount");
    int LifePer = engine::anim::Animator::StringToHash("LifePer");
    int Stun = engine::anim::Animator::StringToHash("Stun");
    int LaunchItem = engine::anim::Animator::StringToHash("LaunchItem");
};
// Hashed on the first call and shared by every hero after that.
const Ids& Id() {
    static const Ids ids;
    return ids;
}

// Skill names depend on the index, so they are built per call instead of hashed above: index 3
// gives "Skill_3".
std::string SkillTrigger(std::uint16_t skillIndex) { return "Skill_" + std::to_string(skillIndex); }

}  // namespace

// Pairs each client call with its name; the methods below pass the same member pointers to
// SendClientRpc.
void HeroAnimations::RegisterCalls(engine::CallTable<HeroAnimations>& t) {
    t.ClientRpc("RpcAttackAnimation", &HeroAnimations::RpcAttackAnimation);
    t.ClientRpc("RpcSetRunningAnimation", &HeroAnimations::RpcSetRunningAnimation);
    t.ClientRpc("RpcKillPlayer", &HeroAnimations::RpcKillPlayer);
    t.ClientRpc("RpcRevivePlayer", &HeroAnimations::RpcRevivePlayer);
    t.ClientRpc("RpcLaunchSkillAnimation", &HeroAnimations::RpcLaunchSkillAnimation);
    t.ClientRpc("RpcLaunchSkillAnimationBool", &HeroAnimations::RpcLaunchSkillAnimationBool);
    t.ClientRpc("RpcLaunchItemAnimation", &HeroAnimations::RpcLaunchItemAnimation);
    t.ClientRpc("RpcSetBodyVisibility", &HeroAnimations::RpcSetBodyVisibility);
}

void HeroAnimations::Awake() {
    if (!Player) Player = gameObject().GetComponent<::Player>();
    ::Player::LinkSibling(*this, &::Player::HeroAnimations);
}

void HeroAnimations::AttackAnimation(int attackCount) { RpcAttackAnimation(attackCount); }
void HeroAnimations::KillPlayerAnimation() { RpcKillPlayer(); }
void HeroAnimations::RevivePlayerAnimation() { RpcRevivePlayer(); }
void HeroAnimations::LaunchSkillAnimation(std::uint16_t skillIndex) { RpcLaunchSkillAnimation(skillIndex); }
void HeroAnimations::LaunchSkillAnimationBool(std::uint16_t skillIndex, bool active) {
    RpcLaunchSkillAnimationBool(skillIndex, active);
}
void HeroAnimations::LaunchItemAnimation() { RpcLaunchItemAnimation(); }
void HeroAnimations::SetBodyVisibility(std::uint16_t skillIndex, bool active) {
    RpcSetBodyVisibility(skillIndex, active);
}

void HeroAnimations::SetRunningAnimation(bool running) {
    // Compared with the local copy, so callers may repeat the same state without writing the
    // synchronised flag again.
    if (running == _running) return;
    _running = running;
    RunningState = running;
}

void HeroAnimations::RunningAnimation(bool, bool newValue) {
    if (auto* a = PolymorphAnimator.get()) a->SetBool(Id().Running, newValue);
}

void HeroAnimations::SetInjuryAnimationState(float value) {
    if (auto* a = PlayerAnimator.get()) a->SetFloat(Id().LifePer, value);
}

void HeroAnimations::SetStunAnimation(bool stun) {
    if (auto* a = PlayerAnimator.get()) a->SetBool(Id().Stun, stun);
}

OtherEffects* HeroAnimations::BodyEffects() const {
    // Looked up on each call, so a body that is built later is found without any cached pointer to
    // refresh.
    engine::GameObject* root = battle::BodyRootOf(gameObject());
    return root ? root->GetComponentInChildren<OtherEffects>(true) : nullptr;
}

bool HeroAnimations::ShowBody(bool shown) {
    // Only a missing body counts as failure; a missing weapon is skipped in the loop, since a hero
    // may carry one weapon or none.
    if (!Player || !Player->HeroBody) return false;
    for (engine::GameObject* part : {Player->HeroBody.get(), Player->HeroWeapon.get(), Player->HeroWeapon2.get()})
        if (part) part->SetActive(shown);
    return true;
}

namespace {
engine::gfx::MeshRenderer* FirstChildRenderer(engine::GameObject* part) {
    if (!part || part->Children().empty()) return nullptr;
    return part->Children().front()->GetComponent<engine::gfx::MeshRenderer>();
}
}  // namespace

// Here active means invisible, the opposite of the flag in RpcSetBodyVisibility, so it is negated
// for ShowBody and passed unchanged to HideUiComponents.
void HeroAnimations::SetInvisibility(bool active) {
    if (!Player || !Player->HeroBody) return;
    if (!HasAuthority()) {
        ShowBody(!active);
        if (auto* ui = gameObject().GetComponent<UiHeroController>()) ui->HideUiComponents(active);
        return;
    }
    // The renderers are looked up when first needed and kept. A pointer that is still null, for
    // instance because the weapon was not there yet, is tried again on the next call.
    if (!_bodyRender) _bodyRender = FirstChildRenderer(Player->HeroBody.get());
    if (!_weaponRender) _weaponRender = FirstChildRenderer(Player->HeroWeapon.get());
    const engine::Color tint = active ? engine::palette::Black : OriginalColor;
    if (auto* r = _bodyRender.get()) r->Material().BaseColor = tint;
    if (auto* r = _weaponRender.get()) r->Material().BaseColor = tint;
}

void HeroAnimations::RpcAttackAnimation(std::int32_t attackCount) {
    if (SendClientRpc(&HeroAnimations::RpcAttackAnimation, attackCount)) return;
    auto* a = PlayerAnimator.get();
    if (!a) return;
    a->SetTrigger(Id().Attack);
    a->SetInteger(Id().AttackCount, attackCount);
}

// Sets the parameter directly and leaves _running and RunningState as they are, so
// SetRunningAnimation still compares with the last state it stored itself.
void HeroAnimations::RpcSetRunningAnimation(bool running) {
    if (SendClientRpc(&HeroAnimations::RpcSetRunningAnimation, running)) return;
    if (auto* a = PolymorphAnimator.get()) a->SetBool(Id().Running, running);
}

void HeroAnimations::RpcKillPlayer() {
    if (SendClientRpc(&HeroAnimations::RpcKillPlayer)) return;
    // A lasting flag, not a trigger: it stays set until RpcRevivePlayer clears the same parameter.
    if (auto* a = PlayerAnimator.get()) a->SetBool(Id().Dead, true);
}

void HeroAnimations::RpcRevivePlayer() {
    if (SendClientRpc(&HeroAnimations::RpcRevivePlayer)) return;
    if (auto* a = PlayerAnimator.get()) a->SetBool(Id().Dead, false);
}

void HeroAnimations::RpcLaunchSkillAnimation(std::uint16_t skillIndex) {
    if (SendClientRpc(&HeroAnimations::RpcLaunchSkillAnimation, skillIndex)) return;
    if (auto* a = PlayerAnimator.get()) a->SetTrigger(SkillTrigger(skillIndex));
}

void HeroAnimations::RpcLaunchSkillAnimationBool(std::uint16_t skillIndex, bool active) {
    if (SendClientRpc(&HeroAnimations::RpcLaunchSkillAnimationBool, skillIndex, active)) return;
    auto* a = PlayerAnimator.get();
    if (!a) return;
    const std::string trigger = SkillTrigger(skillIndex);
    // Starting skill 2 fires "Skill_2" and sets "Skill_2_bool"; ending it only clears the bool,
    // because firing the trigger again would restart the skill. The effect is told of both, but
    // only when there is an animator, since the method has returned otherwise.
    if (active) a->SetTrigger(trigger);
    a->SetBool(trigger + "_bool", active);
    if (OtherEffects* effects = BodyEffects()) effects->ActivateEffect(skillIndex, active);
}

void HeroAnimations::RpcLaunchItemAnimation() {
    if (SendClientRpc(&HeroAnimations::RpcLaunchItemAnimation)) return;
    if (auto* a = PlayerAnimator.get()) a->SetTrigger(Id().LaunchItem);
}

void HeroAnimations::RpcSetBodyVisibility(std::uint16_t skillIndex, bool active) {
    if (SendClientRpc(&HeroAnimations::RpcSetBodyVisibility, skillIndex, active)) return;
    // Without a body the overhead display and the effects are left untouched too.
    if (!ShowBody(active)) return;
    if (auto* ui = gameObject().GetComponent<UiHeroController>()) ui->HideUiComponents(!active);
    // Hiding ends here; the skill's effect is activated only when the body reappears, after
    // ShowBody has switched it back on.
    if (!active) return;
    if (OtherEffects* effects = BodyEffects()) effects->ActivateEffect(skillIndex, true);
}
