#pragma once
// Remote calls, registered per class and name in one place:
//
//   static void RegisterCalls(engine::CallTable<PlayerController>& t) {
//       t.Command("CmdHostGame", &PlayerController::CmdHostGame);
//       t.ClientRpc("RpcReadyToPlay", &PlayerController::RpcReadyToPlay);
//       t.Target("TargetHostGame", &PlayerController::TargetHostGame);
//   }
//
// A call's id on the wire is a hash of the class name and the call name, so it is the same in
// every process whatever the order of registration. A class's table is filled before main()
// runs for every class whose calls are sent anywhere in the program (see CallRegistrar).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/net/Wire.h"

namespace engine {

class NetworkBehaviour;

enum class CallKind : std::uint8_t { Command, ClientRpc, TargetRpc };

// A handler threw: logged by the receiving side, which goes on.
class CallFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CallInfo {
    std::uint32_t Id = 0;
    CallKind Kind = CallKind::Command;
    std::string Name;       // "CmdHostGame"
    std::string ClassName;  // "PlayerController"
    const std::type_info* ClassType = nullptr;
    bool (*IsA)(const NetworkBehaviour&) = nullptr;
    // Reads every argument (the message must end there), then runs the handler. Throws
    // WireError for a malformed payload and CallFailed when the handler throws.
    std::function<void(NetworkBehaviour&, Reader&)> Invoke;
};

class CallRegistry {
public:
    static std::uint32_t IdOf(std::string_view className, std::string_view callName);
    // Null for an id no class registered.
    static const CallInfo* Find(std::uint32_t id);
    // Adds the call unless the same class already registered that name; logs an id clash.
    static const CallInfo* Add(CallInfo info);
};

namespace call_detail {
void MarkInvoking(NetworkBehaviour& b, std::uint32_t id, std::uint32_t& previous);
void RestoreInvoking(NetworkBehaviour& b, std::uint32_t previous);

// The calls registered for each member-function type, for the senders' lookup.
template <class C, class... P>
struct MemberCalls {
    static inline std::vector<std::pair<void (C::*)(P...), const CallInfo*>> entries;
};
}  // namespace call_detail

template <class T>
class CallTable {
public:
    // The table of T, filled by T::RegisterCalls on first use.
    static CallTable& Get() {
        static CallTable table;
        static const bool filled = [] {
            if constexpr (requires(CallTable<T>& t) { T::RegisterCalls(t); }) T::RegisterCalls(table);
            return true;
        }();
        (void)filled;
        return table;
    }

    template <class C, class... P>
    void Command(std::string_view name, void (C::*handler)(P...)) {
        Add(CallKind::Command, name, handler);
    }
    template <class C, class... P>
    void ClientRpc(std::string_view name, void (C::*handler)(P...)) {
        Add(CallKind::ClientRpc, name, handler);
    }
    template <class C, class... P>
    void Target(std::string_view name, void (C::*handler)(P...)) {
        Add(CallKind::TargetRpc, name, handler);
    }

    const std::string& ClassName() const { return className_; }
    const std::vector<const CallInfo*>& Calls() const { return calls_; }

private:
    CallTable() : className_(wire_detail::TypeName(typeid(T))) {}

    template <class C, class... P>
    void Add(CallKind kind, std::string_view name, void (C::*handler)(P...)) {
        static_assert(std::is_base_of_v<C, T>, "a call's handler is a method of the class or of a base");
        CallInfo info;
        info.Kind = kind;
        info.Name = std::string(name);
        info.ClassName = className_;
        info.Id = CallRegistry::IdOf(className_, name);
        info.ClassType = &typeid(T);
        info.IsA = [](const NetworkBehaviour& b) { return dynamic_cast<const T*>(&b) != nullptr; };
        const std::uint32_t id = info.Id;
        info.Invoke = [handler, id](NetworkBehaviour& b, Reader& r) {
            T* self = dynamic_cast<T*>(&b);
            if (!self) throw WireError("call addressed to a component of another class");
            std::tuple<std::decay_t<P>...> args{r.Read<std::decay_t<P>>()...};
            r.ExpectEnd();
            std::uint32_t previous = 0;
            call_detail::MarkInvoking(b, id, previous);
            try {
                std::apply([&](auto&&... a) { (self->*handler)(std::forward<decltype(a)>(a)...); }, std::move(args));
            } catch (const std::exception& e) {
                call_detail::RestoreInvoking(b, previous);
                throw CallFailed(e.what());
            } catch (...) {
                call_detail::RestoreInvoking(b, previous);
                throw CallFailed("unknown exception");
            }
            call_detail::RestoreInvoking(b, previous);
        };
        const CallInfo* stored = CallRegistry::Add(std::move(info));
        if (!stored) return;
        calls_.push_back(stored);
        call_detail::MemberCalls<C, P...>::entries.emplace_back(handler, stored);
    }

    std::string className_;
    std::vector<const CallInfo*> calls_;
};

// Referenced by every sender of a class's calls, so that the class's table is filled during
// static initialisation, in every process, before any message can arrive.
template <class T>
struct CallRegistrar {
    static inline const bool registered = (CallTable<T>::Get(), true);
};

// Fills a class's table now (for a class whose calls are only ever sent through a base).
template <class T>
void RegisterNetworkCalls() {
    CallTable<T>::Get();
}

}  // namespace engine
