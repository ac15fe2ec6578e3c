#pragma once
// A behaviour attached to a scene object. The runtime calls, in this order of a life:
// Awake (created), OnEnable, Start (before its first frame), then every frame Update and
// LateUpdate, every fixed step FixedUpdate, OnTriggerEnter/OnTriggerExit on contacts,
// OnDisable when disabled or deactivated, OnDestroy at the end of the frame it is destroyed in.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SmallList.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Runtime;
class Scheduler;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started_; }

    // Lifetime callbacks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Timed step sequences.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();
    bool IsRunning(RoutineHandle handle) const;

    // For a component with nothing to do every frame in this process (what only a player sees,
    // on a headless server): it leaves the update, late and fixed-step lists for good, so the
    // frame's walks never touch it again. Its other callbacks run as before.
    void LeaveFrameLists();

    // Methods by name: what animation events, SendMessage and Invoke call.
    void RegisterMethod(std::string name, std::function<void()> method);
    void RegisterMethod(std::string name, std::function<void(int)> method);
    bool HasMethod(std::string_view name) const;
    // Calls the named method; false when this component has no such method.
    bool CallMethod(std::string_view name);
    bool CallMethod(std::string_view name, int argument);

    // Delayed and repeating invocation by name (scaled time). The callable forms register the
    // method under that name first.
    void Invoke(const std::string& name, float delay);
    void Invoke(const std::string& name, float delay, std::function<void()> method);
    void InvokeRepeating(const std::string& name, float delay, float period);
    void InvokeRepeating(const std::string& name, float delay, float period, std::function<void()> method);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view name) const;

private:
    friend class Runtime;
    friend class GameObject;
    friend class Scheduler;

    struct NamedMethod {
        std::string name;
        std::function<void()> plain;
        std::function<void(int)> withInt;
    };
    NamedMethod* FindMethod(std::string_view name);
    const NamedMethod* FindMethod(std::string_view name) const;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroyQueued_ = false;
    std::uint8_t callbacks_ = 0;  // which per-frame callbacks the class overrides
    std::uint32_t listAt_[3] = {};  // its places in the runtime's update, late and fixed lists
    PooledVector<NamedMethod> methods_;  // most are registered in Awake
    SmallList<std::uint32_t, 2> routines_;  // scheduler slots
    SmallList<std::uint32_t, 2> invokes_;   // invoke slots
};

namespace detail {
enum CallbackBits : std::uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };

template <class T>
constexpr std::uint8_t CallbacksOf() {
    std::uint8_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) bits |= kLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) bits |= kFixedUpdate;
    return bits;
}
}  // namespace detail

}  // namespace engine
