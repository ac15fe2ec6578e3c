// The casts from the caster: at its current target, summons, self-buffs, party skills and the
// repeated forms. Each runs on the server from the frame steps of SkillController.cpp; a
// sequence holds its own share of the skill, so a record built again meanwhile changes nothing.

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/EnemyCounter.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/SkillController.h"
#include "game/battle/Stats.h"
#include "game/battle/skills/SkillObjects.h"
#include "game/net/PlayerController.h"
#include "game/net/referee/GameManager.h"

// A summon is the target cast without the facing; its summoning object stays on the server.
engine::Routine SkillController::LaunchTheSkill(std::uint16_t i, bool summon) {
    // The reference below points into this share, so the local must live as long as the routine,
    // across both waits.
    const std::shared_ptr<const Skill> shared = HeldSkill(i);
    const Skill& skill = *shared;
    CastState();
    OneShotAnimation(i);
    if (!summon) FaceTarget();
    CheckAndApplyImmunity(skill);
    StartDashIfAny(i, skill);
    co_await engine::WaitForSeconds(LaunchWait(skill));
    // Stats may have changed during the wait. A cast broken here puts nothing down and costs no
    // cooldown.
    if (Interrupted(true, true)) {
        ReturnToLastState();
        co_return;
    }
    SkillObjectLaunch launch = LaunchOf(skill);
    // This only switches the flag on; for other casts LaunchOf has already copied the skill's own
    // setting.
    if (summon) launch.KeepOnServer = true;
    Put(launch, skill);
    CasterChange(skill);
    CoolDownStep(i, skill);
    co_await engine::WaitForSeconds(skill.RecuperationTime);
    ReturnToLastState();
}

engine::Routine SkillController::LaunchSelfBuffSkill(std::uint16_t i) {
    const std::shared_ptr<const Skill> shared = HeldSkill(i);
    const Skill& skill = *shared;
    CastState();
    HeldAnimation(i, true);
    CheckAndApplyImmunity(skill);
    StartDashIfAny(i, skill);
    co_await engine::WaitForSeconds(LaunchWait(skill));
    // Polymorph does not break a self-buff, while fear, stun and death do. The cooldown is charged
    // inside this block, so a broken cast is free.
    if (!Interrupted(true, false)) {
        // The call carries whole seconds in 16 bits: 4.7 is sent as 4. Clamping comes before the
        // cast because converting a float outside the range of the integer type is undefined.
        const float whole = std::trunc(skill.BuffDeBuffTimeCaster);
        RpcActivateSkillsByTime(i, static_cast<std::int16_t>(std::clamp(whole, -32768.f, 32767.f)));
        CheckAndApplyInvisibility(skill);
        SkillObjectLaunch launch = LaunchOf(skill);
        // The object hangs under the caster and so moves with it.
        launch.Parent = &gameObject();
        Put(launch, skill);
        CasterChange(skill);
        CoolDownStep(i, skill);
        co_await engine::WaitForSeconds(skill.RecuperationTime);
    }
    if (skill.InvisibilityTime > 0.f && Player && Player->AttackSystem) Player->AttackSystem->AttackRate = 1.8f;
    ReturnToLastState();
}

// Calls f with the stats of each fighter a party skill reaches. A monster looks through its
// match's enemy list for its own team; a hero goes from its owner to the referee and through the
// parties of that team's players. When a link in either chain is missing, f is not called and the
// cast goes on without receivers.
template <class F>
void SkillController::EachPartyReceiver(F&& f) const {
    const ::Stats* caster = Own();
    if (!caster || !Player) return;
    const std::uint16_t team = caster->HeroTeam;
    if (caster->IsEnemyIa) {
        // A summon in an arena match has no referee: it finds no receivers.
        const EnemyCounter* referee = Player->GameManager.get();
        const auto* enemies = referee ? referee->Enemies() : nullptr;
        if (!enemies) return;
        for (const engine::Ptr<::Player>& enemy : *enemies)
            if (::Stats* s = enemy ? enemy->Stats.get() : nullptr; s && s->HeroTeam == team) f(*s);
        return;
    }
    const ::PlayerController* owner = Player->PlayerController.get();
    const ::GameManager* referee = owner ? owner->GameManager.get() : nullptr;
    if (!referee) return;
    for (const engine::Ptr<::PlayerController>& side : referee->Players) {
        // The test is by team and not by owner, so allied players' heroes receive the skill along
        // with the caster's own party.
        if (!side || side->PlayerTeam != team || !side->PlayerParty) continue;
        for (const engine::Ptr<::Player>& hero : side->PlayerParty->HeroesPlayerComponent)
            if (::Stats* s = hero ? hero->Stats.get() : nullptr; s && !s->IsDead) f(*s);
    }
}

engine::Routine SkillController::LaunchOnAllPartySkill(std::uint16_t i) {
    const std::shared_ptr<const Skill> shared = HeldSkill(i);
    const Skill& skill = *shared;
    CastState();
    HeldAnimation(i, true);
    CheckAndApplyImmunity(skill);
    co_await engine::WaitForSeconds(LaunchWait(skill));
    if (!Interrupted(true, true)) {
        // Own() cannot be null here, since Interrupted reports true for a hero without stats.
        // Reading the value once gives every receiver the same strength.
        const float magic = Own()->AttackMagic;
        EachPartyReceiver([&](::Stats& receiver) { receiver.SelfLaunchPartySkill(0.f, magic, skill); });
        CasterChange(skill);
        co_await engine::WaitForSeconds(skill.RecuperationTime);
    }
    // Standing outside the block, the cooldown is charged even when the cast was broken, and after
    // a full cast it starts once the recuperation is over.
    CoolDownStep(i, skill);
    HeldAnimation(i, false);
    ReturnToLastState();
}

// One loop serves three kinds: Hit plays a one-shot animation, the other two hold theirs until the
// loop ends, and Summons neither faces the target nor yields to fear.
engine::Routine SkillController::RepeatedCast(std::uint16_t i, Repeated kind) {
    const std::shared_ptr<const Skill> shared = HeldSkill(i);
    const Skill& skill = *shared;
    const bool fear = kind != Repeated::Summons;
    CastState();
    if (kind == Repeated::Hit) OneShotAnimation(i);
    else HeldAnimation(i, true);
    CheckAndApplyImmunity(skill);
    StartDashIfAny(i, skill);
    // With 3 repetitions, a launch wait of 0.5 and a LaunchTime2 of 0.2, objects appear at 0.5,
    // 1.2 and 1.9 seconds. A count of zero launches nothing but still costs the cooldown.
    for (int k = 0; k < skill.LaunchMultipleTimesValue; ++k) {
        // The hero turns again before each launch because the target may have moved since the last
        // one.
        if (kind != Repeated::Summons) FaceTarget();
        // A stun, fear or polymorph that landed skips every later repetition: the flag stays
        // set until the next cast.
        if (Interrupted(fear, false)) continue;
        co_await engine::WaitForSeconds(LaunchWait(skill));
        // The second check catches what happened during the launch wait.
        if (Interrupted(fear, false)) continue;
        SkillObjectLaunch launch = LaunchOf(skill);
        if (kind == Repeated::Summons) launch.KeepOnServer = true;
        Put(launch, skill);
        CasterChange(skill);
        co_await engine::WaitForSeconds(skill.LaunchTime2);
    }
    if (kind != Repeated::Hit) HeldAnimation(i, false);
    // The cooldown is charged once for the whole series, broken or not, and already runs during
    // the recuperation.
    CoolDownStep(i, skill);
    co_await engine::WaitForSeconds(skill.RecuperationTime);
    ReturnToLastState();
}
