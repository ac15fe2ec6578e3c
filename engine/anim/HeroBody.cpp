/*
 * Builds the hero's state machine in code and assembles a body that plays it. MakeHeroController
 * declares the parameters first, then the states, then the transitions that refer to both by name.
 * BuildHeroBody puts the rig, the animator and the procedural motion on one object, where the
 * motion looks up the other two.
 */
#include "engine/anim/HeroBody.h"

#include "engine/core/Format.h"
#include "engine/core/Runtime.h"

namespace engine::anim {

// The result is not const, so a caller can still add events to its states before handing it over
// as a ControllerPtr.
std::shared_ptr<AnimatorController> MakeHeroController(int skillCount) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Running", ParameterType::Bool)
        .AddParameter("Dead", ParameterType::Bool)
        .AddParameter("Stun", ParameterType::Bool)
        .AddParameter("Attack", ParameterType::Trigger)
        .AddParameter("AttackCount", ParameterType::Int)
        .AddParameter("LifePer", ParameterType::Float)
        .AddParameter("LaunchItem", ParameterType::Trigger);
    for (int i = 0; i < skillCount; ++i) {
        c->AddParameter(Format("Skill_{0}", i), ParameterType::Trigger);
        c->AddParameter(Format("Skill_{0}_bool", i), ParameterType::Bool);
    }

    c->AddState("Idle", 2.5f, true).Shows(BodyMotion::Idle);
    c->AddState("Run", 0.62f, true).Shows(BodyMotion::Run);
    c->AddState("Attack", 0.7f).Shows(BodyMotion::Attack, 0);
    c->AddState("Attack2", 0.7f).Shows(BodyMotion::Attack, 1);
    c->AddState("LaunchItem", 0.75f).Shows(BodyMotion::Throw);
    c->AddState("Stun", 1.f, true).Shows(BodyMotion::Stun);
    c->AddState("Dead", 0.8f).Shows(BodyMotion::Die);
    for (int i = 0; i < skillCount; ++i) {
        // The index doubles as the variant: even skills raise both hands, odd ones thrust one
        // forward.
        c->AddState(Format("Skill_{0}", i), 0.9f).Shows(BodyMotion::Cast, i);
        c->AddState(Format("Channel_{0}", i), 1.f, true).Shows(BodyMotion::Channel, i);
    }

    // Any-state transitions in order of precedence: death over everything, then stun, then
    // the actions.
    c->AddAnyStateTransition("Dead").If("Dead").Blend(0.08f);
    c->AddTransition("Dead", "Idle").IfNot("Dead").Blend(0.3f);
    c->AddAnyStateTransition("Stun").If("Stun").IfNot("Dead");
    c->AddTransition("Stun", "Idle").IfNot("Stun");
    for (int i = 0; i < skillCount; ++i) {
        std::string skill = Format("Skill_{0}", i), held = Format("Skill_{0}_bool", i), channel = Format("Channel_{0}", i);
        // ToSelf lets a new trigger restart the same cast while it is still playing.
        c->AddAnyStateTransition(skill).If(skill).IfNot("Dead").ToSelf().Blend(0.08f);
        // With the 0.9 s cast, a held skill may move to its channel from 0.45 s. One that is not
        // held plays to 0.9 s and returns to Idle.
        c->AddTransition(skill, channel).If(held).AfterExitTime(0.5f).Blend(0.15f);
        c->AddTransition(skill, "Idle").IfNot(held).AfterExitTime(1.f).Blend(0.15f);
        c->AddTransition(channel, "Idle").IfNot(held).Blend(0.2f);
    }
    c->AddAnyStateTransition("LaunchItem").If("LaunchItem").IfNot("Dead").ToSelf().Blend(0.08f);
    // Must stay ahead of the plain Attack below, which uses the same trigger without testing the
    // count. A count of 0 fails here and falls through to Attack; 1 takes Attack2.
    c->AddAnyStateTransition("Attack2").If("Attack").Greater("AttackCount", 0.f).IfNot("Dead").ToSelf().Blend(0.06f);
    c->AddAnyStateTransition("Attack").If("Attack").IfNot("Dead").ToSelf().Blend(0.06f);
    for (const char* action : {"Attack", "Attack2", "LaunchItem"}) c->AddTransition(action, "Idle").AfterExitTime(1.f).Blend(0.15f);
    c->AddTransition("Idle", "Run").If("Running").Blend(0.12f);
    c->AddTransition("Run", "Idle").IfNot("Running").Blend(0.15f);
    return c;
}

HeroBody BuildHeroBody(GameObject& root, const gfx::BodyStyle& style, ControllerPtr controller) {
    ConstructionScope scope;
    HeroBody out;
    out.Rig = &gfx::BuildBody(root, style);
    // Without a controller the body gets its own new one with the default 8 skills.
    out.Animator = &root.AddComponent<Animator>(controller ? std::move(controller) : MakeHeroController());
    out.Motion = &root.AddComponent<ProceduralBody>();
    return out;
}

}  // namespace engine::anim
