#pragma once
// A hero's moving body in one call: the primitive body model, an animator playing the hero
// controller and the procedural motion that poses the bones.
//
// The hero controller has the parameters the battle code sets on a body: bools "Running",
// "Dead", "Stun", trigger "Attack" with int "AttackCount" (odd counts swing sideways), float
// "LifePer", trigger "LaunchItem", and per skill index i the trigger "Skill_i" and the bool
// "Skill_i_bool" (held true, the cast goes on). Its states are "Idle", "Run", "Attack",
// "Attack2", "Skill_i", "Channel_i", "LaunchItem", "Stun" and "Dead"; events are added to them
// by name (controller->State("Attack")->AddEvent(0.35f, "StartParticleSystem", 0)).

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/ProceduralBody.h"
#include "engine/gfx/BodyModel.h"

namespace engine::anim {

std::shared_ptr<AnimatorController> MakeHeroController(int skillCount = 8);

struct HeroBody {
    gfx::BodyRig* Rig = nullptr;
    anim::Animator* Animator = nullptr;
    ProceduralBody* Motion = nullptr;
};

// Everything sits on `root`, which becomes the body model's root.
HeroBody BuildHeroBody(GameObject& root, const gfx::BodyStyle& style, ControllerPtr controller = nullptr);

}  // namespace engine::anim
