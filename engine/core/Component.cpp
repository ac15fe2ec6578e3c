/*
 * Connects a component to the runtime and the scheduler, and keeps its table of methods callable
 * by name. Coroutines and delayed calls are handed to the scheduler, enabling and frame lists to
 * the runtime. Calls by name and Invoke both look in the table through FindMethod, so a method
 * must be registered before its name is used.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"

namespace engine {

Component::~Component() = default;

// Needs an owner: there is no check, unlike in IsActiveAndEnabled.
Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Set before the runtime is told, so code it runs in response already reads the new state.
    // Setting the same value again tells it nothing.
    enabled_ = enabled;
    Runtime::Get().OnComponentEnabled(*this, enabled);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->ActiveInHierarchy() && !destroyQueued_;
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // Only the object's state counts: a disabled component on an active object can still start
    // coroutines. On refusal the caller gets an empty handle.
    if (!owner_ || !owner_->ActiveInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '" + (owner_ ? owner_->Name() : std::string()) +
                   "' is inactive!");
        return {};
    }
    return Scheduler::Get().Start(this, std::move(routine));
}

void Component::LeaveFrameLists() { Runtime::Get().LeaveFrameLists(*this); }

void Component::StopCoroutine(RoutineHandle handle) { Scheduler::Get().Stop(handle); }
void Component::StopAllCoroutines() { Scheduler::Get().StopAllOf(*this); }
bool Component::IsRunning(RoutineHandle handle) const { return Scheduler::Get().IsRunning(handle); }

// The pointer leads into methods_, so it holds only until the next registration, which may move
// the entries.
Component::NamedMethod* Component::FindMethod(std::string_view name) {
    for (auto& m : methods_)
        if (m.name == name) return &m;
    return nullptr;
}

const Component::NamedMethod* Component::FindMethod(std::string_view name) const {
    for (const auto& m : methods_)
        if (m.name == name) return &m;
    return nullptr;
}

void Component::RegisterMethod(std::string name, std::function<void()> method) {
    // One name has one entry with room for both forms. Registering again replaces the same form
    // and leaves the other in place.
    if (auto* m = FindMethod(name)) {
        m->plain = std::move(method);
        return;
    }
    methods_.push_back(NamedMethod{std::move(name), std::move(method), nullptr});
}

void Component::RegisterMethod(std::string name, std::function<void(int)> method) {
    if (auto* m = FindMethod(name)) {
        m->withInt = std::move(method);
        return;
    }
    methods_.push_back(NamedMethod{std::move(name), nullptr, std::move(method)});
}

bool Component::HasMethod(std::string_view name) const { return FindMethod(name) != nullptr; }

// Prefers the form without an argument; a method that only takes an int gets 0.
bool Component::CallMethod(std::string_view name) {
    auto* m = FindMethod(name);
    if (!m) return false;
    if (m->plain) {
        // Called through a copy, since the method may itself register methods, moving this entry
        // or replacing the function while it runs.
        auto fn = m->plain;
        fn();
    } else if (m->withInt) {
        auto fn = m->withInt;
        fn(0);
    }
    return true;
}

// Prefers the int form; otherwise the plain one runs and the argument is dropped.
bool Component::CallMethod(std::string_view name, int argument) {
    auto* m = FindMethod(name);
    if (!m) return false;
    if (m->withInt) {
        auto fn = m->withInt;
        fn(argument);
    } else if (m->plain) {
        auto fn = m->plain;
        fn();
    }
    return true;
}

// The negative period stands for a single call.
void Component::Invoke(const std::string& name, float delay) { InvokeRepeating(name, delay, -1.f); }

void Component::Invoke(const std::string& name, float delay, std::function<void()> method) {
    RegisterMethod(name, std::move(method));
    Invoke(name, delay);
}

void Component::InvokeRepeating(const std::string& name, float delay, float period) {
    NamedMethod* m = FindMethod(name);
    if (!m) {
        Log::Error("Trying to Invoke method: " + name + " couldn't be called.");
        return;
    }
    // A component already queued for destruction takes no new timed calls, and no error is logged.
    if (destroyQueued_) return;
    // The scheduler is handed a copy of the function registered at this moment, with the int form
    // wrapped to receive 0.
    std::function<void()> fn = m->plain;
    if (!fn && m->withInt) fn = [f = m->withInt] { f(0); };
    Scheduler::Get().AddInvoke(*this, name, delay, period, std::move(fn));
}

void Component::InvokeRepeating(const std::string& name, float delay, float period, std::function<void()> method) {
    RegisterMethod(name, std::move(method));
    InvokeRepeating(name, delay, period);
}

void Component::CancelInvoke() { Scheduler::Get().CancelInvokes(*this); }
void Component::CancelInvoke(std::string_view name) { Scheduler::Get().CancelInvokes(*this, name); }
bool Component::IsInvoking() const { return !invokes_.empty(); }
bool Component::IsInvoking(std::string_view name) const { return Scheduler::Get().IsInvoking(*this, name); }

}  // namespace engine
