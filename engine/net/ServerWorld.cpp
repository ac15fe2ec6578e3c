/*
 * Runs the server's half of a session: it takes in connections, keeps the spawned objects, works
 * out who sees what and queues the resulting messages. Poll handles transport events at frame
 * start, Tick sends changed state once per interval, and both end in Flush, which hands the
 * batches to the transport. Refresh compares what a connection should see with what it has and
 * spawns or despawns the difference. Objects with a network transform keep a record in moving_,
 * and others wait in dirty_ when changed. Callbacks can stop the server or remove objects and
 * connections midway, so many loops hold ids or weak pointers and look again after them.
 */
#include "engine/net/ServerWorld.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/ClientWorld.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkTransform.h"
#include "engine/net/Sessions.h"

namespace engine {
namespace {

using net::Msg;

// Queue sends the waiting unreliable batch before a message would take it past this size. A
// message that is larger by itself still goes out whole, as the sole content of its batch.
constexpr std::size_t kUnreliableBatchBytes = 1200;
// A State message this large is closed and the next objects go into another.
constexpr std::size_t kStateMessageBytes = 64 * 1024;

using Sessions = net::Sessions<ServerWorld>;
using DeliveringScope = Sessions::Scope;
using net::Guarded;
using net::GuardedNotice;

// Everything a server writes goes to clients: to `receiver` only, or to several when null.
void BeginMessage(Writer& w, Msg kind, const NetworkConnection* receiver = nullptr) {
    w.Clear();
    // The writer is shared between messages, so the receiver of the last one has to be replaced
    // here.
    w.SetAudience(WireAudience{true, receiver});
    w.WriteByte(static_cast<std::uint8_t>(kind));
}

// Adds to the writer without clearing it, unlike BeginMessage, so the caller must pass an empty
// one. The arguments carry no length of their own: they run to the end of the message, whose frame
// holds the count.
void WriteCallMessage(Writer& m, const NetworkIdentity& o, int behaviour, const CallInfo& call, const Writer& payload) {
    m.WriteByte(static_cast<std::uint8_t>(Msg::Call));
    m.WriteUInt32(o.NetId());
    m.WriteByte(static_cast<std::uint8_t>(behaviour));
    m.WriteUInt32(call.Id);
    m.WriteBytes(payload.Bytes(), payload.Size());
}

// Gives ids instead of pointers so that the caller can destroy objects while going through the
// list. Ids are handed out in rising order, so sorting them gives the order of spawning and not
// that of the set.
std::vector<std::uint32_t> NetIdsOf(const PooledSet<NetworkIdentity*>& set) {
    std::vector<std::uint32_t> ids;
    ids.reserve(set.size());
    for (NetworkIdentity* o : set) ids.push_back(o->NetId());
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

ServerWorld::ServerWorld(std::unique_ptr<TransportServer> transport, Settings settings, Events events)
    : transport_(std::move(transport)), settings_(std::move(settings)), events_(std::move(events)) {}

// During destruction weak_from_this no longer yields an owner, so the keep-alive pointer in Stop
// is null here and extends nothing.
ServerWorld::~ServerWorld() { Stop(); }

ServerWorld* ServerWorld::Current() { return Sessions::Current(); }

bool ServerWorld::AnyActive() { return !Sessions::Started().empty(); }

std::uint16_t ServerWorld::Port() const { return transport_ ? transport_->Port() : 0; }

// A server that already runs answers true. Listening comes before active_, the hooks and the
// session entry, so a failed start leaves none of these behind and can be tried again.
bool ServerWorld::Start() {
    if (active_) return true;
    transport_->SetMaxPacketBytes(settings_.Limits.MaxPacketBytes);
    std::string error;
    if (!transport_->Listen(settings_.Port, error)) {
        Log::Error("Server could not start on port " + std::to_string(settings_.Port) + ": " + error);
        return false;
    }
    active_ = true;
    // Counting from now makes the first synchronisation come a full interval after the start.
    lastSync_ = Time::RealtimeSinceStartupPrecise();
    pollHook_ = Runtime::Get().AddHook(FramePhase::FrameStart, [this] { Poll(); }, -10);
    tickHook_ = Runtime::Get().AddHook(FramePhase::Late, [this] { Tick(); }, 10);
    Sessions::Started().push_back(this);
    return true;
}

// Shuts down in a fixed order: hooks, the host's own client, objects, connections, transport.
// active_ falls first, so a callback run from here that calls Spawn, MarkDirty or Stop finds a
// stopped server and gets no further.
void ServerWorld::Stop() {
    if (!active_) return;
    // A callback below may drop the last other reference to this world; this one holds it until
    // the function returns.
    auto keep = weak_from_this().lock();
    active_ = false;
    Runtime::Get().RemoveHook(pollHook_);
    Runtime::Get().RemoveHook(tickHook_);
    std::erase(Sessions::Started(), this);
    if (localClient_) {
        ClientWorld* c = localClient_;
        // Cleared before the client is told, so that a call coming back from OnHostStopped does
        // not reach the client a second time.
        localClient_ = nullptr;
        c->OnHostStopped();
    }
    // Walks a sorted copy of the ids, because OnStopServer may destroy other objects and so change
    // spawned_ through Unspawn. An id that is gone by its turn is skipped.
    for (std::uint32_t netId : net::SortedIds(spawned_)) {
        auto it = spawned_.find(netId);
        if (it == spawned_.end()) continue;
        NetworkIdentity* o = it->second;
        Ptr<NetworkIdentity> alive(o);
        o->stopping_ = true;
        if (o->startedOnServer_)
            for (NetworkBehaviour* b : o->behaviours_) Guarded("OnStopServer", *b, [&] { b->OnStopServer(); });
        if (!alive) continue;
        spawned_.erase(netId);
        // A scene object outlives the session, so its fields return to their unspawned values.
        // With server_ null, SpawnSceneObjects can take it up again after a later start.
        o->server_ = nullptr;
        o->netId_ = 0;
        o->owner_ = nullptr;
        o->observers_.clear();
        o->inDirtyList_ = false;
        o->movingIndex_ = -1;
        o->startedOnServer_ = false;
        o->stopping_ = false;
        // Scene objects stay with their scene; the rest are destroyed. This comes after server_
        // was cleared, so OnIdentityDestroyed finds nothing left to unspawn.
        if (!o->sceneObject_) Runtime::Get().Destroy(&o->gameObject());
    }
    spawned_.clear();
    objectsByGroup_.clear();
    ungrouped_.clear();
    connectionsByGroup_.clear();
    dirty_.clear();
    moving_.clear();
    // Must come before the connections go: the held warnings live in each connection's record and
    // are found through its id.
    FlushWarnings(true);
    // What is still queued is sent ahead of the disconnect, so the last messages are handed over
    // first. No Disconnected notification is given for connections that end this way.
    for (auto& [id, conn] : connections_) {
        conn->pending_ = false;
        conn->player_ = nullptr;
        conn->owned_.clear();
        conn->observing_.clear();
        if (!conn->local_) {
            FlushConnection(*conn);
            transport_->Disconnect(id);
        }
    }
    connections_.clear();
    pending_.clear();
    closingIds_.clear();
    local_ = nullptr;
    // The admission counts go back to their beginnings for another start. nextNetId_ is not reset,
    // so objects of a later run go on from the last id used.
    helloGate_ = net::HelloGate();
    greetedRemote_ = 0;
    holdingWarnings_.clear();
    transport_->Flush();
    transport_->Close();
}

// --- connections ---

std::vector<NetworkConnection*> ServerWorld::Connections() const {
    std::vector<NetworkConnection*> out;
    out.reserve(connections_.size());
    for (const auto& [id, c] : connections_) out.push_back(c.get());
    return out;
}

NetworkConnection* ServerWorld::FindConnection(int connectionId) const {
    auto it = connections_.find(connectionId);
    return it == connections_.end() ? nullptr : it->second.get();
}

std::unique_ptr<NetworkConnection> ServerWorld::MakeConnection(int id) {
    auto conn = std::make_unique<NetworkConnection>();
    conn->id_ = id;
    conn->server_ = this;
    return conn;
}

// The host's own client becomes connection 0 and counts as greeted from the outset, so it passes
// neither the hello gate nor the count of remote connections. A second call returns the existing
// connection and ignores its argument.
NetworkConnection* ServerWorld::AttachLocalClient(ClientWorld& client) {
    if (local_) return local_;
    auto conn = MakeConnection(0);
    conn->local_ = true;
    conn->greeted_ = true;
    conn->address_ = "localhost";
    local_ = conn.get();
    localClient_ = &client;
    connections_[0] = std::move(conn);
    if (events_.Connected) GuardedNotice("The connect notification", [&] { events_.Connected(*local_); });
    // Read again from the member: it is null if the notification has already detached the client.
    return local_;
}

void ServerWorld::DetachLocalClient() {
    if (!local_) return;
    NetworkConnection* conn = local_;
    // localClient_ is cleared after this, so despawns caused by the removal still reach the client
    // through LocalDespawn.
    RemoveConnection(*conn);
    localClient_ = nullptr;
}

// Has no effect on a connection of another server or one no longer in the table. For a remote
// connection conn is destroyed before this returns, so the caller must not touch it afterwards.
void ServerWorld::Disconnect(NetworkConnection& conn) {
    if (conn.server_ != this || !connections_.count(conn.id_)) return;
    if (conn.closeReason_.empty()) conn.closeReason_ = "closed by the server";
    // The host's client is asked to leave and its connection stays in the table for now;
    // DetachLocalClient is what removes it.
    if (conn.local_) {
        if (localClient_) localClient_->RequestDisconnect("disconnected by the server");
        return;
    }
    // Sends what is queued before the transport closes the connection. RefuseVersion relies on
    // this to get its reason out.
    FlushConnection(conn);
    // A peer that never greeted is not waited for: it may mean to hold its place.
    if (conn.greeted_) transport_->Disconnect(conn.id_);
    else transport_->Drop(conn.id_);
    RemoveConnection(conn);
}

// Takes the connection out of every index that points at it and then destroys it. When a
// Disconnected handler is set, the owned objects are left to that handler, and those it keeps
// merely lose their owner; without a handler they are destroyed here.
void ServerWorld::RemoveConnection(NetworkConnection& conn) {
    const int id = conn.id_;
    ForgetAdmission(conn);
    if (conn.greeted_) {
        if (events_.Disconnected) GuardedNotice("The disconnect notification", [&] { events_.Disconnected(conn); });
        else DestroyPlayerForConnection(conn);
    }
    // The notification may already have removed this connection, in which case conn is gone. That
    // is why the id was copied at the top and is looked up before conn is used again.
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    // The lists are edited directly because RemoveObserver would erase from the set being walked
    // and queue despawns for a peer that is leaving.
    for (NetworkIdentity* o : conn.observing_) {
        std::erase(o->observers_, &conn);
        KeepObservers(*o);
    }
    conn.observing_.clear();
    for (NetworkIdentity* o : conn.owned_) o->owner_ = nullptr;
    conn.owned_.clear();
    if (conn.player_) {
        IndexConnectionGroup(conn, &conn.player_->group_, nullptr);
        conn.player_ = nullptr;
    }
    if (local_ == &conn) local_ = nullptr;
    // pending_ holds plain pointers, so the connection has to leave it before the erase below
    // destroys it.
    if (conn.pending_) std::erase(pending_, &conn);
    connections_.erase(it);
}

void ServerWorld::SetReady(NetworkConnection& conn) {
    if (conn.ready_ || conn.server_ != this) return;
    // Set before the view is refreshed, since Sees refuses a connection that is not ready.
    conn.ready_ = true;
    // What a ready connection sees: the objects of no group, its own, and its player's group.
    std::vector<NetworkIdentity*> view(ungrouped_.begin(), ungrouped_.end());
    // An owned object without a group is now listed twice; RefreshView drops the repeat.
    view.insert(view.end(), conn.owned_.begin(), conn.owned_.end());
    if (conn.player_ && !conn.player_->group_.IsEmpty()) {
        auto it = objectsByGroup_.find(conn.player_->group_);
        if (it != objectsByGroup_.end()) view.insert(view.end(), it->second.begin(), it->second.end());
    }
    RefreshView(conn, std::move(view));
}

// When a Ready handler is set, the view opens once that handler has SetReady called. Until then a
// repeated Ready message raises the notification again.
void ServerWorld::ReceiveReady(NetworkConnection& conn) {
    if (conn.ready_) return;
    if (events_.Ready) GuardedNotice("The ready notification", [&] { events_.Ready(conn); });
    else SetReady(conn);
}

// Queues the reason and closes at once, with Disconnect flushing the message first. conn no longer
// exists when this returns.
void ServerWorld::RefuseVersion(NetworkConnection& conn, const std::string& why) {
    Log::Warning("Connection " + std::to_string(conn.id_) + " (" + conn.address_ + ") refused: " + why);
    BeginMessage(scratch_, Msg::Refused, &conn);
    scratch_.WriteString(std::string_view(why));
    Queue(conn, Channel::Reliable, scratch_);
    Disconnect(conn);
}

void ServerWorld::CloseForError(NetworkConnection& conn, const std::string& why) {
    Log::Error("Connection " + std::to_string(conn.id_) + " (" + conn.address_ + ") closed: " + why);
    // Set ahead of Disconnect, which fills in its own reason where none is present.
    conn.closeReason_ = why;
    Disconnect(conn);
}

// --- frame ---

void ServerWorld::Poll() {
    if (!active_) return;
    // Keeps the world alive through the events below, whose handlers may release it.
    auto keep = weak_from_this().lock();
    DeliveringScope scope(this);
    std::vector<TransportEvent> events;
    // The buffer is taken out of the member so that its room is reused from poll to poll while
    // nothing run by a handler can alter the list being walked.
    events.swap(events_buffer_);
    events.clear();
    transport_->Poll(events);
    for (auto& e : events) {
        // A handler may have stopped the server; the remaining events are then dropped, though the
        // list still goes back to the transport below.
        if (!active_) break;
        HandleEvent(e);
    }
    transport_->Recycle(events);
    events.clear();
    events_buffer_.swap(events);
    if (!active_) return;
    // Runs after the events, so a hello that arrived in this poll counts before the deadlines are
    // checked.
    CloseSilentConnections();
    FlushWarnings(false);
    CloseRequested();
    Flush();
}

// Carries out the closes that NetworkConnection::Disconnect has noted, at a point where no message
// of the connection is being handled. The list is swapped out first, so requests made by the
// disconnect notifications wait for the next call.
void ServerWorld::CloseRequested() {
    if (closingIds_.empty()) return;
    std::vector<int> closing;
    closing.swap(closingIds_);
    for (int id : closing)
        if (NetworkConnection* c = FindConnection(id)) Disconnect(*c);
}

void ServerWorld::HandleEvent(TransportEvent& e) {
    switch (e.Type) {
        case TransportEvent::Kind::Connected: {
            AdmitConnection(e.Connection);
            return;
        }
        case TransportEvent::Kind::Data: {
            NetworkConnection* conn = FindConnection(e.Connection);
            if (!conn || conn->closing_) return;
            // Kept apart from conn, which a handler may destroy while the packet is being read;
            // afterwards the table is asked by this id before conn is used.
            const int id = e.Connection;
            std::uint16_t version = 0;
            // The version is looked for before the packet is split, because an older framing would
            // be misread. A first-version hello begins with the bytes 7, 0, 0, 0: the current
            // framing would take that as a message of 7 bytes with kind 0 and close the connection
            // as malformed, without telling the client why.
            if (!conn->greeted_ && net::HelloVersion(e.Payload.data(), e.Payload.size(), version) &&
                version != net::kProtocolVersion) {
                RefuseVersion(*conn, "it speaks network protocol version " + std::to_string(version) +
                                         ", this server speaks version " + std::to_string(net::kProtocolVersion));
                return;
            }
            DecodeBudget budget;
            try {
                net::ForEachMessage(e.Payload.data(), e.Payload.size(), settings_.Limits, [&](Reader& m) {
                    // Each message starts with the full allowance, so earlier messages of the same
                    // packet do not use up that of a later one.
                    budget.Reset(settings_.Guards.MessageMemoryBudget);
                    m.SetBudget(&budget);
                    HandleMessage(*conn, m);
                    // Returning false abandons the rest of the packet. The order of the tests
                    // matters: closing_ may be read once the table has shown that the connection
                    // still exists.
                    return active_ && connections_.count(id) && !conn->closing_;
                });
            } catch (const WireError& ex) {
                if (active_ && connections_.count(id)) CloseForError(*conn, std::string("malformed message: ") + ex.what());
            } catch (const std::exception& ex) {
                // A game type's reader failed: the rest of the message cannot be trusted, and
                // the other peers' events of this poll must still be handled.
                if (active_ && connections_.count(id))
                    CloseForError(*conn, std::string("message could not be read: ") + ex.what());
            }
            return;
        }
        case TransportEvent::Kind::Disconnected: {
            if (NetworkConnection* conn = FindConnection(e.Connection)) {
                conn->closeReason_ = e.Reason.empty() ? "closed by the client" : e.Reason;
                // The transport has already ended this connection, so it is removed directly;
                // Disconnect would try to flush and close it again.
                RemoveConnection(*conn);
            }
            return;
        }
    }
}

// Before the greeting a hello is the sole message accepted. Afterwards a second hello falls to the
// default case, whose exception makes HandleEvent close the connection.
void ServerWorld::HandleMessage(NetworkConnection& conn, Reader& m) {
    auto kind = static_cast<Msg>(m.ReadByte());
    if (!conn.greeted_) {
        if (kind != Msg::Hello) throw WireError("a connection must begin with its hello");
        Greet(conn, m);
        return;
    }
    switch (kind) {
        case Msg::Ready:
            m.ExpectEnd();
            ReceiveReady(conn);
            return;
        case Msg::Command: {
            std::uint32_t netId = m.ReadUInt32();
            int behaviour = m.ReadByte();
            std::uint32_t callId = m.ReadUInt32();
            ReceiveCommand(conn, netId, behaviour, callId, m);
            return;
        }
        default: throw WireError("unexpected message kind " + std::to_string(static_cast<int>(kind)));
    }
}

// Bad commands are met in two ways. An unknown call id or component index throws, which closes the
// connection at once; a call of the wrong kind, a missing object or a foreign owner goes to
// Refuse, which logs and counts it and closes after too many within the window.
void ServerWorld::ReceiveCommand(NetworkConnection& from, std::uint32_t netId, int behaviour, std::uint32_t callId,
                                 Reader& payload) {
    const CallInfo* info = CallRegistry::Find(callId);
    if (!info) throw WireError("unknown call id " + std::to_string(callId));
    if (info->Kind == CallKind::ClientRpc) {
        Refuse(from, LogLevel::Error, "client calls sent to the server", "RPC " + info->Name + " called on server.");
        return;
    }
    if (info->Kind == CallKind::TargetRpc) {
        Refuse(from, LogLevel::Error, "target calls sent to the server",
               "TargetRPC " + info->Name + " called on server.");
        return;
    }
    NetworkIdentity* o = Find(netId);
    // This can happen to a well-behaved client: the object may have been destroyed while the
    // command was on its way.
    if (!o) {
        Refuse(from, LogLevel::Warning, "commands for objects that do not exist",
               "Command " + info->Name + " for object " + std::to_string(netId) + " ignored: no such object");
        return;
    }
    // An object without an owner fails this test for every connection, so it takes no commands
    // from clients.
    if (o->owner_ != &from) {
        Refuse(from, LogLevel::Warning, "commands for objects of other connections",
               "Command " + info->Name + " refused: connection " + std::to_string(from.id_) + " does not own object " +
                   std::to_string(netId));
        return;
    }
    if (behaviour < 0 || behaviour >= static_cast<int>(o->behaviours_.size())) throw WireError("no such component");
    DeliveringScope scope(this);
    RunCommand(from, *info, *o->behaviours_[static_cast<std::size_t>(behaviour)], payload);
}

// State is sent when the interval has passed, but Flush runs on each call, so spawns and remote
// calls queued in between do not wait for the next synchronisation.
void ServerWorld::Tick() {
    if (!active_) return;
    auto keep = weak_from_this().lock();
    DeliveringScope scope(this);
    CloseRequested();
    if (!active_) return;
    const double now = Time::RealtimeSinceStartupPrecise();
    // The small allowance keeps rounding from delaying a tick by a frame: with an interval of
    // 0.05, an elapsed 0.0499995 s counts as due. lastSync_ becomes the current time, so a late
    // tick is not made up: one at 0.07 puts the next at 0.12.
    if (now - lastSync_ >= settings_.SyncInterval - 1e-6) {
        lastSync_ = now;
        SyncNow();
    }
    Flush();
}

namespace {
// Asks for every cache line of an object that a later step reads.
inline void PrefetchLines(const void* p, std::size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (std::size_t k = 0; k < bytes; k += 64) __builtin_prefetch(c + k);
    // Take 100 bytes that start 60 bytes into a line: the loop asks at offsets 60 and 124, which
    // are the first two lines, while the last byte lies at 159, in a third.
    if (bytes) __builtin_prefetch(c + bytes - 1);  // the line it ends in, when it starts mid-line
}
// Both pointers must lie in the same object, with `to` just past the last member wanted. The
// callers therefore depend on the order in which those members are declared.
inline void PrefetchRange(const void* from, const void* to) {
    PrefetchLines(from, static_cast<std::size_t>(static_cast<const char*>(to) - static_cast<const char*>(from)));
}
}  // namespace

// The walks over the connections with something queued ask for a connection's queues, then for
// their buffers, a few connections ahead. The prefetching helpers are inlined by force: a call to
// a function that only reads memory and returns nothing is dropped as doing nothing.
[[gnu::always_inline]] inline void ServerWorld::PrefetchConnections(const std::vector<NetworkConnection*>& list, std::size_t i) {
    if (i + 8 < list.size()) {
        const NetworkConnection* c = list[i + 8];
        PrefetchRange(&c->id_, &c->unreliable_ + 1);
    }
    if (i + 4 < list.size()) {
        const NetworkConnection* c = list[i + 4];
        // Reads the fields that were asked for four connections earlier. With a State message
        // open, the byte at stateAt_ is where its count will be filled in; otherwise the start of
        // the batch is fetched.
        if (c->stateAt_ != NetworkConnection::kNoState) __builtin_prefetch(c->reliable_.Data().Bytes() + c->stateAt_);
        else __builtin_prefetch(c->reliable_.Data().Bytes());
    }
}

// Short lists are read from the record itself and longer ones from the object. The record's copy
// is made in Spawn, so it holds only while the object's list of components stays as it was then.
std::span<NetworkBehaviour* const> ServerWorld::BehavioursOf(const Moving& m) const {
    if (m.behaviourCount <= kKeptBehaviours) return {m.behaviours, m.behaviourCount};
    return m.object->behaviours_;
}

std::span<NetworkConnection* const> ServerWorld::ObserversOf(const Moving& m) const {
    if (m.observerCount <= kKeptObservers) return {m.observers, m.observerCount};
    return m.object->observers_;
}

// Must follow each change to observers_ of a spawned object, or the tick would go on sending to
// the old list. Past kKeptObservers just the count is stored, and ObserversOf then reads the
// object's own list.
void ServerWorld::KeepObservers(NetworkIdentity& o) {
    if (o.movingIndex_ < 0 || o.server_ != this) return;
    Moving& m = moving_[static_cast<std::size_t>(o.movingIndex_)];
    m.observerCount = static_cast<std::uint16_t>(std::min<std::size_t>(o.observers_.size(), 0xffff));
    if (o.observers_.size() <= kKeptObservers) std::copy(o.observers_.begin(), o.observers_.end(), m.observers);
}

// An object with a record keeps its mark there, and MarkDirty leaves inDirtyList_ false for it, so
// that flag alone would miss its changes.
bool ServerWorld::Dirty(const NetworkIdentity& o) const {
    if (o.movingIndex_ >= 0 && o.server_ == this) return moving_[static_cast<std::size_t>(o.movingIndex_)].dirty;
    return o.inDirtyList_;
}

// Stage 1 asks for what the record points at: the body and its object's parent (which follows
// it), the changed components' flags and fields, the observers' queues; stage 2, once those are
// in, for the changed components' field lists and the ends of the observers' reliable batches.
[[gnu::always_inline]] inline void ServerWorld::PrefetchMoving(const Moving& m, int stage) {
    const bool kept = m.behaviourCount <= kKeptBehaviours && m.observerCount <= kKeptObservers;
    if (stage == 1) {
        PrefetchLines(m.body, sizeof(engine::Transform) + sizeof(void*));
        if (!kept) {
            PrefetchRange(&m.object->behaviours_, &m.object->observers_ + 1);
            return;
        }
        if (m.dirty)
            for (std::size_t k = 0; k < m.behaviourCount; ++k) {
                const NetworkBehaviour* b = m.behaviours[k];
                __builtin_prefetch(b);  // its class, for the calls that write its changes
                __builtin_prefetch(&b->syncVarDirty_);
                __builtin_prefetch(reinterpret_cast<const char*>(b) + sizeof(NetworkBehaviour));  // its fields
            }
        for (std::size_t k = 0; k < m.observerCount; ++k) {
            const NetworkConnection* c = m.observers[k];
            PrefetchRange(&c->id_, &c->reliable_ + 1);
        }
        return;
    }
    // Stage 2 follows pointers that stage 1 fetched. For lists too long for the record, stage 1
    // asked for no more than the object's list members, so there is nothing to follow yet.
    if (!kept) return;
    if (m.dirty)
        for (std::size_t k = 0; k < m.behaviourCount; ++k)
            if (m.behaviours[k]->syncVarDirty_) __builtin_prefetch(m.behaviours[k]->syncVars_.begin());
    for (std::size_t k = 0; k < m.observerCount; ++k) {
        const net::Batch& b = m.observers[k]->reliable_;
        // The end of the batch is where AppendState will write next.
        __builtin_prefetch(b.Data().Bytes() + b.Size());
    }
}

// Goes through the records of moving objects first and then the objects in dirty_, giving each
// observer one entry per changed object. Nothing is handed to the transport here unless a batch
// outgrows its limit; the rest waits for Flush.
void ServerWorld::SyncNow() {
    if (!active_) return;
    ++syncSequence_;
    // A moving object's pose and changes share one entry. The walk reads the records in order;
    // what they point at is asked for a few records ahead, so that it does not wait on memory.
    const std::size_t moving = moving_.size();
    for (std::size_t i = 0; i < moving; ++i) {
        if (i + 16 < moving) PrefetchLines(&moving_[i + 16], sizeof(Moving));
        if (i + 8 < moving) PrefetchMoving(moving_[i + 8], 1);
        if (i + 4 < moving) PrefetchMoving(moving_[i + 4], 2);
        Moving& m = moving_[i];
        if (m.observerCount == 0) {
            // Nobody to tell: the changes are in the full state a newcomer gets.
            if (m.dirty) {
                m.dirty = false;
                for (NetworkBehaviour* b : BehavioursOf(m)) b->ClearDirty();
            }
            // The pose is left alone. `sent` still describes the last baseline, which SendSpawn
            // gives to a newcomer, so the movement made meanwhile shows up as a difference on the
            // next tick after someone observes the object.
            continue;
        }
        // A body of no parent that has not been touched since it was last looked at has the
        // pose its clients have.
        std::uint8_t poseParts = 0;
        const std::uint64_t version = m.body->Version();
        // With a parent the pose is compared on each tick, since the parent may move the body
        // without the body's own version changing.
        if (version != m.bodyVersion || m.body->Parent()) {
            m.bodyVersion = version;
            pose_.Clear();
            poseParts = m.sent.WriteChanges(settings_.Grid, *m.body, pose_);
        }
        if (!poseParts && !m.dirty) continue;
        const bool changed = m.dirty;
        m.dirty = false;
        // When nothing but the pose changed, an empty span is passed, so the components are
        // neither asked nor cleared.
        SyncEntry(m.netId, poseParts, changed ? BehavioursOf(m) : std::span<NetworkBehaviour* const>{},
                  ObserversOf(m));
    }
    // The swap leaves dirty_ empty but with room, and an object marked during the walk is listed
    // for the next tick.
    syncing_.swap(dirty_);
    const std::size_t dirty = syncing_.size();
    for (std::size_t i = 0; i < dirty; ++i) {
        if (i + 4 < dirty) __builtin_prefetch(syncing_[i + 4]);
        NetworkIdentity* o = syncing_[i];
        // AddObserver may have sent an object early, which clears its flag but leaves it listed;
        // marked again, it is listed twice. Testing the flag sends its changes once.
        if (o->inDirtyList_) SyncObject(*o);
    }
    syncing_.clear();
    // This tick's State messages end here: a later entry begins another (they are closed when
    // the next message is queued after them, or when the batches are sent).
    ++stateTick_;
}

void ServerWorld::Flush() {
    std::vector<NetworkConnection*> pending;
    pending.swap(pending_);
    for (std::size_t i = 0; i < pending.size(); ++i) {
        PrefetchConnections(pending, i);
        NetworkConnection* c = pending[i];
        // Cleared before sending, so that a message queued for this connection later puts it on
        // the list again.
        c->pending_ = false;
        FlushConnection(*c);
    }
    pending.clear();
    // Hands the list's room back for reuse, unless new connections were added in the meantime.
    if (pending_.empty()) pending_.swap(pending);
    transport_->Flush();
}

void ServerWorld::MarkPending(NetworkConnection& conn) {
    // The host's client is left out because it is served through direct calls and has no batches
    // to send.
    if (conn.pending_ || conn.local_) return;
    conn.pending_ = true;
    pending_.push_back(&conn);
}

// Fills in the byte count of the open State message. The ids of the next one are counted from 0
// again, so that it can be read without this one.
void ServerWorld::CloseState(NetworkConnection& conn) {
    if (conn.stateAt_ == NetworkConnection::kNoState) return;
    conn.reliable_.Close(conn.stateAt_, spareBatch_);
    conn.stateAt_ = NetworkConnection::kNoState;
    conn.stateLastId_ = 0;
    if (conn.reliable_.Size() > net::kReliableBatchBytes) {
        transport_->Send(conn.id_, Channel::Reliable, conn.reliable_.Data().Bytes(), conn.reliable_.Size());
        conn.reliable_.Clear();
    }
}

void ServerWorld::AppendState(NetworkConnection& conn, std::uint32_t netId, const Writer& entry) {
    // The State message is written where it is sent from: at the end of the reliable batch.
    if (conn.stateAt_ != NetworkConnection::kNoState && conn.stateTick_ != stateTick_) CloseState(conn);
    // Stays valid if the batch is later rewritten by Close, which exchanges the contents of the
    // writers and not the writer object itself.
    Writer& w = conn.reliable_.Out();
    if (conn.stateAt_ == NetworkConnection::kNoState) {
        // From here until CloseState nothing but entries may be added to reliable_, because the
        // count covers everything after this position. Queue closes the message first for that
        // reason.
        conn.stateAt_ = conn.reliable_.Open();
        conn.stateTick_ = stateTick_;
        conn.stateLastId_ = 0;
        w.WriteByte(static_cast<std::uint8_t>(Msg::State));
        MarkPending(conn);
    }
    // Objects 40, 41 and 43 are written as 40, 1 and 2. The order need not rise, so a difference
    // can be negative.
    net::WriteObjectId(w, netId, conn.stateLastId_);
    w.WriteBytes(entry.Bytes(), entry.Size());
    // Tested after the entry is in, so a message may pass the limit by part of one entry but an
    // entry is not split.
    if (w.Size() - conn.stateAt_ - 1 > kStateMessageBytes) CloseState(conn);
}

void ServerWorld::FlushConnection(NetworkConnection& conn) {
    // An open State message still has 0 as its count and could not be read if it were sent like
    // that.
    CloseState(conn);
    if (!conn.reliable_.Empty()) {
        transport_->Send(conn.id_, Channel::Reliable, conn.reliable_.Data().Bytes(), conn.reliable_.Size());
        conn.reliable_.Clear();
    }
    if (!conn.unreliable_.Empty()) {
        transport_->Send(conn.id_, Channel::Unreliable, conn.unreliable_.Data().Bytes(), conn.unreliable_.Size());
        conn.unreliable_.Clear();
    }
}

void ServerWorld::Queue(NetworkConnection& conn, Channel channel, const Writer& message) {
    if (conn.local_) return;
    CloseState(conn);  // what was queued before this message stays before it
    MarkPending(conn);
    if (channel == Channel::Unreliable) {
        // The 4 leaves room for the message's own count. With 1100 bytes waiting, a message of 100
        // comes to 1204, so the waiting batch is sent first and the message begins a new one.
        if (!conn.unreliable_.Empty() && conn.unreliable_.Size() + message.Size() + 4 > kUnreliableBatchBytes) {
            transport_->Send(conn.id_, Channel::Unreliable, conn.unreliable_.Data().Bytes(), conn.unreliable_.Size());
            conn.unreliable_.Clear();
        }
        conn.unreliable_.Append(message);
        return;
    }
    conn.reliable_.Append(message);
    // Checked after appending, so a reliable batch can exceed the limit by its last message.
    if (conn.reliable_.Size() > net::kReliableBatchBytes) {
        transport_->Send(conn.id_, Channel::Reliable, conn.reliable_.Data().Bytes(), conn.reliable_.Size());
        conn.reliable_.Clear();
    }
}

// --- objects ---

NetworkIdentity* ServerWorld::Find(std::uint32_t netId) const {
    auto it = spawned_.find(netId);
    return it == spawned_.end() ? nullptr : it->second;
}

// True means the object was accepted, or was spawned here already; it does not promise that it
// still is, because OnStartServer may have removed it. The object is fully indexed before its
// callbacks run, so they can find it, mark it dirty or change its group.
bool ServerWorld::Spawn(GameObject& object, NetworkConnection* owner) {
    if (!active_) {
        Log::Warning("Spawn of '" + object.Name() + "' ignored: the server is not running");
        return false;
    }
    NetworkIdentity* o = object.GetComponent<NetworkIdentity>();
    if (!o) {
        Log::Error("Spawn of '" + object.Name() + "' failed: it has no NetworkIdentity");
        return false;
    }
    if (o->server_ == this) return true;
    if (o->server_ || o->client_) {
        Log::Error("Spawn of '" + object.Name() + "' failed: it belongs to another network session");
        return false;
    }
    if (owner && owner->server_ != this) {
        Log::Error("Spawn of '" + object.Name() + "' failed: its owner is a connection of another server");
        return false;
    }
    if (o->templateId_ == 0 && !o->sceneObject_ && !o->ServerOnly)
        Log::Warning("'" + object.Name() + "' was not made from a template: clients cannot show it");
    o->netId_ = nextNetId_++;
    o->server_ = this;
    o->owner_ = owner;
    o->CollectBehaviours();
    // Values set before the spawn are part of the full state that observers get, so they must not
    // be sent again as changes.
    for (NetworkBehaviour* b : o->behaviours_) b->ClearDirty();
    spawned_[o->netId_] = o;
    if (!o->group_.IsEmpty()) objectsByGroup_[o->group_].insert(o);
    else ungrouped_.insert(o);
    if (owner) owner->owned_.insert(o);
    if (o->netTransform_) {
        o->movingIndex_ = static_cast<std::int32_t>(moving_.size());
        const Transform& body = o->netTransform_->transform();
        // Growing moving_ may move its records, so a reference to one does not outlast another
        // spawn. The link that lasts is movingIndex_, which Unspawn keeps correct when it moves a
        // record.
        Moving& m = moving_.emplace_back();
        m.object = o;
        m.body = &body;
        m.bodyVersion = body.Version();
        // The pose at the spawn becomes the baseline from which all later differences are counted.
        m.sent.MarkSent(settings_.Grid, body);
        m.netId = o->netId_;
        m.dirty = false;
        m.behaviourCount = static_cast<std::uint8_t>(std::min<std::size_t>(o->behaviours_.size(), 0xff));
        if (o->behaviours_.size() <= kKeptBehaviours)
            std::copy(o->behaviours_.begin(), o->behaviours_.end(), m.behaviours);
        KeepObservers(*o);
    }
    Ptr<NetworkIdentity> alive(o);
    o->startedOnServer_ = true;
    {
        // These callbacks come before the object is offered to observers, so what they set
        // normally travels in the spawn message instead of following as a change.
        DeliveringScope scope(this);
        for (NetworkBehaviour* b : o->behaviours_) {
            Guarded("OnStartServer", *b, [&] { b->OnStartServer(); });
            if (!alive || o->server_ != this) return true;
        }
    }
    // The list's room is kept from one spawn to the next; a spawn made while this one tells its
    // observers finds none kept and makes its own.
    std::vector<NetworkConnection*> candidates;
    candidates.swap(spawnCandidates_);
    CandidatesFor(*o, o->group_, candidates);
    o->observers_.reserve(candidates.size());
    for (NetworkConnection* c : candidates) {
        if (!alive || o->server_ != this) break;
        Refresh(*c, *o);
    }
    candidates.clear();
    // Keeps the larger of the two buffers, since a nested spawn may have left one of its own in
    // the member.
    if (candidates.capacity() > spawnCandidates_.capacity()) spawnCandidates_.swap(candidates);
    return true;
}

bool ServerWorld::AddPlayerForConnection(NetworkConnection& conn, GameObject& player) {
    NetworkIdentity* o = player.GetComponent<NetworkIdentity>();
    if (!o) {
        Log::Error("Player object '" + player.Name() + "' has no NetworkIdentity");
        return false;
    }
    if (conn.server_ != this || !connections_.count(conn.id_)) return false;
    if (conn.player_) {
        Log::Warning("Connection " + std::to_string(conn.id_) + " already has a player object");
        return false;
    }
    // Set before the spawn so that the spawn message can mark the object as this connection's
    // player, and so that Sees already applies the player's group. A failed spawn takes both steps
    // back.
    conn.player_ = o;
    IndexConnectionGroup(conn, nullptr, &o->group_);
    if (!Spawn(player, &conn)) {
        IndexConnectionGroup(conn, &o->group_, nullptr);
        conn.player_ = nullptr;
        return false;
    }
    // The player's group decides what else the connection sees, so the objects already in it are
    // looked at now. The spawn's callbacks may have replaced the player, hence the first test.
    if (conn.player_ == o && !o->group_.IsEmpty()) {
        auto it = objectsByGroup_.find(o->group_);
        if (it != objectsByGroup_.end())
            RefreshView(conn, std::vector<NetworkIdentity*>(it->second.begin(), it->second.end()));
    }
    return true;
}

// Destroys everything the connection owns, not just its player object. The ids are copied first
// because each Destroy takes an entry out of owned_.
void ServerWorld::DestroyPlayerForConnection(NetworkConnection& conn) {
    std::vector<std::uint32_t> ids = NetIdsOf(conn.owned_);
    for (std::uint32_t netId : ids)
        if (NetworkIdentity* o = Find(netId)) Destroy(o->gameObject());
}

// Unspawns first, while the object still exists, so that its observers get their despawn. An
// object that is not spawned on this server is simply destroyed.
void ServerWorld::Destroy(GameObject& object) {
    NetworkIdentity* o = object.GetComponent<NetworkIdentity>();
    if (o && o->server_ == this) Unspawn(*o);
    Runtime::Get().Destroy(&object);
}

// Covers objects destroyed by a route other than Destroy. After Destroy it finds server_ already
// null and does nothing.
void ServerWorld::OnIdentityDestroyed(NetworkIdentity& identity) { Unspawn(identity); }

void ServerWorld::Unspawn(NetworkIdentity& o) {
    if (o.server_ != this || o.stopping_) return;
    Ptr<NetworkIdentity> alive(&o);
    // Makes a nested Unspawn from the callbacks below return at once.
    o.stopping_ = true;
    // The callbacks run while the object still has its id and its observers, so remote calls they
    // make can still reach the clients.
    if (o.startedOnServer_) {
        DeliveringScope scope(this);
        for (NetworkBehaviour* b : o.behaviours_) Guarded("OnStopServer", *b, [&] { b->OnStopServer(); });
    }
    if (!alive) return;
    // Every observer goes: the list is taken whole rather than copied.
    PooledVector<NetworkConnection*> observers;
    observers.swap(o.observers_);
    KeepObservers(o);
    for (NetworkConnection* c : observers) RemoveObserver(*c, o, true);
    spawned_.erase(o.netId_);
    ungrouped_.erase(&o);
    if (!o.group_.IsEmpty()) {
        auto it = objectsByGroup_.find(o.group_);
        if (it != objectsByGroup_.end()) {
            it->second.erase(&o);
            if (it->second.empty()) objectsByGroup_.erase(it);
        }
    }
    if (o.owner_) {
        NetworkConnection& owner = *o.owner_;
        owner.owned_.erase(&o);
        if (owner.player_ == &o) {
            Guid group = o.group_;
            IndexConnectionGroup(owner, &group, nullptr);
            // Without a player the connection no longer sees the group through it, so the refresh
            // below despawns the group's other objects, apart from those it owns.
            owner.player_ = nullptr;
            auto it = objectsByGroup_.find(group);
            if (it != objectsByGroup_.end())
                RefreshView(owner, std::vector<NetworkIdentity*>(it->second.begin(), it->second.end()));
        }
    }
    if (o.inDirtyList_) {
        std::erase(dirty_, &o);
        std::erase(syncing_, &o);
    }
    if (o.movingIndex_ >= 0) {
        const auto at = static_cast<std::size_t>(o.movingIndex_);
        // The last record fills the gap, which avoids shifting the rest. Removing record 1 of 5
        // copies record 4 into place 1 and sets its object's index to 1.
        if (at + 1 < moving_.size()) {
            moving_[at] = moving_.back();
            moving_[at].object->movingIndex_ = o.movingIndex_;
        }
        moving_.pop_back();
        o.movingIndex_ = -1;
    }
    // Reset last: the despawn messages above needed the id, and the indexes the group and the
    // owner.
    o.server_ = nullptr;
    o.owner_ = nullptr;
    o.netId_ = 0;
    o.inDirtyList_ = false;
    o.startedOnServer_ = false;
    o.stopping_ = false;
}

void ServerWorld::SpawnSceneObjects() {
    if (!active_) return;
    std::vector<NetworkIdentity*> list = FreeSceneIdentities();
    AssignSceneIds(list);
    // Spawning one object runs game callbacks that may destroy others in the list, so weak
    // pointers are walked.
    std::vector<Ptr<NetworkIdentity>> alive(list.begin(), list.end());
    for (auto& p : alive) {
        NetworkIdentity* o = p.get();
        if (!o || o->server_ || !o->gameObject().ActiveInHierarchy()) continue;
        // Set before the spawn, which otherwise warns about the lack of a template and would send
        // no scene id.
        o->sceneObject_ = true;
        Spawn(o->gameObject(), nullptr);
    }
}

// Repeated marks within a tick cost nothing more. A moving object is flagged in its record, so
// that its changes share an entry with its pose, and is not put in dirty_.
void ServerWorld::MarkDirty(NetworkIdentity& identity) {
    if (!active_ || identity.server_ != this || identity.inDirtyList_) return;
    if (identity.movingIndex_ >= 0) {
        moving_[static_cast<std::size_t>(identity.movingIndex_)].dirty = true;
        return;
    }
    identity.inDirtyList_ = true;
    dirty_.push_back(&identity);
}

// --- observers ---

bool ServerWorld::Sees(const NetworkConnection& conn, const NetworkIdentity& o) const {
    // Readiness, a server-only object and foreign membership are settled first, so not even an
    // owner sees a server-only object. A connection without a player sees the ungrouped objects
    // and its own.
    if (!conn.ready_ || o.ServerOnly || o.server_ != this) return false;
    if (o.group_.IsEmpty() || o.owner_ == &conn) return true;
    return conn.player_ && conn.player_->group_ == o.group_;
}

// Acts on the difference alone, so it may be called for any pair at any time, and a repeated call
// sends nothing.
void ServerWorld::Refresh(NetworkConnection& conn, NetworkIdentity& o) {
    bool want = Sees(conn, o);
    bool has = conn.observing_.count(&o) != 0;
    if (want && !has) AddObserver(conn, o);
    else if (!want && has) RemoveObserver(conn, o, true);
}

// The pointers must be valid on entry; after that ids are used, because a refresh can run code of
// the host's client that destroys objects. Sorting also removes repeats and makes the spawns go
// out in the order of creation.
void ServerWorld::RefreshView(NetworkConnection& conn, std::vector<NetworkIdentity*> objects) {
    std::vector<std::uint32_t> ids;
    ids.reserve(objects.size());
    for (NetworkIdentity* o : objects) ids.push_back(o->netId_);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    const int connId = conn.id_;
    for (std::uint32_t netId : ids) {
        NetworkConnection* c = FindConnection(connId);
        // Compares addresses without reading conn, which may have been destroyed by the previous
        // refresh.
        if (c != &conn) return;
        if (NetworkIdentity* o = Find(netId)) Refresh(conn, *o);
    }
}

std::vector<NetworkConnection*> ServerWorld::CandidatesFor(const NetworkIdentity& o, const Guid& group) const {
    std::vector<NetworkConnection*> out;
    CandidatesFor(o, group, out);
    return out;
}

// Gathers the connections worth asking about, while Sees has the final word. For a grouped object
// the owner is added, as it sees its own objects in any group, and sorting by id gives a settled
// order.
void ServerWorld::CandidatesFor(const NetworkIdentity& o, const Guid& group, std::vector<NetworkConnection*>& out) const {
    out.clear();
    if (group.IsEmpty()) {
        for (const auto& [id, c] : connections_)
            if (c->ready_) out.push_back(c.get());
        return;
    }
    auto it = connectionsByGroup_.find(group);
    if (it != connectionsByGroup_.end()) out.assign(it->second.begin(), it->second.end());
    if (o.owner_ && std::find(out.begin(), out.end(), o.owner_) == out.end()) out.push_back(o.owner_);
    std::sort(out.begin(), out.end(),
              [](const NetworkConnection* a, const NetworkConnection* b) { return a->id_ < b->id_; });
}

// A null or empty group stands for none, so one function serves joining, leaving and moving. Sets
// that become empty are erased, so the index holds only groups with a player in them.
void ServerWorld::IndexConnectionGroup(NetworkConnection& conn, const Guid* oldGroup, const Guid* newGroup) {
    if (oldGroup && !oldGroup->IsEmpty()) {
        auto it = connectionsByGroup_.find(*oldGroup);
        if (it != connectionsByGroup_.end()) {
            it->second.erase(&conn);
            if (it->second.empty()) connectionsByGroup_.erase(it);
        }
    }
    if (newGroup && !newGroup->IsEmpty()) connectionsByGroup_[*newGroup].insert(&conn);
}

// Expects group_ to hold the new value already. The indexes are put right first, since the
// refreshes below read them.
void ServerWorld::OnGroupChanged(NetworkIdentity& o, const Guid& oldGroup) {
    if (!active_ || o.server_ != this) return;
    if (!oldGroup.IsEmpty()) {
        auto it = objectsByGroup_.find(oldGroup);
        if (it != objectsByGroup_.end()) {
            it->second.erase(&o);
            if (it->second.empty()) objectsByGroup_.erase(it);
        }
    }
    if (!o.group_.IsEmpty()) objectsByGroup_[o.group_].insert(&o);
    if (oldGroup.IsEmpty()) ungrouped_.erase(&o);
    if (o.group_.IsEmpty()) ungrouped_.insert(&o);
    NetworkConnection* player = (o.owner_ && o.owner_->player_ == &o) ? o.owner_ : nullptr;
    if (player) IndexConnectionGroup(*player, &oldGroup, &o.group_);
    // The indexes had to be updated even now, because Unspawn uses the current group to take the
    // object out of them. The views need no refresh, as every observer is about to be removed.
    if (o.stopping_) return;

    // Who sees this object now: those who saw it and those of its new group.
    std::vector<NetworkConnection*> candidates(o.observers_.begin(), o.observers_.end());
    for (NetworkConnection* c : CandidatesFor(o, o.group_))
        if (std::find(candidates.begin(), candidates.end(), c) == candidates.end()) candidates.push_back(c);
    std::vector<int> ids;
    for (NetworkConnection* c : candidates) ids.push_back(c->id_);
    std::sort(ids.begin(), ids.end());
    Ptr<NetworkIdentity> alive(&o);
    for (int id : ids) {
        if (!alive || o.server_ != this) return;
        if (NetworkConnection* c = FindConnection(id)) Refresh(*c, o);
    }
    // What its owner sees, when it is the owner's player object.
    if (!player || !alive || player->player_ != &o) return;
    // When a player moves from group A to group B, its connection loses the objects of A that it
    // does not own and gains those of B, so both groups are looked at.
    std::vector<NetworkIdentity*> objects;
    for (const Guid* g : std::initializer_list<const Guid*>{&oldGroup, &o.group_}) {
        if (g->IsEmpty()) continue;
        auto it = objectsByGroup_.find(*g);
        if (it != objectsByGroup_.end()) objects.insert(objects.end(), it->second.begin(), it->second.end());
    }
    RefreshView(*player, std::move(objects));
}

void ServerWorld::AddObserver(NetworkConnection& conn, NetworkIdentity& o) {
    // Changes the current observers have not had yet must not reach the newcomer twice; those
    // made while nobody observed are in the full state and are dropped here.
    if (Dirty(o)) SyncObject(o);
    // observers_ and observing_ mirror each other and have to change together; Refresh trusts the
    // one and the tick sends by the other.
    o.observers_.push_back(&conn);
    KeepObservers(o);
    conn.observing_.insert(&o);
    if (conn.local_) {
        if (localClient_) localClient_->LocalSpawn(o, o.owner_ == &conn, conn.player_ == &o);
        return;
    }
    SendSpawn(conn, o);
}

void ServerWorld::RemoveObserver(NetworkConnection& conn, NetworkIdentity& o, bool sendDespawn) {
    std::erase(o.observers_, &conn);
    KeepObservers(o);
    conn.observing_.erase(&o);
    if (!sendDespawn) return;
    if (conn.local_) {
        if (localClient_) localClient_->LocalDespawn(o);
        return;
    }
    // Needs the object's id, so this has to run before Unspawn resets it.
    BeginMessage(scratch_, Msg::Despawn);
    scratch_.WriteUInt32(o.netId_);
    traffic_.DespawnBytes += scratch_.Size();
    Queue(conn, Channel::Reliable, scratch_);
}

void ServerWorld::SendSpawn(NetworkConnection& conn, NetworkIdentity& o) {
    // A State header names components in the 59 bits that remain of 64 after the five for the
    // pose.
    if (o.behaviours_.size() > net::kMaxStateComponents) {
        Log::Error("'" + o.gameObject().Name() + "' has more than " + std::to_string(net::kMaxStateComponents) +
                   " networked components and cannot be sent");
        return;
    }
    Writer& w = scratch_;
    BeginMessage(w, Msg::Spawn, &conn);
    w.WriteUInt32(o.netId_);
    w.WriteUInt32(o.templateId_);
    w.WriteUInt64(o.sceneObject_ ? o.sceneId_ : 0);
    // 1 marks an object the receiver owns, 2 its player object, and 4 that a pose baseline follows
    // the transform. A client's own moving player gets 7.
    std::uint8_t flags = 0;
    if (o.owner_ == &conn) flags |= 1;
    if (conn.player_ == &o) flags |= 2;
    if (o.netTransform_) flags |= 4;
    w.WriteByte(flags);
    const Transform& t = o.gameObject().transform();
    w.WriteVector3(t.Position());
    w.WriteQuaternion(t.Rotation());
    w.WriteVector3(t.LocalScale());
    if (o.netTransform_) {
        // Sends the baseline the other observers already have, not one made from the transform
        // above. Later differences are written once for everybody, so a newcomer has to start from
        // the same point.
        if (o.movingIndex_ >= 0) moving_[static_cast<std::size_t>(o.movingIndex_)].sent.WriteBaseline(w);
        else GridPose{}.WriteBaseline(w);
    }
    w.WriteByte(static_cast<std::uint8_t>(o.behaviours_.size()));
    for (NetworkBehaviour* b : o.behaviours_) {
        std::size_t at = w.Size();
        // Holds the place of the component's byte count, filled in once its state is written. If
        // it stands at 70 and the writer then ends at 94, the count is 94 - 70 - 4 = 20.
        w.WriteUInt32(0);
        b->SerializeFull(w);
        w.PatchUInt32(at, static_cast<std::uint32_t>(w.Size() - at - 4));
        traffic_.FullFormBytes += w.Size() - at - 4;
    }
    traffic_.SpawnBytes += w.Size();
    Queue(conn, Channel::Reliable, w);
}

// Sends the component changes waiting on one object right away. The pose is left out, because
// pose_ belongs to the tick's walk, which will send any movement itself.
void ServerWorld::SyncObject(NetworkIdentity& o) {
    if (o.movingIndex_ >= 0 && o.server_ == this) {
        Moving& m = moving_[static_cast<std::size_t>(o.movingIndex_)];
        const bool changed = m.dirty;
        m.dirty = false;
        SyncEntry(m.netId, 0, changed ? BehavioursOf(m) : std::span<NetworkBehaviour* const>{}, ObserversOf(m));
        return;
    }
    o.inDirtyList_ = false;
    SyncEntry(o.netId_, 0, o.behaviours_, o.observers_);
}

// Builds one entry for an object and adds it to the State message of each remote observer. The
// entry is written once and shared, unless some dirty component's state depends on the receiver,
// which calls for writing it afresh each time.
void ServerWorld::SyncEntry(std::uint32_t netId, std::uint8_t poseParts, std::span<NetworkBehaviour* const> behaviours,
                            std::span<NetworkConnection* const> observers) {
    bool anyRemote = false;
    for (NetworkConnection* c : observers) anyRemote = anyRemote || !c->local_;
    bool perReceiver = false;
    std::uint64_t components = 0;
    for (std::size_t i = 0; i < behaviours.size() && i < net::kMaxStateComponents; ++i) {
        NetworkBehaviour* b = behaviours[i];
        if (!b->IsDirty()) continue;
        components |= 1ull << i;
        perReceiver = perReceiver || b->StatePerReceiver();
    }
    // The object's entry after its id: header, pose, then each dirty component's changes.
    // A moving object's pose was just written to pose_ by the tick's walk.
    std::size_t poseBytes = poseParts ? pose_.Size() : 0, fieldBytes = 0;
    auto write = [&](const NetworkConnection* receiver) -> Writer& {
        Writer& w = scratch_;
        w.Clear();
        w.SetAudience(WireAudience{true, receiver});
        // With x and heading changed (1 + 8 = 9) and components 0 and 2 dirty (mask 5), the header
        // is 9 + 5 * 32 = 169.
        w.WriteVarUInt(poseParts | (components << net::kPoseBits));
        w.WriteBytes(pose_.Bytes(), poseBytes);
        fieldBytes = 0;
        for (std::size_t i = 0; i < behaviours.size() && i < net::kMaxStateComponents; ++i) {
            if (!(components & (1ull << i))) continue;
            // The changes go to a writer of their own because their byte count has to stand in
            // front of them.
            part_.Clear();
            part_.SetAudience(w.Audience());
            behaviours[i]->SerializeChanges(part_);
            w.WriteVarUInt(part_.Size());
            w.WriteBytes(part_.Bytes(), part_.Size());
            fieldBytes += part_.Size();
        }
        return w;
    };
    auto send = [&](NetworkConnection& c, const Writer& entry) {
        traffic_.PoseBytes += poseBytes;
        traffic_.FieldBytes += fieldBytes;
        AppendState(c, netId, entry);
    };
    if (anyRemote && (components || poseParts)) {
        if (perReceiver) {
            // Each write reuses scratch_, so an entry must have been copied into its batch before
            // the next is made; AppendState does that copy.
            for (NetworkConnection* c : observers)
                if (!c->local_) send(*c, write(c));
        } else {
            const Writer& entry = write(nullptr);
            for (NetworkConnection* c : observers)
                if (!c->local_) send(*c, entry);
        }
    }
    // Waits until all receivers have been written. It also runs when no remote observer exists, so
    // the changes do not pile up.
    for (NetworkBehaviour* b : behaviours) b->ClearDirty();
}

void ServerWorld::SendClientRpc(NetworkIdentity& o, int behaviour, const CallInfo& call, const Writer& payload) {
    if (!active_ || o.server_ != this) return;
    ScratchWriter message;
    // The finished message stays in its own writer, since handlers run during the loop below may
    // overwrite scratch_.
    WriteCallMessage(*message, o, behaviour, call, payload);
    // By id: the host's own client runs the call at once, and its handler may drop connections.
    // The ids go on the end of the world's list; a call sent from that handler adds its own
    // after them and takes them off again before this one goes on.
    const std::size_t first = callObservers_.size();
    for (NetworkConnection* c : o.observers_) callObservers_.push_back(c->id_);
    const std::size_t end = callObservers_.size();
    struct Unwind {
        std::vector<int>& ids;
        std::size_t first;
        ~Unwind() { ids.resize(first); }
    } unwind{callObservers_, first};
    Ptr<NetworkIdentity> alive(&o);
    for (std::size_t i = first; i < end; ++i) {
        if (!alive || o.server_ != this) return;
        // The list is read by index because a nested call may make it grow and move. The
        // connection is looked up and its view checked again, as an earlier handler may have
        // closed it or taken the object from its sight.
        NetworkConnection* c = FindConnection(callObservers_[i]);
        if (!c || !c->observing_.count(&o)) continue;
        if (c->local_) {
            if (localClient_) localClient_->LocalCall(o, behaviour, call.Id, payload.Bytes(), payload.Size());
        } else {
            traffic_.CallBytes += message->Size();
            Queue(*c, Channel::Reliable, *message);
        }
    }
}

void ServerWorld::SendTarget(NetworkIdentity& o, int behaviour, const CallInfo& call, const Writer& payload) {
    if (!active_ || o.server_ != this) return;
    NetworkConnection* owner = o.owner_;
    if (!owner) {
        Log::Warning("TargetRPC " + call.Name + " was not sent: the object has no owner.");
        return;
    }
    // The owner has not been sent the object's spawn yet, so the call would name an object it does
    // not know.
    if (!owner->observing_.count(&o)) {
        Log::Warning("TargetRPC " + call.Name + " was not sent: its owner does not see the object yet.");
        return;
    }
    if (owner->local_) {
        if (localClient_) localClient_->LocalCall(o, behaviour, call.Id, payload.Bytes(), payload.Size());
        return;
    }
    ScratchWriter message;
    WriteCallMessage(*message, o, behaviour, call, payload);
    traffic_.CallBytes += message->Size();
    Queue(*owner, Channel::Reliable, *message);
}

}  // namespace engine

namespace engine {

// On the server this only notes the request; the world closes the connection at its next
// CloseRequested, so a handler may go on using it until then. closing_ keeps the id from being
// noted twice and makes HandleEvent ignore further data.
void NetworkConnection::Disconnect() {
    if (client_) {
        client_->RequestDisconnect();
        return;
    }
    if (!closing_ && server_) server_->closingIds_.push_back(id_);
    closing_ = true;
}

}  // namespace engine
