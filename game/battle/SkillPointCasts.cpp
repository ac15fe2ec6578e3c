// The casts at a chosen point, on the server: an area at the point, a loaded skill released from
// the caster, thrown objects flying to the point, and the hand-over to the warp and the charge;
// and a monster's cast at two points. The point reaches these sequences already snapped to the
// walkable ground (the callers refuse a point with none near it).

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/battle/SkillController.h"
#include "game/battle/Stats.h"
#include "game/battle/skills/SkillObjects.h"

// Throws once when the count is 0, otherwise that many times with a wait after each throw, the
// last included. A count of 3 with a 0.2 s wait throws at 0, 0.2 and 0.4 s and finishes at 0.6 s.
// The skill is held by reference across the waits, so the caller must await this while keeping the
// skill alive.
engine::Routine SkillController::ThrowAll(const Skill& skill, engine::Vector3 position) {
    if (skill.LaunchMultipleTimesValue == 0) {
        ThrowOne(skill, position);
        co_return;
    }
    for (int k = 0; k < skill.LaunchMultipleTimesValue; ++k) {
        ThrowOne(skill, position);
        co_await engine::WaitForSeconds(skill.LaunchTime2);
    }
}

// Builds a new launch for each throw, so every object leaves from where the launch point is at
// that moment.
void SkillController::ThrowOne(const Skill& skill, const engine::Vector3& position) {
    SkillObjectLaunch launch = LaunchOf(skill);
    launch.Position = LaunchPoint(false);
    launch.Target = position;
    Put(launch, skill);
}

void SkillController::PlaceLoaded(const Skill& skill) {
    SkillObjectLaunch launch = LaunchOf(skill);
    launch.Position = LaunchPoint(false);
    // A parented object follows the caster after release; otherwise it is placed free of the
    // caster.
    if (skill.MoveTheSkillWhitThePlayer) launch.Parent = &gameObject();
    Put(launch, skill);
}

// LaunchTime2 counts twice here: once before the first throw and again after each repeated one.
// The caster's own change comes only when all throws are done.
engine::Routine SkillController::ThrowBranch(std::uint16_t i, const Skill& skill, engine::Vector3 position) {
    HeldAnimation(i, false);
    co_await engine::WaitForSeconds(skill.LaunchTime2);
    co_await ThrowAll(skill, position);
    CasterChange(skill);
    co_await engine::WaitForSeconds(skill.RecuperationTime);
}

// Cast at one point. castPoint serves the facing, the mark, the area, the warp and the charge,
// while position is only the target of thrown objects. Polymorph does not interrupt this cast.
engine::Routine SkillController::PointCast(std::uint16_t i, engine::Vector3 castPoint, engine::Vector3 position) {
    const std::shared_ptr<const Skill> shared = HeldSkill(i);
    const Skill& skill = *shared;
    const bool marked = !skill.AnticipationMark.str().empty();
    CastState();
    FacePoint(castPoint);
    HeldAnimation(i, true);
    if (marked) RpcShowSkillAnticipationMark(i, castPoint);
    StartDashIfAny(i, skill);
    CheckAndApplyImmunity(skill);
    co_await engine::WaitForSeconds(LaunchWait(skill));
    // An interrupted cast places nothing but still goes through the end steps, so its cool-down
    // step is not skipped.
    if (Interrupted(true, false)) {
        if (marked) RpcCancelSkillAnticipationMark();
        HeldAnimation(i, false);
        ReturnToLastState();
        EndSteps(i, skill);
        co_return;
    }
    using T = Skill::SkillLaunchType;
    switch (skill.LaunchType) {
        // Returns instead of breaking, as the warp and the charge finish with their own end steps;
        // falling through would run the cool-down step and monster follow-up twice.
        case T::Warp: co_await Warp(i, castPoint); co_return;
        case T::ChargeTypeSkill: co_await Charge(i, castPoint); co_return;
        case T::LoadSkillType: {
            HeldAnimation(i, false);
            co_await engine::WaitForSeconds(skill.LaunchTime2);
            // Tested again because the second wait gives time for a stun, fear or death. The break
            // skips the release and recuperation but still reaches the shared ending.
            if (Interrupted(true, false)) break;
            PlaceLoaded(skill);
            CasterChange(skill);
            co_await engine::WaitForSeconds(skill.RecuperationTime);
            break;
        }
        case T::TrowAndExplodeSkill: co_await ThrowBranch(i, skill, position); break;
        default: {
            SkillObjectLaunch launch = LaunchOf(skill);
            launch.Position = castPoint;
            // Drops the launch point's rotation, which LaunchOf filled in, since the object
            // appears at the chosen point and not at the caster.
            launch.Rotation.reset();
            Put(launch, skill);
            CasterChange(skill);
            HeldAnimation(i, false);
            co_await engine::WaitForSeconds(skill.RecuperationTime);
            break;
        }
    }
    ReturnToLastState();
    EndSteps(i, skill);
}

// Like PointCast, but polymorph also interrupts it, and warp or charge types get no branch of
// their own: they take the area path. The caster faces the first point only, and loaded or thrown
// skills are released once, not per point.
engine::Routine SkillController::DoublePointCast(std::uint16_t i, engine::Vector3 castPoint, engine::Vector3 castPoint2,
                                                 engine::Vector3 position) {
    const std::shared_ptr<const Skill> shared = HeldSkill(i);
    const Skill& skill = *shared;
    const bool marked = !skill.AnticipationMark.str().empty();
    CastState();
    FacePoint(castPoint);
    HeldAnimation(i, true);
    if (marked) {
        RpcShowSkillAnticipationMark(i, castPoint);
        RpcShowSkillAnticipationMark(i, castPoint2);
    }
    StartDashIfAny(i, skill);
    CheckAndApplyImmunity(skill);
    co_await engine::WaitForSeconds(LaunchWait(skill));
    using T = Skill::SkillLaunchType;
    if (Interrupted(true, true)) {
        // The clients remove the second mark; the first ends by itself.
        if (marked) RpcCancelSkillAnticipationMark();
        HeldAnimation(i, false);
    } else if (skill.LaunchType == T::LoadSkillType) {
        HeldAnimation(i, false);
        co_await engine::WaitForSeconds(skill.LaunchTime2);
        PlaceLoaded(skill);
        CasterChange(skill);
        co_await engine::WaitForSeconds(skill.RecuperationTime);
    } else if (skill.LaunchType == T::TrowAndExplodeSkill) {
        co_await ThrowBranch(i, skill, position);
    } else {
        engine::Log::Info("Double skills");
        // One object per point, both placed in the same frame; the caster's change and the
        // recuperation follow once for the pair.
        for (const engine::Vector3& at : {castPoint, castPoint2}) {
            SkillObjectLaunch launch = LaunchOf(skill);
            launch.Position = at;
            launch.Rotation.reset();
            Put(launch, skill);
        }
        CasterChange(skill);
        HeldAnimation(i, false);
        co_await engine::WaitForSeconds(skill.RecuperationTime);
    }
    // Every branch ends here, the interrupted one included, so state and cool-down are handled
    // once per cast, whatever the number of objects.
    ReturnToLastState();
    EndSteps(i, skill);
}
