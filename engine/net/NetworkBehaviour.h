#pragma once
// A networked component: synchronised fields and lists, remote calls and the network
// lifetime callbacks. It sits on an object with a NetworkIdentity (on the root of a template).
//
// A remote call is a method that hands itself to the layer on the side that sends it, and
// runs its body on the side that receives it:
//
//   void PlayerController::CmdHostGame(engine::String matchId, bool publicMatch) {
//       if (SendCommand(&PlayerController::CmdHostGame, matchId, publicMatch)) return;
//       ... runs on the server, for the owning connection only ...
//   }
//
// SendCommand / SendClientRpc / SendTarget return true when the caller must stop (the call
// was sent, or refused on the wrong side) and false when the body is to run now (the layer
// is delivering the call). On a host the local client's calls are delivered at once.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SmallList.h"
#include "engine/net/Calls.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/SyncList.h"
#include "engine/net/SyncVar.h"
#include "engine/net/Wire.h"

namespace engine {

class NetworkConnection;

class NetworkBehaviour : public Component {
public:
    NetworkBehaviour() = default;

    NetworkIdentity* Identity() const;
    bool IsServer() const;
    bool IsClient() const;
    bool IsLocalPlayer() const;
    bool HasAuthority() const;
    std::uint32_t NetId() const;
    NetworkConnection* ConnectionToClient() const;
    NetworkConnection* ConnectionToServer() const;

    // Network lifetime, in this order where they apply: started on the server when spawned;
    // on a client when it first sees the object, then as owner, then as the local player;
    // stopped on a client when it stops seeing the object; stopped on the server when the
    // object is network-destroyed or its owner leaves.
    virtual void OnStartServer() {}
    virtual void OnStartClient() {}
    virtual void OnStartAuthority() {}
    virtual void OnStartLocalPlayer() {}
    virtual void OnStopClient() {}
    virtual void OnStopServer() {}

    // The synchronised state. Full: every field in declaration order. Changes: the dirty mask
    // (a variable-length integer, as long as its highest set bit), then each field whose bit is
    // set, in order. Returns whether anything was written. A class may replace both; the lists
    // are written by the layer after them, under a mask of the same form.
    virtual bool OnSerialize(Writer& w, bool initialState);
    virtual void OnDeserialize(Reader& r, bool initialState);
    // A client applied a state message of this component: its fields and then its lists.
    virtual void OnStateApplied() {}
    // True when the written state depends on the receiving client (the writer's audience): the
    // server then writes the changes once for each client that sees the object.
    virtual bool StatePerReceiver() const { return false; }

    std::uint64_t SyncVarDirtyBits() const { return syncVarDirty_; }
    std::uint64_t SyncListDirtyBits() const { return syncListDirty_; }
    void SetSyncVarDirtyBit(std::uint64_t bits);
    bool IsDirty() const { return syncVarDirty_ != 0 || syncListDirty_ != 0; }
    syncvar_detail::FieldList SyncVars() const { return {syncVars_.begin(), syncVars_.size()}; }
    const std::vector<SyncListBase*>& SyncLists() const { return syncLists_; }

    // What the layer sends: the full state, or the changes since the last send.
    void SerializeFull(Writer& w);
    bool SerializeChanges(Writer& w);
    void DeserializeFull(Reader& r);
    void DeserializeChanges(Reader& r);
    void ClearDirty();

protected:
    template <class C, class... P, class... A>
    bool SendCommand(void (C::*call)(P...), A&&... args) {
        return Send(CallKind::Command, call, std::forward<A>(args)...);
    }
    template <class C, class... P, class... A>
    bool SendClientRpc(void (C::*call)(P...), A&&... args) {
        return Send(CallKind::ClientRpc, call, std::forward<A>(args)...);
    }
    template <class C, class... P, class... A>
    bool SendTarget(void (C::*call)(P...), A&&... args) {
        return Send(CallKind::TargetRpc, call, std::forward<A>(args)...);
    }

private:
    friend class SyncVarBase;
    friend class SyncListBase;
    friend class NetworkIdentity;
    friend class ServerWorld;
    friend class ClientWorld;
    friend void call_detail::MarkInvoking(NetworkBehaviour&, std::uint32_t, std::uint32_t&);
    friend void call_detail::RestoreInvoking(NetworkBehaviour&, std::uint32_t);

    template <class C, class... P, class... A>
    bool Send(CallKind kind, void (C::*call)(P...), A&&... args) {
        static_assert(sizeof...(P) == sizeof...(A), "a remote call is sent with all its arguments");
        (void)CallRegistrar<C>::registered;
        const CallInfo* info = FindCall(call);
        if (!info) return Unregistered(kind);
        if (invoking_ == info->Id) {
            invoking_ = 0;
            return false;
        }
        ScratchWriter payload;
        payload->SetAudience(AudienceOf(kind));
        try {
            (WriteArgument<std::decay_t<P>>(*payload, std::forward<A>(args)), ...);
        } catch (const WireError& e) {
            return Unwritable(*info, e.what());
        }
        Route(kind, *info, *payload);
        return true;
    }

    // Each argument in the form of its parameter's type (an int given for a 16-bit parameter
    // travels as 16 bits).
    template <class D, class A>
    static void WriteArgument(Writer& w, A&& arg) {
        if constexpr (std::is_same_v<std::decay_t<A>, D>) w.Write<D>(arg);
        else w.Write<D>(static_cast<D>(std::forward<A>(arg)));
    }

    template <class C, class... P>
    const CallInfo* FindCall(void (C::*call)(P...)) const {
        const CallInfo* fallback = nullptr;
        for (const auto& [member, info] : call_detail::MemberCalls<C, P...>::entries) {
            if (member != call) continue;
            if (*info->ClassType == typeid(*this)) return info;
            if (!fallback && info->IsA(*this)) fallback = info;
        }
        return fallback;
    }

    WireAudience AudienceOf(CallKind kind) const;
    bool Unregistered(CallKind kind) const;
    bool Unwritable(const CallInfo& info, const char* why) const;
    void Route(CallKind kind, const CallInfo& info, const Writer& payload);

    int AddSyncVar(SyncVarBase* v, const syncvar_detail::Codec& codec);
    int AddSyncList(SyncListBase* l);
    void SetSyncListDirtyBit(int index);

    // What the server's tick reads of a changed component, together: its dirty masks and the
    // list of its fields (the first few in place).
    std::uint64_t syncVarDirty_ = 0;
    std::uint64_t syncListDirty_ = 0;
    SmallList<syncvar_detail::Slot, 4> syncVars_;
    NetworkIdentity* identity_ = nullptr;
    std::vector<syncvar_detail::Hook> syncVarHooks_;
    std::vector<SyncListBase*> syncLists_;
    std::uint32_t invoking_ = 0;
};

}  // namespace engine
