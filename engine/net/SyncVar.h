#pragma once
// A synchronised field of a NetworkBehaviour. Declared as a member in order; the k-th declared
// field owns bit k of the component's 64-bit dirty mask:
//
//   engine::SyncVar<engine::String> matchID{this};                               // bit 0
//   engine::SyncVar<std::uint16_t> PlayerIndex{this, &PlayerController::ChangePlayerIndexUi};  // bit 1
//
// The setter marks the field dirty only on a real change: values and texts compare by content;
// records are held as std::shared_ptr and compare by identity (another record is a change, a
// change inside the same record is not). A client receives the whole state when it first sees
// the object, then the mask and the changed fields at the synchronisation interval.
//
// Change hooks run with (old value, new value): on a client when a received value differs
// from its copy (the first full state compares with the fresh object's values); on a host at
// once from the server's setter, guarded against re-entry; never on a dedicated server. A
// setter used on a client changes only that client's copy.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/net/Wire.h"

namespace engine {

class NetworkBehaviour;

class SyncVarBase {
public:
    virtual ~SyncVarBase() = default;
    SyncVarBase(const SyncVarBase&) = delete;
    SyncVarBase& operator=(const SyncVarBase&) = delete;

    int Index() const { return index_; }
    // None for a field past the 64th (logged when declared): it travels in the full state only.
    std::uint64_t Bit() const { return index_ < 64 ? 1ull << index_ : 0; }
    virtual void Write(Writer& w) const = 0;
    // Client side: reads a value and stores it when it differs, running the hook.
    virtual void ReadApply(Reader& r) = 0;

protected:
    explicit SyncVarBase(NetworkBehaviour* owner);
    // After a change: the dirty bit on a server, nothing on a client.
    void MarkChanged();
    // The setter runs the hook here: this object's server has its own client (a host).
    bool SetterRunsHook() const;
    static void RunHook(const std::function<void()>& hook);

    NetworkBehaviour* owner_;
    int index_ = 0;
};

template <class T>
class SyncVar : public SyncVarBase {
public:
    using Hook = std::function<void(const T& oldValue, const T& newValue)>;

    template <class Owner>
    explicit SyncVar(Owner* owner, T initial = T{}) : SyncVarBase(owner), value_(std::move(initial)) {}

    template <class Owner, class A, class B>
    SyncVar(Owner* owner, void (Owner::*hook)(A, B), T initial = T{})
        : SyncVarBase(owner),
          value_(std::move(initial)),
          hook_([owner, hook](const T& o, const T& n) { (owner->*hook)(o, n); }) {}

    const T& Get() const { return value_; }
    operator const T&() const { return value_; }
    auto operator->() const {
        if constexpr (wire_detail::IsShared<T>::value) return value_.get();
        else return &value_;
    }

    void Set(T value) {
        if (value == value_) return;
        T old = std::move(value_);
        value_ = std::move(value);
        MarkChanged();
        if (hook_ && SetterRunsHook()) CallHook(old);
    }
    // Stores the value without marking the field dirty or running its hook: clients learn it
    // from their next full state or from a later change through the setter.
    void SetWithoutSync(T value) { value_ = std::move(value); }
    SyncVar& operator=(T value) {
        Set(std::move(value));
        return *this;
    }

    void Write(Writer& w) const override { w.Write<T>(value_); }
    void ReadApply(Reader& r) override {
        T value = r.Read<T>();
        if (value == value_) return;
        T old = std::move(value_);
        value_ = std::move(value);
        if (hook_) CallHook(old);
    }

private:
    void CallHook(const T& old) {
        if (guard_) return;
        guard_ = true;
        RunHook([&] { hook_(old, value_); });
        guard_ = false;
    }

    T value_;
    Hook hook_;
    bool guard_ = false;
};

}  // namespace engine
