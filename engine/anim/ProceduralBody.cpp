/*
 * Computes a pose for each body from its animator's state and writes it to the bones. A hook set
 * up when a body is first enabled calls PoseAll once a frame, and Pose then picks the motion
 * through PoseOf, blends it with the previous state's and adds any flinch. The motion functions
 * are pure: they turn a play share or a steady clock into offsets from the rest pose. Since the
 * bones are set from rest each time, nothing accumulates between frames.
 */
#include "engine/anim/ProceduralBody.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine::anim {
namespace {

constexpr float kTau = 6.28318530718f;
// Pose uses one index for Turn, Bones and the rest arrays, so these numbers must match the rig's
// bone order.
constexpr std::size_t kHips = 0, kSpine = 1, kHead = 2, kArmL = 3, kArmR = 4, kLegL = 5, kLegR = 6;

void EnsureHook() {
    // Each body that is enabled comes through here; the flag keeps a second hook from posing
    // everything twice a frame and running flinches down at double speed.
    static bool added = false;
    if (added) return;
    added = true;
    // After the animators (order 0) have taken this frame's transitions.
    Runtime::Get().AddHook(FramePhase::AfterUpdate, [] { ProceduralBody::PoseAll(Time::DeltaTime()); }, 10);
}

// A curve through (time, value) keys, eased between them.
float Keys(float n, std::initializer_list<std::pair<float, float>> keys) {
    // Needs at least one key, with times ascending. Before the first key and after the last, the
    // end values hold.
    const std::pair<float, float>* prev = keys.begin();
    if (n <= prev->first) return prev->second;
    for (const auto& k : keys) {
        if (n <= k.first) {
            float span = k.first - prev->first;
            float t = span > 0.f ? (n - prev->first) / span : 1.f;
            // Smoothstep makes the speed zero at each key. For keys (0, -10) and (0.3, -165), n =
            // 0.075 gives t = 0.25, eased to 0.156, so the result is about -34 rather than the
            // linear -49.
            t = t * t * (3.f - 2.f * t);
            return prev->second + (k.second - prev->second) * t;
        }
        prev = &k;
    }
    return prev->second;
}

// Adds to the turns already in the pose. The spread has opposite signs so that the arms mirror
// each other.
void Arms(BodyPose& p, float forward, float spread) {
    p.Turn[kArmL] += Vector3(forward, 0.f, -spread);
    p.Turn[kArmR] += Vector3(forward, 0.f, spread);
}

BodyPose Idle(float clock, float wounded) {
    BodyPose p;
    // 0.4 cycles a second is one breath every 2.5 s. It follows the clock, not the state's time,
    // so entering Idle does not restart the breath.
    float b = std::sin(clock * kTau * 0.4f);
    p.Turn[kSpine].x = 2.f + b * 1.5f + wounded * 16.f;
    p.Turn[kHead].x = -1.f + b + wounded * 12.f;
    Arms(p, -5.f + wounded * 6.f, 3.f + b * 2.f - wounded * 2.f);
    p.Turn[kLegL].x = -wounded * 8.f;
    p.Turn[kLegR].x = wounded * 4.f;
    p.HipsOffset.y = b * 0.008f - wounded * 0.04f;
    return p;
}

BodyPose Run(float n) {
    BodyPose p;
    float s = std::sin(n * kTau);
    p.Turn[kLegL].x = -38.f * s;
    p.Turn[kLegR].x = 38.f * s;
    // Each arm swings against the leg on its own side.
    p.Turn[kArmL] = Vector3(32.f * s, 0.f, -8.f);
    p.Turn[kArmR] = Vector3(-32.f * s, 0.f, 8.f);
    p.Turn[kSpine] = Vector3(12.f, 7.f * s, 0.f);
    p.Turn[kHips].y = -6.f * s;
    p.Turn[kHead].x = -6.f;
    // The absolute value gives two rises per cycle, one for each step, between -0.02 and 0.03.
    p.HipsOffset.y = 0.05f * std::abs(std::sin(n * kTau)) - 0.02f;
    return p;
}

BodyPose Attack(float n, int variant) {
    BodyPose p;
    if (variant % 2 == 0) {  // an overhead blow
        // The wind-up peaks at 0.3 and the blow comes through by 0.45. In a 0.7 s state that is
        // 0.21 s and 0.315 s, which matters when timing events to the swing.
        p.Turn[kArmR].x = Keys(n, {{0.f, -10.f}, {0.3f, -165.f}, {0.45f, 30.f}, {0.7f, 10.f}, {1.f, -5.f}});
        p.Turn[kArmL].x = Keys(n, {{0.f, -5.f}, {0.3f, -30.f}, {0.45f, 10.f}, {1.f, -5.f}});
        p.Turn[kSpine].x = Keys(n, {{0.f, 2.f}, {0.3f, -10.f}, {0.45f, 18.f}, {0.7f, 8.f}, {1.f, 2.f}});
        p.Turn[kSpine].y = Keys(n, {{0.f, 0.f}, {0.3f, -20.f}, {0.45f, 15.f}, {1.f, 0.f}});
    } else {  // a sweep from the right across the body
        p.Turn[kArmR].x = Keys(n, {{0.f, -10.f}, {0.25f, -85.f}, {0.7f, -80.f}, {1.f, -5.f}});
        p.Turn[kArmR].y = Keys(n, {{0.f, 0.f}, {0.3f, 70.f}, {0.45f, -60.f}, {0.7f, -40.f}, {1.f, 0.f}});
        p.Turn[kArmL].x = -15.f;
        p.Turn[kSpine].y = Keys(n, {{0.f, 0.f}, {0.3f, 25.f}, {0.45f, -30.f}, {1.f, 0.f}});
        p.Turn[kSpine].x = 6.f;
    }
    p.Turn[kLegL].x = Keys(n, {{0.f, 0.f}, {0.3f, -15.f}, {0.45f, -25.f}, {1.f, 0.f}});
    p.Turn[kLegR].x = Keys(n, {{0.f, 0.f}, {0.45f, 15.f}, {1.f, 0.f}});
    p.HipsOffset.y = Keys(n, {{0.f, 0.f}, {0.45f, -0.06f}, {1.f, 0.f}});
    return p;
}

// Here raise is the strength of the gesture, 0 to 1. Cast moves it up and down over the state,
// while Channel holds it at 1.
BodyPose Cast(float raise, int variant, float clock) {
    BodyPose p;
    float tremble = std::sin(clock * 40.f) * 2.f * raise;
    if (variant % 2 == 0) {  // both hands to the sky
        Arms(p, -5.f - 110.f * raise + tremble, 3.f + 22.f * raise);
        p.Turn[kSpine].x = -8.f * raise;
        p.Turn[kHead].x = -12.f * raise;
        p.HipsOffset.y = 0.03f * raise;
    } else {  // one hand thrust forward
        p.Turn[kArmR] = Vector3(-5.f - 95.f * raise + tremble, 0.f, 3.f);
        p.Turn[kArmL] = Vector3(-5.f + 15.f * raise, 0.f, -3.f - 10.f * raise);
        p.Turn[kSpine].y = -15.f * raise;
        p.Turn[kLegL].x = -12.f * raise;
        p.Turn[kLegR].x = 10.f * raise;
    }
    return p;
}

BodyPose Throw(float n) {
    BodyPose p;
    p.Turn[kArmR].x = Keys(n, {{0.f, -5.f}, {0.35f, -170.f}, {0.55f, -60.f}, {0.8f, -20.f}, {1.f, -5.f}});
    p.Turn[kArmL].x = Keys(n, {{0.f, -5.f}, {0.35f, -45.f}, {0.55f, 10.f}, {1.f, -5.f}});
    p.Turn[kSpine].y = Keys(n, {{0.f, 0.f}, {0.35f, -25.f}, {0.55f, 20.f}, {1.f, 0.f}});
    p.Turn[kSpine].x = Keys(n, {{0.f, 2.f}, {0.35f, -12.f}, {0.55f, 15.f}, {1.f, 2.f}});
    p.Turn[kLegL].x = Keys(n, {{0.f, 0.f}, {0.55f, -20.f}, {1.f, 0.f}});
    return p;
}

BodyPose Hit(float n) {
    BodyPose p;
    // Zero at both ends, so the recoil can be laid over another pose without a jump when it starts
    // or finishes.
    float k = Keys(n, {{0.f, 0.f}, {0.2f, 1.f}, {1.f, 0.f}});
    p.Turn[kSpine].x = -18.f * k;
    p.Turn[kHead].x = -15.f * k;
    Arms(p, -20.f * k, 20.f * k);
    p.HipsOffset.z = -0.05f * k;
    return p;
}

BodyPose Stun(float clock) {
    BodyPose p;
    p.Turn[kHead] = Vector3(12.f + 4.f * std::cos(clock * 5.f), 0.f, 12.f * std::sin(clock * 5.f));
    p.Turn[kSpine] = Vector3(10.f, 0.f, 5.f * std::sin(clock * 2.5f));
    Arms(p, 6.f, 1.f);
    p.Turn[kLegL].x = -6.f;
    p.Turn[kLegR].x = 6.f;
    p.HipsOffset.y = -0.03f;
    return p;
}

BodyPose Die(float n) {
    BodyPose p;
    // Squaring makes the fall speed up: halfway through, the hips have turned only 22 of the 88
    // degrees.
    float f = n * n;
    // Falls on its back: the hips turn back and drop until the trunk lies on the ground.
    p.Turn[kHips].x = -88.f * f;
    p.HipsOffset.y = -0.62f * f;
    p.Turn[kLegL].x = 10.f * f;
    p.Turn[kLegR].x = 4.f * f;
    Arms(p, -30.f * f, 70.f * f);
    p.Turn[kHead].x = -15.f * f;
    p.Turn[kSpine].x = -5.f * f;
    return p;
}

}  // namespace

BodyPose BodyPose::Blend(const BodyPose& a, const BodyPose& b, float t) {
    BodyPose out;
    // Plain linear mixing of degrees, with no wrap at 360: going from 0 to 350 turns the long way
    // round.
    for (std::size_t i = 0; i < out.Turn.size(); ++i) out.Turn[i] = a.Turn[i] + (b.Turn[i] - a.Turn[i]) * t;
    out.HipsOffset = a.HipsOffset + (b.HipsOffset - a.HipsOffset) * t;
    return out;
}

BodyPose PoseOf(BodyMotion motion, int variant, float seconds, float duration, float clock, float wounded) {
    // A state without duration counts as finished, which also avoids dividing by zero.
    const float n = duration > 0.f ? seconds / duration : 1.f;
    // One-shot motions hold their last pose once time passes the duration, so a fallen body stays
    // down.
    const float once = std::clamp(n, 0.f, 1.f);
    switch (motion) {
        case BodyMotion::Idle: return Idle(clock, wounded);
        // Wraps instead of clamping: 1.25 plays as 0.25.
        case BodyMotion::Run: return Run(n - std::floor(n));
        case BodyMotion::Attack: return Attack(once, variant);
        // The hands are fully raised from a quarter to three quarters of the cast. A hero skill
        // that goes over to its channel at half therefore meets Channel's raise of 1 with no dip.
        case BodyMotion::Cast: return Cast(Keys(once, {{0.f, 0.f}, {0.25f, 1.f}, {0.75f, 1.f}, {1.f, 0.f}}), variant, clock);
        case BodyMotion::Channel: return Cast(1.f, variant, clock);
        case BodyMotion::Throw: return Throw(once);
        case BodyMotion::Hit: return Hit(once);
        case BodyMotion::Stun: return Stun(clock);
        case BodyMotion::Die: return Die(once);
    }
    return {};
}

void ProceduralBody::OnEnable() {
    Registered::OnEnable();
    EnsureHook();
}

void ProceduralBody::PoseAll(float dt) {
    const auto& items = gfx::Registry<ProceduralBody>::Items();
    // Walks a copy, so bodies joining or leaving the registry during the loop cannot invalidate
    // the iteration.
    std::vector<Ptr<ProceduralBody>> live(items.begin(), items.end());
    for (auto& b : live)
        if (b && b->IsActiveAndEnabled()) b->Pose(dt);
}

void ProceduralBody::Pose(float dt) {
    // Looked up on first need, so the order in which the components were added does not matter; a
    // missing one is sought again on the next call.
    if (!rig_) rig_ = gameObject().GetComponent<gfx::BodyRig>();
    if (!animator_) animator_ = gameObject().GetComponent<Animator>();
    gfx::BodyRig* rig = rig_.get();
    if (!rig) return;
    const float clock = Time::TimeSinceStart();
    Animator* a = animator_.get();
    // HasParameter comes first because reading a parameter the controller lacks would log a
    // warning. The value is doubled and clamped: 0.2 gives 0.4, and 0.5 or more bends the body
    // fully.
    float wounded = a && a->HasParameter("LifePer") ? std::clamp(a->GetFloat("LifePer") * 2.f, 0.f, 1.f) : 0.f;

    // Stays in use when there is no animator or it has no current state.
    BodyPose pose = Idle(clock, wounded);
    if (const StateDef* s = a ? a->CurrentState() : nullptr) {
        pose = PoseOf(s->Motion, s->Variant, a->StateTime(), s->Duration, clock, wounded);
        if (const StateDef* before = a->PreviousState()) {
            BodyPose from = PoseOf(before->Motion, before->Variant, a->PreviousStateTime(), before->Duration, clock, wounded);
            pose = BodyPose::Blend(from, pose, a->BlendWeight());
        }
    }
    if (flinch_ > 0.f) {
        // flinch_ counts down from flinchLength_, so the share runs from 0 to 1. With 0.25 s in
        // total and 0.2 s left it is 0.2, the peak of the recoil. A positive flinch_ implies a
        // positive length, so the division is sound.
        BodyPose hit = Hit(1.f - flinch_ / flinchLength_);
        for (std::size_t i = 0; i < pose.Turn.size(); ++i) pose.Turn[i] += hit.Turn[i];
        pose.HipsOffset += hit.HipsOffset;
        flinch_ -= dt;
    }

    for (std::size_t i = 0; i < pose.Turn.size(); ++i) {
        GameObject* bone = rig->Bones[i].get();
        if (!bone) continue;
        bone->transform().SetLocalRotation(rig->RestRotations[i] * EulerDegrees(pose.Turn[i]));
        // Only the hips are moved; other bones just turn.
        if (i == kHips) bone->transform().SetLocalPosition(rig->RestPositions[i] + pose.HipsOffset);
    }
    // Comes after the loop so that the mounts are placed against this frame's bones.
    rig->PlaceMounts();
}

}  // namespace engine::anim
