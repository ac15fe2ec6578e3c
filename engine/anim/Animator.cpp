/*
 * Runs a state machine over play times: parameters set by game code decide which transition is
 * taken, and the states' events are sent as messages as time passes them. A hook after each
 * frame's update advances the enabled animators through Advance, which picks a transition, fires
 * the events of the time covered and moves the clocks. Parameter values are held as floats in the
 * order of the controller's parameter list, so an index found in one fits the other. An event's
 * receiver may disable or destroy the animator or swap its controller, so FireEvents returns
 * whether the caller may still go on.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine::anim {
namespace {

// Adds the hook once per process, however many animators are enabled; a second hook would advance
// each animator twice a frame.
void EnsureHook() {
    static bool added = false;
    if (added) return;
    added = true;
    Runtime::Get().AddHook(FramePhase::AfterUpdate, [] { Animator::AdvanceAll(Time::DeltaTime()); }, 0);
}

bool IsTrue(float v) { return v != 0.f; }

}  // namespace

// 32-bit FNV-1a over the bytes of the name, so it is case-sensitive; the cast to int can make the
// result negative.
int Animator::StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::SetController(ControllerPtr controller) {
    controller_ = std::move(controller);
    hashes_.clear();
    // Clearing this also lets the new controller's parameters warn afresh.
    values_.clear();
    warned_.clear();
    state_ = previous_ = -1;
    time_ = previousTime_ = blendSeconds_ = blendElapsed_ = 0.f;
    if (!controller_) return;
    for (const ParameterDef& p : controller_->Parameters()) {
        hashes_.push_back(StringToHash(p.Name));
        // A trigger starts unset whatever its default says.
        values_.push_back(p.Type == ParameterType::Trigger ? 0.f : p.Default);
    }
    if (!controller_->States().empty()) state_ = 0;
}

// Without a controller the hash list is empty, so the loop is skipped and the controller is not
// touched. The name only serves the warning text.
int Animator::Find(int id, std::string_view name, ParameterType type) const {
    for (std::size_t i = 0; i < hashes_.size(); ++i) {
        if (hashes_[i] != id) continue;
        if (controller_->Parameters()[i].Type == type) return static_cast<int>(i);
        WarnMissing(id, name, "is not of that kind");
        return -1;
    }
    WarnMissing(id, name, "does not exist");
    return -1;
}

void Animator::WarnMissing(int id, std::string_view name, const char* what) const {
    // One warning for each id until the next SetController, so a wrong call made every frame does
    // not flood the log.
    if (!warned_.insert(id).second) return;
    std::string label = name.empty() ? "#" + std::to_string(id) : std::string(name);
    Log::Warning("Animator on '" + gameObject().Name() + "': parameter '" + label + "' " + what);
}

void Animator::SetTrigger(int id, std::string_view name) {
    if (int i = Find(id, name, ParameterType::Trigger); i >= 0) values_[static_cast<std::size_t>(i)] = 1.f;
}

void Animator::ResetTrigger(int id, std::string_view name) {
    if (int i = Find(id, name, ParameterType::Trigger); i >= 0) values_[static_cast<std::size_t>(i)] = 0.f;
}

// Integers come through here as floats too, and are exact only up to 16777216 in size.
void Animator::SetValue(int id, std::string_view name, ParameterType type, float value) {
    if (int i = Find(id, name, type); i >= 0) values_[static_cast<std::size_t>(i)] = value;
}

// The getters look up by name, and unlike the setters they neither check the parameter's kind nor
// warn: a missing one reads as false or zero.
bool Animator::GetBool(std::string_view name) const {
    int i = controller_ ? controller_->ParameterIndex(name) : -1;
    return i >= 0 && IsTrue(values_[static_cast<std::size_t>(i)]);
}

int Animator::GetInteger(std::string_view name) const {
    int i = controller_ ? controller_->ParameterIndex(name) : -1;
    return i >= 0 ? static_cast<int>(values_[static_cast<std::size_t>(i)]) : 0;
}

float Animator::GetFloat(std::string_view name) const {
    int i = controller_ ? controller_->ParameterIndex(name) : -1;
    return i >= 0 ? values_[static_cast<std::size_t>(i)] : 0.f;
}

bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->ParameterIndex(name) >= 0;
}

const StateDef* Animator::CurrentState() const {
    return state_ >= 0 ? &controller_->States()[static_cast<std::size_t>(state_)] : nullptr;
}

std::string_view Animator::CurrentStateName() const {
    const StateDef* s = CurrentState();
    return s ? std::string_view(s->Name) : std::string_view();
}

float Animator::NormalizedTime() const {
    const StateDef* s = CurrentState();
    // Play time is not wrapped, so a looping state goes past 1: 3 s into a 2 s loop gives 1.5.
    return s && s->Duration > 0.f ? time_ / s->Duration : 0.f;
}

const StateDef* Animator::PreviousState() const {
    return previous_ >= 0 && IsInTransition() ? &controller_->States()[static_cast<std::size_t>(previous_)] : nullptr;
}

float Animator::BlendWeight() const {
    // An index in previous_ outlives its blend, which is why the ratio is clamped below: 0.1 s of
    // a 0.4 s blend gives 0.25, and anything past 0.4 s gives 1.
    if (previous_ < 0 || blendSeconds_ <= 0.f) return 1.f;
    return std::clamp(blendElapsed_ / blendSeconds_, 0.f, 1.f);
}

void Animator::Play(std::string_view state) {
    int i = controller_ ? controller_->StateIndex(state) : -1;
    if (i < 0) {
        Log::Warning("Animator on '" + gameObject().Name() + "': no state '" + std::string(state) + "'");
        return;
    }
    // No blend, so a running one is dropped; playing the current state restarts it from zero.
    Enter(i, 0.f);
}

bool Animator::Holds(const Condition& c) const {
    int i = controller_->ParameterIndex(c.Parameter);
    // A condition on an unknown parameter fails in every mode, IfNot included.
    if (i < 0) return false;
    float v = values_[static_cast<std::size_t>(i)];
    switch (c.Mode) {
        case ConditionMode::If: return IsTrue(v);
        case ConditionMode::IfNot: return !IsTrue(v);
        case ConditionMode::Greater: return v > c.Threshold;
        case ConditionMode::Less: return v < c.Threshold;
        case ConditionMode::Equals: return v == c.Threshold;
        case ConditionMode::NotEqual: return v != c.Threshold;
    }
    return false;
}

const Transition* Animator::NextTransition(float advancedTime) const {
    const StateDef& current = controller_->States()[static_cast<std::size_t>(state_)];
    auto ready = [&](const Transition& t) {
        // Exit time is a fraction of the duration: 0.75 of a 2 s state is reached at 1.5 s. As
        // play time keeps growing, the test stays true from then on and the conditions may be met
        // later.
        if (t.HasExitTime && advancedTime < t.ExitTime * current.Duration) return false;
        // A transition without exit time needs a condition, or it would fire every frame.
        if (!t.HasExitTime && t.Conditions.empty()) return false;
        return std::all_of(t.Conditions.begin(), t.Conditions.end(), [&](const Condition& c) { return Holds(c); });
    };
    // Transitions with no source state apply from any state and come before the current state's
    // own; within each group the first ready one in list order wins.
    for (const Transition& t : controller_->Transitions()) {
        if (!t.From.empty()) continue;
        if (!t.CanTransitionToSelf && t.To == current.Name) continue;
        if (controller_->StateIndex(t.To) >= 0 && ready(t)) return &t;
    }
    for (const Transition& t : controller_->Transitions())
        if (t.From == current.Name && controller_->StateIndex(t.To) >= 0 && ready(t)) return &t;
    return nullptr;
}

void Animator::Enter(int state, float blendSeconds) {
    // The old state and its time must be saved before they are overwritten below; without a blend
    // there is no previous state to keep.
    previous_ = blendSeconds > 0.f ? state_ : -1;
    previousTime_ = time_;
    state_ = state;
    time_ = 0.f;
    blendSeconds_ = blendSeconds;
    blendElapsed_ = 0.f;
}

// Fires the current state's events in the span from `from` up to but not including `to`, so an
// event on the border of two steps fires once, in the later one. False means the animator was
// destroyed, disabled or given another controller, and the caller must leave its time alone.
bool Animator::FireEvents(float from, float to) {
    const StateDef& s = controller_->States()[static_cast<std::size_t>(state_)];
    if (s.Events.empty() || to <= from) return true;
    Ptr<Animator> self(this);
    const ControllerPtr controller = controller_;
    auto stillPlaying = [&] { return self && controller_ == controller && IsActiveAndEnabled(); };
    // Fires one event; when it stopped this animator, the play time stays just past it, so that
    // the event does not fire again once the animator runs on.
    auto fire = [&](const AnimationEvent& e, float at) {
        if (!gameObject().SendMessage(e.Function, e.Argument))
            Log::Warning("Animation event '" + e.Function + "' of state '" + s.Name + "' on '" + gameObject().Name() +
                         "' has no receiver");
        if (stillPlaying()) return true;
        // With another controller the time belongs to the new state, and a destroyed animator has
        // no time to write.
        if (self && controller_ == controller) time_ = std::nextafter(at, at + 1.f);
        return false;
    };
    if (!s.Loop || s.Duration <= 0.f) {
        for (const AnimationEvent& e : s.Events)
            if (e.Time >= from && e.Time < to && !fire(e, e.Time)) return false;
        return true;
    }
    // A long step over a looping state fires each pass once, up to a sane number of passes.
    float cycle = std::floor(from / s.Duration);
    // With a 1 s loop and an event at 0.25, a step from 0.9 to 2.3 skips 0.25 and fires at 1.25
    // and 2.25.
    for (int pass = 0; pass < 16 && cycle * s.Duration < to; ++pass, cycle += 1.f) {
        for (const AnimationEvent& e : s.Events) {
            float at = cycle * s.Duration + e.Time;
            if (at >= from && at < to && !fire(e, at)) return false;
        }
    }
    return true;
}

void Animator::Advance(float dt) {
    if (!controller_ || state_ < 0) return;
    const float step = dt * Speed;
    blendElapsed_ += step;
    // The state being blended out keeps its clock running at its own speed, but its events no
    // longer fire.
    if (previous_ >= 0) previousTime_ += step * controller_->States()[static_cast<std::size_t>(previous_)].Speed;
    const StateDef& current = controller_->States()[static_cast<std::size_t>(state_)];
    const float advanced = time_ + step * current.Speed;
    const Transition* t = NextTransition(advanced);
    if (!t) {
        if (FireEvents(time_, advanced)) time_ = advanced;
        return;
    }
    // A copy: the events fired below may hand this animator another controller.
    const Transition chosen = *t;
    float leftover = step;
    if (chosen.HasExitTime) {
        // When the conditions were met only after the exit time, the state is left at its present
        // time, not back at the exit point.
        float at = std::max(chosen.ExitTime * current.Duration, time_);
        if (!FireEvents(time_, at)) return;
        // Time past the exit point goes to the next state, with the old state's speed divided out.
        // At speed 1, from 0.75 with a step of 0.1 and exit at 0.8, 0.05 is left, which a next
        // state of speed 2 plays as 0.1.
        leftover = current.Speed > 0.f ? (advanced - at) / current.Speed : 0.f;
    }
    // The triggers the transition used are spent; others wait for their own transition.
    for (const Condition& c : chosen.Conditions) {
        int i = controller_->ParameterIndex(c.Parameter);
        if (i >= 0 && controller_->Parameters()[static_cast<std::size_t>(i)].Type == ParameterType::Trigger)
            values_[static_cast<std::size_t>(i)] = 0.f;
    }
    Enter(controller_->StateIndex(chosen.To), chosen.BlendSeconds);
    const StateDef& next = controller_->States()[static_cast<std::size_t>(state_)];
    const float into = leftover * next.Speed;
    // Starting from zero includes events placed at the very start of the new state.
    if (FireEvents(0.f, into)) time_ = into;
}

void Animator::AdvanceAll(float dt) {
    const auto& items = gfx::Registry<Animator>::Items();
    // Events may create or destroy animators during the pass, so it walks a copy of weak handles
    // and tests each one just before its turn.
    std::vector<Ptr<Animator>> live(items.begin(), items.end());
    for (auto& a : live)
        if (a && a->IsActiveAndEnabled()) a->Advance(dt);
}

void Animator::OnEnable() {
    Registered::OnEnable();
    EnsureHook();
}

}  // namespace engine::anim
