/*
 * Fills and searches the three lists that make up a controller: parameters, states and
 * transitions. AddState and AddTransition hand back the stored entry, so its details are chained
 * on in the same statement. Parameters and states are unique by name, while transitions are
 * appended even when they repeat. Transitions keep state and parameter names as text, and nothing
 * here checks that those names exist.
 */
#include "engine/anim/AnimatorController.h"

namespace engine::anim {

StateDef& StateDef::AddEvent(float time, std::string function, int argument) {
    Events.push_back(AnimationEvent{time, std::move(function), argument});
    return *this;
}

StateDef& StateDef::Shows(BodyMotion motion, int variant) {
    Motion = motion;
    Variant = variant;
    return *this;
}

Transition& Transition::When(std::string parameter, ConditionMode mode, float threshold) {
    Conditions.push_back({std::move(parameter), mode, threshold});
    return *this;
}
Transition& Transition::If(std::string p) { return When(std::move(p), ConditionMode::If, 0.f); }
Transition& Transition::IfNot(std::string p) { return When(std::move(p), ConditionMode::IfNot, 0.f); }
Transition& Transition::Greater(std::string p, float t) { return When(std::move(p), ConditionMode::Greater, t); }
Transition& Transition::Less(std::string p, float t) { return When(std::move(p), ConditionMode::Less, t); }
Transition& Transition::Equals(std::string p, float v) { return When(std::move(p), ConditionMode::Equals, v); }
Transition& Transition::NotEqual(std::string p, float v) { return When(std::move(p), ConditionMode::NotEqual, v); }
Transition& Transition::AfterExitTime(float normalized) {
    // ExitTime already defaults to 1, so this flag is what tells a transition with an exit time
    // from one without.
    HasExitTime = true;
    ExitTime = normalized;
    return *this;
}
Transition& Transition::Blend(float seconds) {
    BlendSeconds = seconds;
    return *this;
}
Transition& Transition::ToSelf(bool allowed) {
    CanTransitionToSelf = allowed;
    return *this;
}

AnimatorController& AnimatorController::AddParameter(std::string name, ParameterType type, float defaultValue) {
    if (int i = ParameterIndex(name); i >= 0) {
        // Overwriting in place keeps the index, so the other parameters do not shift.
        parameters_[static_cast<std::size_t>(i)] = ParameterDef{std::move(name), type, defaultValue};
        return *this;
    }
    parameters_.push_back(ParameterDef{std::move(name), type, defaultValue});
    return *this;
}

StateDef& AnimatorController::AddState(std::string name, float duration, bool loop) {
    StateDef s;
    s.Name = std::move(name);
    s.Duration = duration;
    s.Loop = loop;
    // Searches by s.Name because name has been moved from. Replacing a state keeps its index but
    // drops its earlier events, motion and speed.
    if (int i = StateIndex(s.Name); i >= 0) return states_[static_cast<std::size_t>(i)] = std::move(s);
    states_.push_back(std::move(s));
    // The reference points into the vector: adding another state may reallocate it, so finish the
    // chain before the next AddState.
    return states_.back();
}

Transition& AnimatorController::AddTransition(std::string from, std::string to) {
    Transition t;
    t.From = std::move(from);
    t.To = std::move(to);
    transitions_.push_back(std::move(t));
    // Valid only until the next transition is added, for the same reason as in AddState.
    return transitions_.back();
}

Transition& AnimatorController::AddAnyStateTransition(std::string to) { return AddTransition("", std::move(to)); }

int AnimatorController::ParameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].Name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::StateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].Name == name) return static_cast<int>(i);
    return -1;
}

StateDef* AnimatorController::State(std::string_view name) {
    int i = StateIndex(name);
    return i < 0 ? nullptr : &states_[static_cast<std::size_t>(i)];
}

const StateDef* AnimatorController::State(std::string_view name) const {
    int i = StateIndex(name);
    return i < 0 ? nullptr : &states_[static_cast<std::size_t>(i)];
}

}  // namespace engine::anim
