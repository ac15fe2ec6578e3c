#pragma once
// What an animator plays: named parameters, states (a duration, looping or not, the body motion
// they show and events at given times), and transitions between them on conditions and exit
// times. A controller is shared by every animator that plays it; each animator keeps its own
// parameter values and current state.
//
//   auto c = std::make_shared<AnimatorController>();
//   c->AddParameter("Attack", ParameterType::Trigger);
//   c->AddState("Idle", 2.f, true);
//   c->AddState("Attack", 0.7f).AddEvent(0.3f, "StartParticleSystem", 0);
//   c->AddAnyStateTransition("Attack").If("Attack");
//   c->AddTransition("Attack", "Idle").AfterExitTime(1.f);

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::anim {

enum class ParameterType { Trigger, Bool, Int, Float };

struct ParameterDef {
    std::string Name;
    ParameterType Type = ParameterType::Bool;
    float Default = 0.f;  // bools and triggers: non-zero is true
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct Condition {
    std::string Parameter;
    ConditionMode Mode = ConditionMode::If;
    float Threshold = 0.f;
};

// A call by name, with an int argument, on the animator's own object when the state's play
// time passes `Time` (seconds into the state).
struct AnimationEvent {
    float Time = 0.f;
    std::string Function;
    int Argument = 0;
};

// The procedural body movement a state shows.
enum class BodyMotion { Idle, Run, Attack, Cast, Channel, Throw, Hit, Stun, Die };

struct StateDef {
    std::string Name;
    float Duration = 1.f;
    bool Loop = false;
    float Speed = 1.f;
    BodyMotion Motion = BodyMotion::Idle;
    int Variant = 0;  // which of a motion's forms (a slash or an overhead blow)
    std::vector<AnimationEvent> Events;

    StateDef& AddEvent(float time, std::string function, int argument = 0);
    StateDef& Shows(BodyMotion motion, int variant = 0);
};

struct Transition {
    std::string From;  // empty: from any state
    std::string To;
    std::vector<Condition> Conditions;
    bool HasExitTime = false;
    float ExitTime = 1.f;      // share of the source state's duration
    float BlendSeconds = 0.12f;
    // Any-state transitions do not restart the state they lead to unless this is set.
    bool CanTransitionToSelf = false;

    Transition& When(std::string parameter, ConditionMode mode, float threshold = 0.f);
    Transition& If(std::string parameter);
    Transition& IfNot(std::string parameter);
    Transition& Greater(std::string parameter, float threshold);
    Transition& Less(std::string parameter, float threshold);
    Transition& Equals(std::string parameter, float value);
    Transition& NotEqual(std::string parameter, float value);
    Transition& AfterExitTime(float normalized = 1.f);
    Transition& Blend(float seconds);
    Transition& ToSelf(bool allowed = true);
};

class AnimatorController {
public:
    AnimatorController& AddParameter(std::string name, ParameterType type, float defaultValue = 0.f);
    // The first state added is where an animator starts.
    StateDef& AddState(std::string name, float duration, bool loop = false);
    Transition& AddTransition(std::string from, std::string to);
    Transition& AddAnyStateTransition(std::string to);

    const std::vector<ParameterDef>& Parameters() const { return parameters_; }
    const std::vector<StateDef>& States() const { return states_; }
    const std::vector<Transition>& Transitions() const { return transitions_; }
    int ParameterIndex(std::string_view name) const;
    int StateIndex(std::string_view name) const;
    StateDef* State(std::string_view name);
    const StateDef* State(std::string_view name) const;

private:
    std::vector<ParameterDef> parameters_;
    std::vector<StateDef> states_;
    std::vector<Transition> transitions_;
};

using ControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace engine::anim
