/*
 * Joins clients and servers inside one process without sockets: a static map from port to
 * listening server takes the network's place, and each side calls the other directly. Such a call
 * puts events in the receiver's queue, where they wait for its Poll. The two sides hold plain
 * pointers to each other, so whichever ends first must detach the other; Close and the client's
 * Disconnect do this, and the destructors run them. Nothing is locked, so all ends must be used
 * from one thread.
 */
#include "engine/net/MemoryTransport.h"

namespace engine {
namespace {

std::map<std::uint16_t, MemoryTransportServer*>& Listeners() {
    static std::map<std::uint16_t, MemoryTransportServer*> listeners;
    return listeners;
}

TransportEvent StateEvent(TransportEvent::Kind kind, int connection, std::string reason = {}) {
    TransportEvent e;
    e.Type = kind;
    e.Connection = connection;
    e.Reason = std::move(reason);
    return e;
}

MemoryTransportServer* FindListener(std::uint16_t port) {
    auto it = Listeners().find(port);
    return it == Listeners().end() ? nullptr : it->second;
}

// At most this many handled payload buffers wait for reuse; the rest are freed.
constexpr std::size_t kSpareBuffers = 256;

}  // namespace

// --- queue ---

void MemoryQueue::PushData(int connection, Channel channel, const std::uint8_t* data, std::size_t size) {
    TransportEvent& e = events_.emplace_back();
    e.Type = TransportEvent::Kind::Data;
    e.Connection = connection;
    e.OnChannel = channel;
    // A recycled buffer keeps its capacity, so the assign below allocates only when the payload is
    // larger than that.
    if (!spare_.empty()) {
        e.Payload.swap(spare_.back());
        spare_.pop_back();
    }
    e.Payload.assign(data, data + size);
}

// Appends to `out`, leaving what it already holds. The payload buffers move out too, which is why
// Recycle has to hand them back.
void MemoryQueue::MoveTo(std::vector<TransportEvent>& out) {
    for (TransportEvent& e : events_) out.push_back(std::move(e));
    events_.clear();
}

void MemoryQueue::Recycle(std::vector<TransportEvent>& handled) {
    for (TransportEvent& e : handled) {
        if (e.Payload.capacity() == 0 || spare_.size() >= kSpareBuffers) continue;
        e.Payload.clear();
        spare_.push_back(std::move(e.Payload));
    }
}

// --- server ---

MemoryTransportServer::~MemoryTransportServer() { Close(); }

bool MemoryTransportServer::Listen(std::uint16_t port, std::string& error) {
    if (listening_) {
        error = "already listening";
        return false;
    }
    if (port == 0) {
        // The counter is wider than a port: a 16-bit one would wrap after 65535 and the loop could
        // never end.
        for (std::uint32_t p = 50000; p < 65536; ++p)
            if (!FindListener(static_cast<std::uint16_t>(p))) {
                port = static_cast<std::uint16_t>(p);
                break;
            }
        if (port == 0) {
            error = "no free port";
            return false;
        }
    } else if (FindListener(port)) {
        error = "port " + std::to_string(port) + " is in use";
        return false;
    }
    port_ = port;
    listening_ = true;
    Listeners()[port] = this;
    return true;
}

void MemoryTransportServer::Close() {
    if (!listening_) return;
    // Cleared first, so a second Close, such as the destructor's, returns at once.
    listening_ = false;
    auto it = Listeners().find(port_);
    if (it != Listeners().end() && it->second == this) Listeners().erase(it);
    std::vector<MemoryTransportClient*> clients;  // told in the order they came
    clients.swap(clients_);
    for (MemoryTransportClient* c : clients)
        if (c) c->ServerGone("server closed");
    // Events not polled by now are dropped, received data included.
    events_.Clear();
}

// Connection n sits in slot n - 1; the result is null for an id that is out of range or already
// gone.
MemoryTransportClient* MemoryTransportServer::ClientOf(int connection) const {
    if (connection <= 0 || static_cast<std::size_t>(connection) > clients_.size()) return nullptr;
    return clients_[static_cast<std::size_t>(connection) - 1];
}

// Empties the slot, then trims empty slots from the end only, since moving the others would break
// the id-to-slot rule. With 2 already gone, forgetting 3 leaves one slot. False means the
// connection was gone before, which lets ClientGone report a departure just once.
bool MemoryTransportServer::Forget(int connection) {
    if (!ClientOf(connection)) return false;
    clients_[static_cast<std::size_t>(connection) - 1] = nullptr;
    while (!clients_.empty() && !clients_.back()) clients_.pop_back();
    return true;
}

int MemoryTransportServer::Accept(MemoryTransportClient* client) {
    int id = nextId_++;
    // Fills any trimmed slots with null again: with one slot left and id 4 next, slots 1 and 2
    // become null and the client goes into slot 3.
    clients_.resize(static_cast<std::size_t>(id), nullptr);
    clients_[static_cast<std::size_t>(id) - 1] = client;
    events_.Push(StateEvent(TransportEvent::Kind::Connected, id));
    return id;
}

void MemoryTransportServer::Send(int connection, Channel channel, const std::uint8_t* data, std::size_t size) {
    MemoryTransportClient* c = ClientOf(connection);
    if (!c) return;
    bytesSent_ += size;
    // May come back into this server before returning: a packet over the client's limit makes it
    // disconnect, which empties its slot and queues a Disconnected event here.
    c->FromServer(channel, data, size);
}

void MemoryTransportServer::Disconnect(int connection) {
    MemoryTransportClient* c = ClientOf(connection);
    if (!c) return;
    // The client is told but this server queues no event for itself, as its caller asked for the
    // cut.
    Forget(connection);
    c->ServerGone("disconnected by the server");
}

void MemoryTransportServer::FromClient(int connection, Channel channel, const std::uint8_t* data, std::size_t size) {
    bytesReceived_ += size;
    // A packet of exactly the limit passes. A larger one ends the connection, and both sides get a
    // Disconnected event with the same reason.
    if (size > maxPacket_) {
        MemoryTransportClient* c = ClientOf(connection);
        if (!c) return;
        Forget(connection);
        c->ServerGone("packet larger than the limit");
        events_.Push(StateEvent(TransportEvent::Kind::Disconnected, connection, "packet larger than the limit"));
        return;
    }
    events_.PushData(connection, channel, data, size);
}

void MemoryTransportServer::ClientGone(int connection, const std::string& reason) {
    if (!Forget(connection)) return;
    events_.Push(StateEvent(TransportEvent::Kind::Disconnected, connection, reason));
}

void MemoryTransportServer::Poll(std::vector<TransportEvent>& out) {
    events_.MoveTo(out);
}

std::string MemoryTransportServer::AddressOf(int connection) const { return "memory:" + std::to_string(connection); }

// --- client ---

MemoryTransportClient::~MemoryTransportClient() { Disconnect(); }

// Any non-empty address reaches the listener on `port` in this process. Failures are not returned
// but arrive as a Disconnected event at the next Poll.
void MemoryTransportClient::Connect(const std::string& address, std::uint16_t port) {
    Disconnect();
    // Comes after Disconnect so that nothing from the earlier connection is polled as part of the
    // new one.
    events_.Clear();
    if (address.empty()) {
        events_.Push(StateEvent(TransportEvent::Kind::Disconnected, 0, "no address"));
        return;
    }
    MemoryTransportServer* s = FindListener(port);
    if (!s) {
        events_.Push(StateEvent(TransportEvent::Kind::Disconnected, 0, "connection refused"));
        return;
    }
    server_ = s;
    id_ = s->Accept(this);
    events_.Push(StateEvent(TransportEvent::Kind::Connected, 0));
}

void MemoryTransportClient::Disconnect() {
    if (!server_) return;
    MemoryTransportServer* s = server_;
    // Cleared before the server is told, so the link already counts as closed during that call. No
    // event is queued for this client.
    server_ = nullptr;
    s->ClientGone(id_, "disconnected by the client");
}

void MemoryTransportClient::Send(Channel channel, const std::uint8_t* data, std::size_t size) {
    if (!server_) return;
    bytesSent_ += size;
    server_->FromClient(id_, channel, data, size);
}

void MemoryTransportClient::FromServer(Channel channel, const std::uint8_t* data, std::size_t size) {
    bytesReceived_ += size;
    if (size > maxPacket_) {
        // Disconnect queues nothing on this side, so the event with the reason is pushed
        // separately.
        Disconnect();
        events_.Push(StateEvent(TransportEvent::Kind::Disconnected, 0, "packet larger than the limit"));
        return;
    }
    events_.PushData(0, channel, data, size);
}

// The server has already let go of this client, so it is not called back. Data queued earlier
// stays ahead of the Disconnected event and can still be polled.
void MemoryTransportClient::ServerGone(const std::string& reason) {
    if (!server_) return;
    server_ = nullptr;
    events_.Push(StateEvent(TransportEvent::Kind::Disconnected, 0, reason));
}

void MemoryTransportClient::Poll(std::vector<TransportEvent>& out) {
    events_.MoveTo(out);
}

}  // namespace engine
