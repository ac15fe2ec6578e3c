#pragma once
// Moves the bones of a primitive body (gfx::BodyRig) as the animator on the same object plays:
// each state shows a body motion (idle breathing, running, a weapon swing, a cast, a throw, a
// flinch, a stunned wobble, a fall), blended over the animator's transitions. The float
// parameter "LifePer", when the controller has it, bends an idle body as if wounded.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/gfx/BodyModel.h"
#include "engine/gfx/Registry.h"

namespace engine::anim {

// Offsets from the rest pose: turns in degrees per bone, and a lift of the hips.
struct BodyPose {
    std::array<Vector3, gfx::kBoneCount> Turn{};
    Vector3 HipsOffset{0.f, 0.f, 0.f};

    static BodyPose Blend(const BodyPose& a, const BodyPose& b, float t);
};

// The pose of a motion `seconds` into a state of the given duration; `clock` is a steady time
// for breathing and wobbling, `wounded` 0..1.
BodyPose PoseOf(BodyMotion motion, int variant, float seconds, float duration, float clock, float wounded);

class ProceduralBody : public gfx::Registered<ProceduralBody, Component> {
public:
    void OnEnable() override;

    // A short recoil on top of whatever plays (a hit that has no state of its own).
    void Flinch(float seconds = 0.25f) { flinch_ = flinchLength_ = seconds; }
    // Poses the bones and places the mounts; every live body does it after the animators.
    void Pose(float dt);
    static void PoseAll(float dt);

private:
    Ptr<Animator> animator_;
    Ptr<gfx::BodyRig> rig_;
    float flinch_ = 0.f, flinchLength_ = 0.f;
};

}  // namespace engine::anim
