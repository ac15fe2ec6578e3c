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
//
// A field holds only its owner, its place and its value, so that a component with many fields
// stays compact for the rules that read them every frame: how each kind of value is written
// and read, and the change hooks, are kept in tables of the owning component.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/net/Wire.h"

namespace engine {

class NetworkBehaviour;
class SyncVarBase;

namespace syncvar_detail {
// How one kind of value travels; one table per value type.
struct Codec {
    void (*Write)(const SyncVarBase& field, Writer& w);
    void (*ReadApply)(SyncVarBase& field, Reader& r);
};

// A field of a component and how it travels, side by side in the component's one list.
struct Slot {
    SyncVarBase* Field;
    const Codec* Kind;
};

// The fields of a component in declaration order, seen as the fields themselves.
class FieldList {
public:
    FieldList(const Slot* slots, std::size_t count) : slots_(slots), count_(count) {}
    struct Iterator {
        const Slot* At;
        SyncVarBase* operator*() const { return At->Field; }
        Iterator& operator++() {
            ++At;
            return *this;
        }
        bool operator==(const Iterator&) const = default;
    };
    Iterator begin() const { return {slots_}; }
    Iterator end() const { return {slots_ + count_}; }
    std::size_t size() const { return count_; }

private:
    const Slot* slots_;
    std::size_t count_;
};

// A change hook: a member function of the owning component and the call that knows its type.
struct Hook {
    using Call = void (*)(NetworkBehaviour& owner, const Hook& hook, const void* oldValue, const void* newValue);
    Call Invoke = nullptr;
    alignas(void*) unsigned char Member[2 * sizeof(void*)] = {};
    bool Running = false;  // re-entry guard: a hook that sets its own field does not run again
};

template <class Owner, class A, class B, class T>
void InvokeMember(NetworkBehaviour& owner, const Hook& hook, const void* oldValue, const void* newValue) {
    void (Owner::*member)(A, B);
    std::memcpy(&member, hook.Member, sizeof member);
    (static_cast<Owner&>(owner).*member)(*static_cast<const T*>(oldValue), *static_cast<const T*>(newValue));
}
}  // namespace syncvar_detail

class SyncVarBase {
public:
    SyncVarBase(const SyncVarBase&) = delete;
    SyncVarBase& operator=(const SyncVarBase&) = delete;

    int Index() const { return index_; }
    // None for a field past the 64th (logged when declared): it travels in the full state only.
    std::uint64_t Bit() const { return index_ < 64 ? 1ull << index_ : 0; }
    void Write(Writer& w) const;
    // Client side: reads a value and stores it when it differs, running the hook.
    void ReadApply(Reader& r);

protected:
    SyncVarBase(NetworkBehaviour* owner, const syncvar_detail::Codec& codec);
    ~SyncVarBase() = default;
    // After a change: the dirty bit on a server, nothing on a client.
    void MarkChanged();
    // The setter runs the hook here: this object's server has its own client (a host).
    bool SetterRunsHook() const;
    void AddHook(const syncvar_detail::Hook& hook);
    bool HasHook() const { return hook_ != 0; }
    // Runs the hook with pointers to the old and the new value; a failure is logged.
    void RunHook(const void* oldValue, const void* newValue);

    NetworkBehaviour* owner_;
    std::uint16_t index_ = 0;
    std::uint16_t hook_ = 0;  // one past its place in the owner's hook table; 0: none
};

template <class T>
class SyncVar : public SyncVarBase {
public:
    template <class Owner>
    explicit SyncVar(Owner* owner, T initial = T{}) : SyncVarBase(owner, kCodec), value_(std::move(initial)) {}

    template <class Owner, class A, class B>
    SyncVar(Owner* owner, void (Owner::*hook)(A, B), T initial = T{})
        : SyncVarBase(owner, kCodec), value_(std::move(initial)) {
        static_assert(sizeof hook <= sizeof(syncvar_detail::Hook::Member), "a change hook is a plain member function");
        if (!hook) return;
        syncvar_detail::Hook h;
        h.Invoke = &syncvar_detail::InvokeMember<Owner, A, B, T>;
        std::memcpy(h.Member, &hook, sizeof hook);
        AddHook(h);
    }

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
        if (HasHook() && SetterRunsHook()) RunHook(&old, &value_);
    }
    // Stores the value without marking the field dirty or running its hook: clients learn it
    // from their next full state or from a later change through the setter.
    void SetWithoutSync(T value) { value_ = std::move(value); }
    SyncVar& operator=(T value) {
        Set(std::move(value));
        return *this;
    }

    void Write(Writer& w) const { w.Write<T>(value_); }
    void ReadApply(Reader& r) {
        T value = r.Read<T>();
        if (value == value_) return;
        T old = std::move(value_);
        value_ = std::move(value);
        if (HasHook()) RunHook(&old, &value_);
    }

private:
    static void WriteField(const SyncVarBase& f, Writer& w) { static_cast<const SyncVar&>(f).Write(w); }
    static void ReadField(SyncVarBase& f, Reader& r) { static_cast<SyncVar&>(f).ReadApply(r); }
    static const syncvar_detail::Codec kCodec;

    T value_;
};

template <class T>
const syncvar_detail::Codec SyncVar<T>::kCodec{&SyncVar<T>::WriteField, &SyncVar<T>::ReadField};

}  // namespace engine
