/*
 * Runs the client side of a session, either over a transport or inside a host process that shares
 * the server's objects. Poll takes in events at the start of a frame: a welcome opens the session,
 * and then spawns, despawns, states and calls are applied to the objects in spawned_. Outgoing
 * messages gather in one reliable batch, sent by Poll, by Tick late in the frame, or when it grows
 * too large. Game callbacks may stop the client or destroy objects at nearly any point, so the
 * code rechecks active_ and object pointers after them.
 */
#include "engine/net/ClientWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkTransform.h"
#include "engine/net/ServerWorld.h"
#include "engine/net/Sessions.h"

namespace engine {
namespace {

using net::Msg;

using Sessions = net::Sessions<ClientWorld>;
using DeliveringScope = Sessions::Scope;
using net::Guarded;
using net::GuardedNotice;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

const char* KindWord(CallKind kind) {
    switch (kind) {
        case CallKind::Command: return "Command";
        case CallKind::ClientRpc: return "RPC";
        case CallKind::TargetRpc: return "TargetRPC";
    }
    return "Call";
}

}  // namespace

ClientWorld::ClientWorld(std::unique_ptr<TransportClient> transport, Settings settings, Events events)
    : transport_(std::move(transport)), settings_(std::move(settings)), events_(std::move(events)) {
    connection_.client_ = this;
}

// A host's client has no transport; host_ being set is what the other methods use to tell the two
// modes apart.
ClientWorld::ClientWorld(ServerWorld& host, Settings settings, Events events)
    : host_(&host), settings_(std::move(settings)), events_(std::move(events)) {
    connection_.client_ = this;
    connection_.local_ = true;
}

ClientWorld::~ClientWorld() { Stop(); }

ClientWorld* ClientWorld::Current() { return Sessions::Current(); }

bool ClientWorld::AnyActive() { return !Sessions::Started().empty(); }

void ClientWorld::Connect(const std::string& address, std::uint16_t port) {
    // A client that is already active ignores a second Connect; it must be stopped first.
    if (active_) return;
    active_ = true;
    connected_ = false;
    disconnectRequested_ = false;
    pendingLost_.clear();
    // Both hooks capture this, so Deactivate has to remove them before the object can go.
    pollHook_ = Runtime::Get().AddHook(FramePhase::FrameStart, [this] { Poll(); }, 0);
    tickHook_ = Runtime::Get().AddHook(FramePhase::Late, [this] { Tick(); }, 20);
    Sessions::Started().push_back(this);
    connection_.address_ = address;
    serverOnlineScene_.clear();
    connectStarted_ = Time::RealtimeSinceStartupPrecise();
    if (host_) {
        // Joining the local server waits for the next Poll, so the connect notification never
        // arrives from inside Connect.
        pendingLocalConnect_ = true;
        return;
    }
    transport_->SetMaxPacketBytes(settings_.Limits.MaxPacketBytes);
    transport_->Connect(address, port);
}

void ClientWorld::Deactivate() {
    active_ = false;
    connected_ = false;
    Runtime::Get().RemoveHook(pollHook_);
    Runtime::Get().RemoveHook(tickHook_);
    std::erase(Sessions::Started(), this);
}

void ClientWorld::Stop() {
    if (!active_) return;
    // Callbacks run by Close may drop the last owner of this client; the local pointer keeps it
    // alive until the method ends. From the destructor the lock simply gives null.
    auto keep = weak_from_this().lock();
    Close(true);
}

// Deactivate comes first, so that a Stop or Lost called from a callback returns at once. TearDown
// must still see host_, by which RemoveReplica knows to leave the server's objects alone. Flush
// does not look at active_, so commands already queued still go out when `flush` is set.
void ClientWorld::Close(bool flush) {
    Deactivate();
    TearDown();
    if (host_) {
        ServerWorld* host = host_;
        host_ = nullptr;
        host->DetachLocalClient();
    } else if (transport_) {
        if (flush) Flush();
        transport_->Disconnect();
    }
}

// Only notes the wish, and the first reason wins. Poll or Tick carries it out, which keeps the
// objects in place while a message is still being handled.
void ClientWorld::RequestDisconnect(const std::string& reason) {
    if (!active_ || disconnectRequested_) return;
    disconnectRequested_ = true;
    disconnectReason_ = reason;
}

// Closes without sending what is queued. The notification comes last, when the client is inactive
// and its replicas are gone, so the handler may connect again.
void ClientWorld::Lost(const std::string& reason) {
    if (!active_) return;
    auto keep = weak_from_this().lock();
    Close(false);
    if (events_.Disconnected) GuardedNotice("The disconnect notification", [&] { events_.Disconnected(reason); });
}

void ClientWorld::OnHostStopped() {
    // Runs while host_ is still set, for the sake of RemoveReplica. The client stays active, and
    // its next Poll sees pendingLost_ and reports the loss.
    TearDown();
    host_ = nullptr;
    connected_ = false;
    pendingLost_ = "the server stopped";
}

void ClientWorld::TearDown() {
    // Walks a sorted copy of the ids, because OnStopClient may remove entries from the map. For
    // the same reason the id is looked up again on each turn and the object tested after its
    // callbacks.
    for (std::uint32_t netId : net::SortedIds(spawned_)) {
        auto it = spawned_.find(netId);
        if (it == spawned_.end()) continue;
        NetworkIdentity* o = it->second;
        Ptr<NetworkIdentity> alive(o);
        StopObject(*o);
        if (!alive) continue;
        spawned_.erase(netId);
        RemoveReplica(*o);
    }
    spawned_.clear();
    // Follows the loop above, since RemoveReplica puts scene objects back into this pool. The
    // survivors must not keep a pointer to this client.
    for (auto& [sceneId, o] : sceneObjects_) o->client_ = nullptr;
    sceneObjects_.clear();
    localPlayer_ = nullptr;
}

// --- frame ---

void ClientWorld::Poll() {
    if (!active_) return;
    auto keep = weak_from_this().lock();
    DeliveringScope scope(this);
    if (!pendingLost_.empty()) {
        // Moved out and cleared before Lost, whose callback may start a new connection that must
        // not find the old reason.
        std::string reason = std::move(pendingLost_);
        pendingLost_.clear();
        Lost(reason);
        return;
    }
    if (host_) {
        if (pendingLocalConnect_) {
            pendingLocalConnect_ = false;
            host_->AttachLocalClient(*this);
            connected_ = true;
            connection_.greeted_ = true;
            if (events_.Connected) GuardedNotice("The connect notification", [&] { events_.Connected(); });
        }
        // The connect notification just above may have asked to disconnect or stopped the client,
        // so both are tested again.
        if (active_ && disconnectRequested_) Lost(disconnectReason_);
        return;
    }
    std::vector<TransportEvent> events;
    // Borrows the member's storage for this call and gives it back at the end, so its capacity is
    // reused from frame to frame.
    events.swap(events_buffer_);
    events.clear();
    transport_->Poll(events);
    for (auto& e : events) {
        // Once the session has ended, the remaining events are dropped but still handed back
        // through Recycle.
        if (!active_ || disconnectRequested_) break;
        HandleEvent(e);
    }
    transport_->Recycle(events);
    events.clear();
    events_buffer_.swap(events);
    if (active_ && disconnectRequested_) {
        Lost(disconnectReason_);
        return;
    }
    // connected_ becomes true only with the welcome, so a server that accepts the link and then
    // stays silent times out as well. A timeout of zero or less waits for ever.
    if (active_ && !connected_ && settings_.ConnectTimeout > 0 &&
        Time::RealtimeSinceStartupPrecise() - connectStarted_ > settings_.ConnectTimeout) {
        Lost("no answer from the server");
        return;
    }
    if (active_) Flush();
}

// Sends what game code queued during the frame, and carries out a disconnect asked for since Poll
// without waiting for the next frame.
void ClientWorld::Tick() {
    if (!active_) return;
    if (disconnectRequested_) {
        auto keep = weak_from_this().lock();
        DeliveringScope scope(this);
        Lost(disconnectReason_);
        return;
    }
    Flush();
}

void ClientWorld::Flush() {
    if (!transport_ || host_) return;
    SendBatch();
    transport_->Flush();
}

void ClientWorld::SendBatch() {
    if (connection_.reliable_.Empty()) return;
    transport_->Send(Channel::Reliable, connection_.reliable_.Data().Bytes(), connection_.reliable_.Size());
    connection_.reliable_.Clear();
}

// The channel makes no difference: messages share one batch and so keep the order in which they
// were queued. The size is tested after appending, so a batch may pass the limit by its last
// message before it is sent.
void ClientWorld::Queue(Channel channel, const Writer& message) {
    (void)channel;
    connection_.reliable_.Append(message);
    if (connection_.reliable_.Size() > net::kReliableBatchBytes && transport_ && !host_) SendBatch();
}

void ClientWorld::HandleEvent(TransportEvent& e) {
    switch (e.Type) {
        case TransportEvent::Kind::Connected: {
            Writer hello;
            hello.WriteByte(static_cast<std::uint8_t>(Msg::Hello));
            hello.WriteUInt32(net::kMagic);
            hello.WriteUInt16(net::kProtocolVersion);
            Queue(Channel::Reliable, hello);
            Flush();
            return;
        }
        case TransportEvent::Kind::Data:
            try {
                // The callback returns false once a message has ended the session, so that no
                // later message of the payload is applied.
                net::ForEachMessage(e.Payload.data(), e.Payload.size(), settings_.Limits, [&](Reader& m) {
                    HandleMessage(m);
                    return active_ && !disconnectRequested_;
                });
            } catch (const WireError& ex) {
                // A handler may have stopped the client before the error was thrown; then there is
                // nothing left to close or log.
                if (!active_) return;
                Log::Error(std::string("Connection to the server closed: malformed message: ") + ex.what());
                Lost(std::string("malformed message: ") + ex.what());
            } catch (const std::exception& ex) {
                // A game type's reader failed: the rest of the message cannot be trusted.
                if (!active_) return;
                Log::Error(std::string("Connection to the server closed: message could not be read: ") + ex.what());
                Lost(std::string("message could not be read: ") + ex.what());
            }
            return;
        case TransportEvent::Kind::Disconnected: Lost(e.Reason.empty() ? "connection closed" : e.Reason); return;
    }
}

// Until the welcome, only a refusal or the welcome itself is accepted. WireErrors thrown here are
// caught in HandleEvent, which closes the connection.
void ClientWorld::HandleMessage(Reader& m) {
    auto kind = static_cast<Msg>(m.ReadByte());
    if (!connected_) {
        if (kind == Msg::Refused) {
            std::string why = m.ReadString().str();
            Log::Error("Connection to the server refused: " + why);
            RequestDisconnect("refused: " + why);
            return;
        }
        if (kind != Msg::Welcome) throw WireError("the server must begin with its welcome");
        std::uint32_t magic = m.ReadUInt32();
        std::uint16_t version = m.ReadUInt16();
        if (magic != net::kMagic) throw WireError("not a server of this game");
        // Leaves before reading further, since another version may lay out the rest differently.
        // This counts as a refusal, not as a malformed message.
        if (version != net::kProtocolVersion) {
            std::string why = "the server speaks network protocol version " + std::to_string(version) +
                              ", this client speaks version " + std::to_string(net::kProtocolVersion);
            Log::Error("Connection to the server refused: " + why);
            RequestDisconnect("refused: " + why);
            return;
        }
        float interval = m.ReadFloat();
        PoseGrid grid;
        grid.PositionStep = m.ReadFloat();
        grid.HeadingSteps = m.ReadUInt16();
        std::string scene = m.ReadString().str();
        m.ExpectEnd();
        // Written as a negated comparison so that NaN fails too: 0 and NaN are refused, 0.05 and
        // 10 pass. The members below are set only after these checks, so a bad welcome changes
        // nothing.
        if (!(interval > 0.f) || interval > 10.f) throw WireError("bad synchronisation interval");
        if (!(grid.PositionStep >= 1e-5f) || grid.PositionStep > 100.f) throw WireError("bad position step");
        if (grid.HeadingSteps < 4) throw WireError("bad heading steps");
        syncInterval_ = interval;
        serverOnlineScene_ = std::move(scene);
        grid_ = grid;
        connected_ = true;
        connection_.greeted_ = true;
        if (events_.Connected) GuardedNotice("The connect notification", [&] { events_.Connected(); });
        return;
    }
    switch (kind) {
        case Msg::Spawn: HandleSpawn(m); return;
        case Msg::Despawn: HandleDespawn(m); return;
        case Msg::State: HandleState(m); return;
        case Msg::Call: {
            std::uint32_t netId = m.ReadUInt32();
            int behaviour = m.ReadByte();
            std::uint32_t callId = m.ReadUInt32();
            HandleCall(netId, behaviour, callId, m);
            return;
        }
        default: throw WireError("unexpected message kind " + std::to_string(static_cast<int>(kind)));
    }
}

void ClientWorld::Ready() {
    // Ignored before the welcome and once the connection is marked ready.
    if (!active_ || !connected_ || connection_.ready_) return;
    connection_.ready_ = true;
    if (host_) {
        if (NetworkConnection* local = host_->LocalConnection()) host_->ReceiveReady(*local);
        return;
    }
    // Must come before the message: the server may answer with spawns that name scene objects,
    // which have to be in the pool by then.
    CollectSceneObjects();
    Writer ready;
    ready.WriteByte(static_cast<std::uint8_t>(Msg::Ready));
    Queue(Channel::Reliable, ready);
    Flush();
}

// Hides the scene's networked objects and files them by scene id. HandleSpawn takes one out and
// shows it when the server names it; RemoveReplica puts it back.
void ClientWorld::CollectSceneObjects() {
    std::vector<NetworkIdentity*> list = FreeSceneIdentities();
    AssignSceneIds(list);
    for (NetworkIdentity* o : list) {
        o->sceneObject_ = true;
        o->client_ = this;  // kept until the server shows it
        sceneObjects_[o->sceneId_] = o;
        o->gameObject().SetActive(false);
    }
}

NetworkIdentity* ClientWorld::Find(std::uint32_t netId) const {
    auto it = spawned_.find(netId);
    return it == spawned_.end() ? nullptr : it->second;
}

// --- messages ---

void ClientWorld::HandleSpawn(Reader& r) {
    // The whole message is read and checked before an object is touched. Flag 1 marks the owner, 2
    // the local player, and 4 says that a transform baseline follows.
    std::uint32_t netId = r.ReadUInt32();
    std::uint32_t templateId = r.ReadUInt32();
    std::uint64_t sceneId = r.ReadUInt64();
    std::uint8_t flags = r.ReadByte();
    Vector3 position = r.ReadVector3();
    Quaternion rotation = r.ReadQuaternion();
    Vector3 scale = r.ReadVector3();
    // A copy of the reader that remembers where the baseline starts. The baseline is skipped now
    // and read through this copy once the object exists.
    Reader baseline = r;
    if (flags & 4) NetworkTransform::SkipBaseline(r);
    std::size_t count = r.ReadByte();
    std::vector<Reader> states;
    states.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t length = r.ReadUInt32();
        // Each component gets a reader over its own bytes, so one that reads too much cannot run
        // into the next.
        states.push_back(r.Sub(length));
    }
    r.ExpectEnd();
    if (netId == 0) throw WireError("spawn without a network id");
    // Only the three known bits may be set: 3 means owner and local player, while 9 is refused for
    // its bit 8.
    if (flags & ~7u) throw WireError("bad spawn flags");
    if (!Finite(position) || !Finite(rotation) || !Finite(scale)) throw WireError("bad spawn transform");
    bool owner = flags & 1;
    bool localPlayer = flags & 2;

    // A spawn for a known id only refreshes the component states; the transform and the flags of
    // the message are left unused.
    if (NetworkIdentity* existing = Find(netId)) {
        if (existing->behaviours_.size() != count) throw WireError("component count differs from the object's");
        for (std::size_t i = 0; i < count; ++i) {
            existing->behaviours_[i]->DeserializeFull(states[i]);
            states[i].ExpectEnd();
        }
        return;
    }

    NetworkIdentity* o = nullptr;
    // The object leaves the pool as it becomes a replica. A scene id that is not in the pool falls
    // through to the template below.
    if (sceneId != 0) {
        auto it = sceneObjects_.find(sceneId);
        if (it != sceneObjects_.end()) {
            o = it->second;
            sceneObjects_.erase(it);
            o->gameObject().SetActive(true);
            o->gameObject().transform().SetPositionAndRotation(position, rotation);
        }
    }
    if (!o) {
        const std::string* name = templateId ? Templates::NameOf(templateId) : nullptr;
        // The template must be known and also listed as spawnable in the settings. Otherwise this
        // spawn is ignored and the connection goes on.
        if (!name || !settings_.SpawnableTemplates.count(templateId)) {
            Log::Error("Spawn of object " + std::to_string(netId) + " ignored: template " +
                       std::to_string(templateId) + " is not registered as spawnable");
            return;
        }
        GameObject* g = Templates::Instantiate(*name, position, rotation);
        if (!g) return;
        g->transform().SetLocalScale(scale);
        o = g->GetComponent<NetworkIdentity>();
        if (!o) {
            Log::Error("Template '" + *name + "' has no NetworkIdentity on its root");
            Runtime::Get().Destroy(g);
            return;
        }
    }
    o->CollectBehaviours();
    if (o->behaviours_.size() != count) {
        // The name is copied first, because RemoveReplica may destroy the object that holds it.
        std::string name = o->gameObject().Name();
        RemoveReplica(*o);
        throw WireError("object '" + name + "' has another number of networked components than the server's");
    }
    o->client_ = this;
    o->netId_ = netId;
    o->clientActive_ = true;
    o->authority_ = owner;
    o->localPlayer_ = localPlayer;
    // Registered before its state is read, so if a reader throws, the TearDown that follows still
    // finds and removes the object.
    spawned_[netId] = o;
    for (std::size_t i = 0; i < count; ++i) {
        o->behaviours_[i]->DeserializeFull(states[i]);
        states[i].ExpectEnd();
    }
    if (o->netTransform_) {
        o->netTransform_->Snap(position, rotation);
        if (flags & 4) o->netTransform_->ReadBaseline(baseline);
    }
    // Set before StartObject, so that the start callbacks already see the local player.
    if (localPlayer) localPlayer_ = o;
    StartObject(*o);
}

void ClientWorld::HandleDespawn(Reader& r) {
    std::uint32_t netId = r.ReadUInt32();
    r.ExpectEnd();
    NetworkIdentity* o = Find(netId);
    if (!o) return;
    Ptr<NetworkIdentity> alive(o);
    StopObject(*o);
    // OnStopClient may have destroyed the object or put another under this id; then there is
    // nothing left to remove here.
    if (!alive || Find(netId) != o) return;
    spawned_.erase(netId);
    if (localPlayer_ == o) localPlayer_ = nullptr;
    RemoveReplica(*o);
}

// Reads object records until the message ends. The low kPoseBits of a header say which pose parts
// follow, and the rest is a mask of changed components. Were kPoseBits 3, header 21 would give
// pose 5 and mask 2, so component 1 follows.
void ClientWorld::HandleState(Reader& r) {
    std::uint32_t netId = 0;
    while (!r.AtEnd()) {
        net::ReadObjectId(r, netId);
        const std::uint64_t header = r.ReadVarUInt();
        const auto pose = static_cast<std::uint8_t>(header & ((1u << net::kPoseBits) - 1));
        const std::uint64_t components = header >> net::kPoseBits;
        NetworkIdentity* o = Find(netId);
        if (o && o->netTransform_) o->netTransform_->ReadChanges(pose, r, grid_, static_cast<float>(syncInterval_));
        else NetworkTransform::SkipChanges(pose, r);
        for (std::size_t index = 0; index < 64 - net::kPoseBits; ++index) {
            if (!(components & (1ull << index))) continue;
            // Taken before the test for the object, because Sub is what moves the reader past this
            // component.
            Reader part = r.Sub(r.ReadVarUInt32());
            if (!o) continue;
            if (index >= o->behaviours_.size()) throw WireError("state of no such component");
            o->behaviours_[index]->DeserializeChanges(part);
            part.ExpectEnd();
        }
    }
}

// An unknown call id or component closes the connection, as the two programs then disagree. A
// missing object only earns a warning, and so does not cost the session.
void ClientWorld::HandleCall(std::uint32_t netId, int behaviour, std::uint32_t callId, Reader& payload) {
    const CallInfo* info = CallRegistry::Find(callId);
    if (!info) throw WireError("unknown call id " + std::to_string(callId));
    if (info->Kind == CallKind::Command) {
        Log::Error("Command " + info->Name + " called on client.");
        return;
    }
    NetworkIdentity* o = Find(netId);
    if (!o) {
        Log::Warning(std::string(KindWord(info->Kind)) + " " + info->Name + " for object " + std::to_string(netId) +
                     " ignored: no such object");
        return;
    }
    if (behaviour < 0 || behaviour >= static_cast<int>(o->behaviours_.size())) throw WireError("no such component");
    if (CallReceived) CallReceived(*o->behaviours_[static_cast<std::size_t>(behaviour)], *info, payload);
    try {
        info->Invoke(*o->behaviours_[static_cast<std::size_t>(behaviour)], payload);
    } catch (const CallFailed& e) {
        // Only an exception from the handler itself is logged here. A WireError from a malformed
        // payload passes on to HandleEvent and ends the connection.
        Log::Error(std::string(KindWord(info->Kind)) + " " + info->Name + " threw: " + e.what());
    }
}

// --- objects ---

void ClientWorld::StartObject(NetworkIdentity& o) {
    // The flag is set before the callbacks, so a nested call does not start the object twice.
    if (o.startedOnClient_) return;
    o.startedOnClient_ = true;
    Ptr<NetworkIdentity> alive(&o);
    DeliveringScope scope(this);
    // OnStartClient runs on all components before the first OnStartAuthority, and those before
    // OnStartLocalPlayer. After each callback the object may be destroyed or despawned, which ends
    // the sequence.
    for (NetworkBehaviour* b : o.behaviours_) {
        Guarded("OnStartClient", *b, [&] { b->OnStartClient(); });
        if (!alive || !o.clientActive_) return;
    }
    if (o.authority_)
        for (NetworkBehaviour* b : o.behaviours_) {
            Guarded("OnStartAuthority", *b, [&] { b->OnStartAuthority(); });
            if (!alive || !o.clientActive_) return;
        }
    if (o.localPlayer_)
        for (NetworkBehaviour* b : o.behaviours_) {
            Guarded("OnStartLocalPlayer", *b, [&] { b->OnStartLocalPlayer(); });
            if (!alive || !o.clientActive_) return;
        }
}

// Does nothing for an object that was not started, so the paths that end a replica may call it
// more than once. The object may be gone when this returns, so callers hold a Ptr to it and check.
void ClientWorld::StopObject(NetworkIdentity& o) {
    if (!o.startedOnClient_) return;
    o.startedOnClient_ = false;
    Ptr<NetworkIdentity> alive(&o);
    DeliveringScope scope(this);
    for (NetworkBehaviour* b : o.behaviours_) {
        Guarded("OnStopClient", *b, [&] { b->OnStopClient(); });
        if (!alive) return;
    }
}

void ClientWorld::RemoveReplica(NetworkIdentity& o) {
    o.clientActive_ = false;
    o.authority_ = false;
    o.localPlayer_ = false;
    o.startedOnClient_ = false;
    // A shared object is only detached, since it is still live on the server. Of the others, a
    // scene object is hidden and pooled again, and one made from a template is destroyed.
    if (host_ || o.server_) {  // the host's client shares the server's object
        o.client_ = nullptr;
        return;
    }
    o.netId_ = 0;
    if (o.sceneObject_) {
        o.gameObject().SetActive(false);
        sceneObjects_[o.sceneId_] = &o;  // the server may show it again
        return;
    }
    o.client_ = nullptr;
    Runtime::Get().Destroy(&o.gameObject());
}

// Takes an object that is being destroyed out of the client's tables. The pointers are compared as
// well as the ids, so an entry that belongs to another object stays.
void ClientWorld::OnReplicaDestroyed(NetworkIdentity& o) {
    auto pooled = sceneObjects_.find(o.sceneId_);
    if (pooled != sceneObjects_.end() && pooled->second == &o) sceneObjects_.erase(pooled);
    auto it = spawned_.find(o.netId_);
    if (it != spawned_.end() && it->second == &o) {
        StopObject(o);
        spawned_.erase(it);
    }
    if (localPlayer_ == &o) localPlayer_ = nullptr;
    o.client_ = nullptr;
    o.clientActive_ = false;
}

// --- the host's client ---

void ClientWorld::LocalSpawn(NetworkIdentity& o, bool owner, bool localPlayer) {
    // Counterpart of HandleSpawn for the shared object. The network id and the component states
    // are already in place, so only the client's marks are set before the start callbacks.
    if (!active_) return;
    o.client_ = this;
    o.clientActive_ = true;
    o.authority_ = owner;
    o.localPlayer_ = localPlayer;
    spawned_[o.netId_] = &o;
    if (localPlayer) localPlayer_ = &o;
    StartObject(o);
}

void ClientWorld::LocalDespawn(NetworkIdentity& o) {
    auto it = spawned_.find(o.netId_);
    // Nothing to do when this client never showed the object or the id now belongs to another.
    if (it == spawned_.end() || it->second != &o) return;
    Ptr<NetworkIdentity> alive(&o);
    StopObject(o);
    if (!alive) return;
    spawned_.erase(o.netId_);
    if (localPlayer_ == &o) localPlayer_ = nullptr;
    RemoveReplica(o);
}

// Runs a server call on the host's own client from the same bytes a remote client would receive.
// Unlike in HandleCall, an unknown id or component is passed over silently and an unreadable
// payload is only logged, because there is no connection to close.
void ClientWorld::LocalCall(NetworkIdentity& o, int behaviour, std::uint32_t callId, const std::uint8_t* payload,
                            std::size_t size) {
    const CallInfo* info = CallRegistry::Find(callId);
    if (!info || behaviour < 0 || behaviour >= static_cast<int>(o.behaviours_.size())) return;
    if (info->Kind == CallKind::Command) {
        Log::Error("Command " + info->Name + " called on client.");
        return;
    }
    Reader r(payload, size, settings_.Limits);
    if (CallReceived) CallReceived(*o.behaviours_[static_cast<std::size_t>(behaviour)], *info, r);
    DeliveringScope scope(this);
    try {
        info->Invoke(*o.behaviours_[static_cast<std::size_t>(behaviour)], r);
    } catch (const CallFailed& e) {
        Log::Error(std::string(KindWord(info->Kind)) + " " + info->Name + " threw: " + e.what());
    } catch (const WireError& e) {
        Log::Error(std::string(KindWord(info->Kind)) + " " + info->Name + " could not be read: " + e.what());
    }
}

// Sends nothing before the welcome or after the end, and warns instead. The message carries
// object, component and call id, then the payload without a length. The component index travels as
// one byte.
void ClientWorld::SendCommand(NetworkIdentity& o, int behaviour, const CallInfo& call, const Writer& payload) {
    if (!active_ || !connected_) {
        Log::Warning("Command " + call.Name + " was not sent: the client is not connected");
        return;
    }
    ScratchWriter message;
    message->WriteByte(static_cast<std::uint8_t>(Msg::Command));
    message->WriteUInt32(o.netId_);
    message->WriteByte(static_cast<std::uint8_t>(behaviour));
    message->WriteUInt32(call.Id);
    message->WriteBytes(payload.Bytes(), payload.Size());
    Queue(Channel::Reliable, *message);
}

}  // namespace engine
