#pragma once
// Plays a controller on a scene object: holds its parameter values, its current state and play
// time, takes transitions and fires animation events. Parameters are addressed by name (also
// a formatted one: SetTrigger(Format("Skill_{0}", index))) or by an id computed once with
// StringToHash. Every live animator advances once a frame, after Update, on scaled time.
//
// An event calls the method of that name, with its int argument, on every component of the
// animator's object that registered it (Component::RegisterMethod); an event nobody receives
// logs a warning. A parameter the controller lacks logs a warning once and changes nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/gfx/Registry.h"

namespace engine::anim {

class Animator : public gfx::Registered<Animator, Component> {
public:
    Animator() = default;
    explicit Animator(ControllerPtr controller) { SetController(std::move(controller)); }

    // Scales the play speed of every state.
    float Speed = 1.f;

    // Starts over with the controller's default values, in its first state.
    void SetController(ControllerPtr controller);
    const ControllerPtr& Controller() const { return controller_; }

    static int StringToHash(std::string_view name);

    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name), name); }
    void SetTrigger(int id) { SetTrigger(id, {}); }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name), name); }
    void ResetTrigger(int id) { ResetTrigger(id, {}); }
    void SetBool(std::string_view name, bool v) { SetValue(StringToHash(name), name, ParameterType::Bool, v ? 1.f : 0.f); }
    void SetBool(int id, bool v) { SetValue(id, {}, ParameterType::Bool, v ? 1.f : 0.f); }
    void SetInteger(std::string_view name, int v) { SetValue(StringToHash(name), name, ParameterType::Int, static_cast<float>(v)); }
    void SetInteger(int id, int v) { SetValue(id, {}, ParameterType::Int, static_cast<float>(v)); }
    void SetFloat(std::string_view name, float v) { SetValue(StringToHash(name), name, ParameterType::Float, v); }
    void SetFloat(int id, float v) { SetValue(id, {}, ParameterType::Float, v); }

    bool GetBool(std::string_view name) const;  // triggers read as set or not
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // --- the state being played ---
    const StateDef* CurrentState() const;
    std::string_view CurrentStateName() const;
    bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
    // Seconds played in the current state (growing past its duration when it does not loop).
    float StateTime() const { return time_; }
    // Play time as a share of the duration: 1 at the end of the first play.
    float NormalizedTime() const;
    // During a blend from the state before: that state, its play time and the share (0..1) of
    // the current state in what is shown. Hooks for procedural animation read them.
    const StateDef* PreviousState() const;
    float PreviousStateTime() const { return previousTime_; }
    float BlendWeight() const;
    bool IsInTransition() const { return BlendWeight() < 1.f; }

    // Jumps to a state at once, without a blend; an unknown name logs a warning.
    void Play(std::string_view state);
    // One step of `dt` seconds: transitions, then play time and events.
    void Advance(float dt);
    static void AdvanceAll(float dt);

    void OnEnable() override;

private:
    int Find(int id, std::string_view name, ParameterType type) const;
    void SetTrigger(int id, std::string_view name);
    void ResetTrigger(int id, std::string_view name);
    void SetValue(int id, std::string_view name, ParameterType type, float value);
    void WarnMissing(int id, std::string_view name, const char* what) const;
    bool Holds(const Condition& c) const;
    const Transition* NextTransition(float advancedTime) const;
    void Enter(int state, float blendSeconds);
    // Fires the events of the current state whose times lie in [from, to) of its play time;
    // false when an event stopped this animator (disabled, deactivated, another controller).
    // Events of a state fire in the order they were added when they share a pass.
    bool FireEvents(float from, float to);

    ControllerPtr controller_;
    std::vector<int> hashes_;    // id of each parameter of the controller
    std::vector<float> values_;  // value of each parameter
    int state_ = -1;
    float time_ = 0.f;
    int previous_ = -1;
    float previousTime_ = 0.f;
    float blendSeconds_ = 0.f;
    float blendElapsed_ = 0.f;
    mutable std::unordered_set<int> warned_;
};

}  // namespace engine::anim
