/*
 * Turns a component's synchronised fields and lists into wire data and back, and routes its remote
 * calls to the client or server world. Fields and lists register with their owner on construction
 * and are then known by index, which is also their bit in a 64-bit dirty mask. A change sets its
 * bit and marks the identity dirty; SerializeChanges writes the masks with the flagged entries,
 * and ClearDirty resets them. Both ends must have registered the same entries in the same order,
 * because only position tells them apart.
 */
#include "engine/net/NetworkBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/ClientWorld.h"
#include "engine/net/ServerWorld.h"

namespace engine {

namespace call_detail {
// Notes which call is being delivered. When the method's body reaches Send with the same id, Send
// clears the mark and returns false, so the body runs instead of being sent again. The old value
// goes back to the caller for RestoreInvoking, which lets deliveries nest.
void MarkInvoking(NetworkBehaviour& b, std::uint32_t id, std::uint32_t& previous) {
    previous = b.invoking_;
    b.invoking_ = id;
}
void RestoreInvoking(NetworkBehaviour& b, std::uint32_t previous) { b.invoking_ = previous; }
}  // namespace call_detail

// While identity_ is unset, each call searches again and the result is not stored. Null means no
// identity was found, and the accessors below then answer false, 0 or null.
NetworkIdentity* NetworkBehaviour::Identity() const {
    if (identity_) return identity_;
    return gameObject().GetComponentInParent<NetworkIdentity>();
}

bool NetworkBehaviour::IsServer() const {
    NetworkIdentity* id = Identity();
    return id && id->IsServer();
}
bool NetworkBehaviour::IsClient() const {
    NetworkIdentity* id = Identity();
    return id && id->IsClient();
}
bool NetworkBehaviour::IsLocalPlayer() const {
    NetworkIdentity* id = Identity();
    return id && id->IsLocalPlayer();
}
bool NetworkBehaviour::HasAuthority() const {
    NetworkIdentity* id = Identity();
    return id && id->HasAuthority();
}
std::uint32_t NetworkBehaviour::NetId() const {
    NetworkIdentity* id = Identity();
    return id ? id->NetId() : 0;
}
NetworkConnection* NetworkBehaviour::ConnectionToClient() const {
    NetworkIdentity* id = Identity();
    return id ? id->ConnectionToClient() : nullptr;
}
NetworkConnection* NetworkBehaviour::ConnectionToServer() const {
    NetworkIdentity* id = Identity();
    return id ? id->ConnectionToServer() : nullptr;
}

bool NetworkBehaviour::OnSerialize(Writer& w, bool initialState) {
    const std::size_t n = syncVars_.size();
    if (initialState) {
        // The initial state carries no mask, so the reader must go through the same number of
        // fields.
        for (std::size_t i = 0; i < n; ++i) syncVars_[i].Kind->Write(*syncVars_[i].Field, w);
        return n != 0;
    }
    // Written even when it is zero, since the reader always expects a mask here. With fields 0 and
    // 2 changed the mask is 5, and only those two values follow.
    w.WriteVarUInt(syncVarDirty_);
    for (std::size_t i = 0; i < n && i < 64; ++i)
        if (syncVarDirty_ & (1ull << i)) syncVars_[i].Kind->Write(*syncVars_[i].Field, w);
    return syncVarDirty_ != 0;
}

void NetworkBehaviour::OnDeserialize(Reader& r, bool initialState) {
    const std::size_t n = syncVars_.size();
    if (initialState) {
        for (std::size_t i = 0; i < n; ++i) syncVars_[i].Kind->ReadApply(*syncVars_[i].Field, r);
        return;
    }
    std::uint64_t mask = r.ReadVarUInt();
    // With three fields, mask 5 shifted right by 3 leaves 0 and passes, while mask 8 leaves 1 and
    // is refused. The n < 64 test comes first because shifting a 64-bit value by 64 is undefined.
    if (n < 64 && (mask >> n) != 0) throw WireError("dirty bit of no field");
    for (std::size_t i = 0; i < n && i < 64; ++i)
        if (mask & (1ull << i)) syncVars_[i].Kind->ReadApply(*syncVars_[i].Field, r);
}

void NetworkBehaviour::SerializeFull(Writer& w) {
    OnSerialize(w, true);
    for (SyncListBase* l : syncLists_) l->WriteFull(w);
}

bool NetworkBehaviour::SerializeChanges(Writer& w) {
    bool wrote = OnSerialize(w, false);
    // A component without lists sends no list mask at all. DeserializeChanges makes the same test,
    // so both must change together.
    if (syncLists_.empty()) return wrote;
    w.WriteVarUInt(syncListDirty_);
    for (SyncListBase* l : syncLists_)
        if (l->Index() < 64 && (syncListDirty_ & (1ull << l->Index()))) l->WriteOps(w);
    return wrote || syncListDirty_ != 0;
}

void NetworkBehaviour::DeserializeFull(Reader& r) {
    OnDeserialize(r, true);
    for (SyncListBase* l : syncLists_) l->ReadFull(r);
    OnStateApplied();
}

void NetworkBehaviour::DeserializeChanges(Reader& r) {
    OnDeserialize(r, false);
    if (!syncLists_.empty()) {
        std::uint64_t mask = r.ReadVarUInt();
        if (syncLists_.size() < 64 && (mask >> syncLists_.size()) != 0) throw WireError("dirty bit of no list");
        for (SyncListBase* l : syncLists_)
            if (l->Index() < 64 && (mask & (1ull << l->Index()))) l->ReadOps(r);
    }
    OnStateApplied();
}

// The lists' pending operations are cleared along with the masks, so that bits and operations
// cover the same span of changes.
void NetworkBehaviour::ClearDirty() {
    syncVarDirty_ = 0;
    syncListDirty_ = 0;
    for (SyncListBase* l : syncLists_) l->ClearOps();
}

void NetworkBehaviour::SetSyncVarDirtyBit(std::uint64_t bits) {
    syncVarDirty_ |= bits;
    if (identity_) identity_->MarkDirty();
}

void NetworkBehaviour::SetSyncListDirtyBit(int index) {
    // A shift by a negative count or by 64 and more is undefined, so such an index never reaches
    // the mask.
    if (index < 0 || index >= 64) return;
    syncListDirty_ |= 1ull << index;
    if (identity_) identity_->MarkDirty();
}

// The returned index is the field's place in the list and its bit number. Only pointers are kept,
// so the field and its codec must outlive their use here.
int NetworkBehaviour::AddSyncVar(SyncVarBase* v, const syncvar_detail::Codec& codec) {
    if (syncVars_.size() >= 64) Log::Error("A networked component has more than 64 synchronised fields");
    syncVars_.push_back({v, &codec});
    return static_cast<int>(syncVars_.size()) - 1;
}

int NetworkBehaviour::AddSyncList(SyncListBase* l) {
    if (syncLists_.size() >= 64) Log::Error("A networked component has more than 64 synchronised lists");
    syncLists_.push_back(l);
    return static_cast<int>(syncLists_.size()) - 1;
}

// A target call names the connection of the object's client as receiver, while a client call names
// no single one.
WireAudience NetworkBehaviour::AudienceOf(CallKind kind) const {
    switch (kind) {
        case CallKind::Command: return {};
        case CallKind::ClientRpc: return {true, nullptr};
        case CallKind::TargetRpc: return {true, ConnectionToClient()};
    }
    return {};
}

// Returns true so that Send passes it straight on and the caller stops, rather than running the
// body on the sending side.
bool NetworkBehaviour::Unregistered(CallKind kind) const {
    const char* what = kind == CallKind::Command ? "command" : kind == CallKind::ClientRpc ? "client call" : "target call";
    Log::Error(std::string("A ") + what + " of '" + gameObject().Name() + "' was not sent: it is not registered");
    return true;
}

bool NetworkBehaviour::Unwritable(const CallInfo& info, const char* why) const {
    Log::Error(info.Name + " was not sent: " + why);
    return true;
}

void NetworkBehaviour::Route(CallKind kind, const CallInfo& info, const Writer& payload) {
    if (info.Kind != kind) {
        Log::Error(info.Name + " was not sent: it is registered as another kind of call");
        return;
    }
    NetworkIdentity* id = Identity();
    // The component's place under its identity travels with the call, so a component its identity
    // does not list (-1) cannot send.
    int index = id ? id->IndexOf(this) : -1;
    switch (kind) {
        case CallKind::Command: {
            if (!id || !id->IsClient() || index < 0) {
                Log::Error("Command " + info.Name + " was not sent: no client runs for this object.");
                return;
            }
            if (id->IsServer()) {  // the host's own client: straight to its server
                ServerWorld* server = id->Server();
                NetworkConnection* local = server->LocalConnection();
                if (!local) return;
                Reader r(payload.Bytes(), payload.Size(), server->Config().Limits);
                // The command is delivered before SendCommand returns. Send only guards the
                // writing of arguments, so a WireError raised here would otherwise escape into the
                // game code that made the call.
                try {
                    server->ReceiveCommand(*local, id->NetId(), index, info.Id, r);
                } catch (const WireError& e) {
                    Log::Error("Command " + info.Name + " could not be delivered: " + e.what());
                }
                return;
            }
            id->Client()->SendCommand(*id, index, info, payload);
            return;
        }
        case CallKind::ClientRpc:
            if (!id || !id->IsServer() || index < 0) {
                Log::Error("RPC " + info.Name + " was not sent: no server runs for this object.");
                return;
            }
            id->Server()->SendClientRpc(*id, index, info, payload);
            return;
        case CallKind::TargetRpc:
            if (!id || !id->IsServer() || index < 0) {
                Log::Error("TargetRPC " + info.Name + " was not sent: no server runs for this object.");
                return;
            }
            id->Server()->SendTarget(*id, index, info, payload);
            return;
    }
}

// --- synchronised fields and lists ---

SyncVarBase::SyncVarBase(NetworkBehaviour* owner, const syncvar_detail::Codec& codec)
    : owner_(owner), index_(static_cast<std::uint16_t>(owner->AddSyncVar(this, codec))) {}

void SyncVarBase::Write(Writer& w) const { owner_->syncVars_[index_].Kind->Write(*this, w); }

void SyncVarBase::ReadApply(Reader& r) { owner_->syncVars_[index_].Kind->ReadApply(*this, r); }

void SyncVarBase::MarkChanged() {
    // Reads identity_ directly, without the search Identity() may do. While it is null the change
    // is still flagged.
    NetworkIdentity* id = owner_->identity_;
    if (id && !id->IsServer()) return;  // a client's copy
    if (index_ < 64) owner_->SetSyncVarDirtyBit(Bit());
}

// True only on a server that also has a local client; a server without one, a plain client and a
// component without identity_ all give false.
bool SyncVarBase::SetterRunsHook() const {
    NetworkIdentity* id = owner_->identity_;
    return id && id->IsServer() && id->Server()->HasLocalClient();
}

void SyncVarBase::AddHook(const syncvar_detail::Hook& hook) {
    owner_->syncVarHooks_.push_back(hook);
    // Stored one higher than the place in the vector: the first hook gets 1 and RunHook subtracts
    // one again, so 0 never names a hook.
    hook_ = static_cast<std::uint16_t>(owner_->syncVarHooks_.size());
}

void SyncVarBase::RunHook(const void* oldValue, const void* newValue) {
    // By place, from a copy: the game's code runs in between.
    const std::size_t at = static_cast<std::size_t>(hook_) - 1;
    // A hook that sets its own field comes back here and returns, which stops endless recursion.
    if (owner_->syncVarHooks_[at].Running) return;
    owner_->syncVarHooks_[at].Running = true;
    // A hook added during Invoke may reallocate the vector and would leave a reference dangling;
    // the index and the copy stay valid.
    const syncvar_detail::Hook hook = owner_->syncVarHooks_[at];
    try {
        hook.Invoke(*owner_, hook, oldValue, newValue);
    } catch (const std::exception& e) {
        Log::Error(std::string("Change hook failed: ") + e.what());
    } catch (...) {
        Log::Error("Change hook failed");
    }
    // Reached after a throw as well, since both handlers swallow it; a flag left set would silence
    // this hook for good.
    owner_->syncVarHooks_[at].Running = false;
}

SyncListBase::SyncListBase(NetworkBehaviour* owner) : owner_(owner), index_(owner->AddSyncList(this)) {}

bool SyncListBase::Recording() const {
    return owner_ && owner_->identity_ && owner_->identity_->IsServer();
}

void SyncListBase::MarkChanged() {
    if (owner_) owner_->SetSyncListDirtyBit(index_);
}

// The server's objects are searched first, the client's only when the identity has no server. An
// id that is not found gives null.
GameObject* SyncListBase::Resolve(std::uint32_t netId) const {
    NetworkIdentity* id = owner_ ? owner_->Identity() : nullptr;
    if (!id) return nullptr;
    NetworkIdentity* found = nullptr;
    if (id->Server()) found = id->Server()->Find(netId);
    else if (id->Client() && id->IsClient()) found = id->Client()->Find(netId);
    return found ? &found->gameObject() : nullptr;
}

namespace synclist_detail {
// 0 stands for both a null object and one without an identity.
std::uint32_t NetIdOf(GameObject* object) {
    if (!object) return 0;
    NetworkIdentity* id = object->GetComponent<NetworkIdentity>();
    return id ? id->NetId() : 0;
}
void ObjectRefCodec::Write(Writer& w, const ObjectRef& v) {
    GameObject* g = v.object.get();
    // A live object gives its current id. Otherwise the stored id is passed on, so a reference to
    // an object not present here keeps its id.
    w.WriteUInt32(g ? NetIdOf(g) : v.netId);
}
}  // namespace synclist_detail

}  // namespace engine
