#include "engine/net/EnetTransport.h"

#include <enet/enet.h>

#include <cstdlib>

#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr std::size_t kChannels = 2;
// ENet's own 256 KB is about 200 datagrams: the messages many clients send during one frame
// (uploads of a full player record, say) overflow it, and every datagram lost stalls its
// reliable stream until it is sent again. The system may hold the server to less.
constexpr int kServerSocketBufferBytes = 4 * 1024 * 1024;
// Each service call may read more datagrams, so a peer that sends faster than the frame handles
// would keep one poll going for ever; the rest waits in ENet's queue for the next frame.
constexpr int kMaxEventsPerPoll = 4096;
// A datagram ENet cannot take (one larger than its 4,096-byte receive buffer, say) fails the
// service call that read it. Receiving goes on past it, so that a flood of such datagrams
// cannot hold back the peers' datagrams queued behind them; up to this many a poll.
constexpr int kMaxBadDatagramsPerPoll = 4096;
// One service call reads at most 256 datagrams. Thousands of peers acknowledge every tick's
// state, and most datagrams make no event: a poll goes on reading while the socket has more,
// lest acknowledgements pile up in the socket buffer, get dropped, and peers time out.
constexpr int kMaxReceiveRounds = 64;

bool Readable(ENetHost* host) {
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    return enet_socket_wait(host->socket, &condition, 0) == 0 && (condition & ENET_SOCKET_WAIT_RECEIVE);
}

bool EnsureEnet() {
    static bool ok = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ok;
}

ENetPacket* MakePacket(Channel channel, const std::uint8_t* data, std::size_t size) {
    enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    return enet_packet_create(data, size, flags);
}

int IdOf(ENetPeer* peer) { return static_cast<int>(reinterpret_cast<std::intptr_t>(peer->data)); }

// Services `host` until it has nothing more, `onEvent` returns false or a bound is reached;
// the number of failed service calls.
template <class F>
int Service(ENetHost* host, F&& onEvent) {
    int failures = 0;
    ENetEvent ev;
    int rounds = 0;
    for (int events = 0; events < kMaxEventsPerPoll;) {
        const int r = enet_host_service(host, &ev, 0);
        if (r == 0) {
            if (++rounds >= kMaxReceiveRounds || !Readable(host)) break;
            continue;
        }
        if (r < 0) {
            if (++failures >= kMaxBadDatagramsPerPoll) break;
            continue;
        }
        ++events;
        if (!onEvent(ev)) break;
    }
    return failures;
}

void CountBadDatagrams(int failures, std::uint64_t& total, net::LogLimiter& log) {
    const double now = Time::RealtimeSinceStartupPrecise();
    for (int i = 0; i < failures; ++i)
        log.Report(LogLevel::Warning, "datagrams could not be received",
                   "A datagram could not be received (larger than 4096 bytes, or damaged); receiving goes on", now);
    total += static_cast<std::uint64_t>(failures);
    log.Flush(now);
}

std::string HostText(const ENetAddress& a) {
    char ip[64] = {};
    if (enet_address_get_host_ip(&a, ip, sizeof ip) != 0) return "unknown";
    return std::string(ip) + ":" + std::to_string(a.port);
}

}  // namespace

// --- server ---

EnetTransportServer::EnetTransportServer(std::string bindAddress, std::size_t maxPeers)
    : bindAddress_(std::move(bindAddress)), maxPeers_(maxPeers < 1 ? 1 : maxPeers) {}

EnetTransportServer::~EnetTransportServer() { Close(); }

bool EnetTransportServer::Listen(std::uint16_t port, std::string& error) {
    if (host_) {
        error = "already listening";
        return false;
    }
    if (!EnsureEnet()) {
        error = "ENet could not be initialised";
        return false;
    }
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    if (!bindAddress_.empty() && enet_address_set_host(&address, bindAddress_.c_str()) != 0) {
        error = "cannot resolve bind address '" + bindAddress_ + "'";
        return false;
    }
    address.port = port;
    host_ = enet_host_create(&address, maxPeers_ > 4095 ? 4095 : maxPeers_, kChannels, 0, 0);
    if (!host_) {
        error = "cannot bind UDP port " + std::to_string(port);
        return false;
    }
    host_->maximumPacketSize = maxPacket_;
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, kServerSocketBufferBytes);
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, kServerSocketBufferBytes);
    ENetAddress bound{};
    port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : port;
    return true;
}

void EnetTransportServer::Close() {
    if (!host_) return;
    // Every peer, those already asked to leave included, is told at once.
    for (std::size_t i = 0; i < host_->peerCount; ++i) {
        ENetPeer* peer = &host_->peers[i];
        peer->data = nullptr;
        if (peer->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(peer, 0);
    }
    peers_.clear();
    enet_host_flush(host_);
    enet_host_destroy(host_);
    host_ = nullptr;
}

void EnetTransportServer::Send(int connection, Channel channel, const std::uint8_t* data, std::size_t size) {
    auto it = peers_.find(connection);
    if (it == peers_.end()) return;
    ENetPacket* p = MakePacket(channel, data, size);
    if (!p) return;
    if (enet_peer_send(it->second, static_cast<enet_uint8>(channel), p) != 0) {
        enet_packet_destroy(p);
        return;
    }
    bytesSent_ += size;
}

void EnetTransportServer::Disconnect(int connection) {
    auto it = peers_.find(connection);
    if (it == peers_.end()) return;
    it->second->data = nullptr;  // its later disconnect event is not reported again
    enet_peer_disconnect_later(it->second, 0);
    peers_.erase(it);
}

void EnetTransportServer::Drop(int connection) {
    auto it = peers_.find(connection);
    if (it == peers_.end()) return;
    it->second->data = nullptr;
    enet_peer_disconnect_now(it->second, 0);  // its slot is free at once
    peers_.erase(it);
}

void EnetTransportServer::Poll(std::vector<TransportEvent>& out) {
    if (!host_) return;
    const int failures = Service(host_, [&](ENetEvent& ev) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                int id = nextId_++;
                ev.peer->data = reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
                peers_[id] = ev.peer;
                TransportEvent e;
                e.Type = TransportEvent::Kind::Connected;
                e.Connection = id;
                out.push_back(std::move(e));
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                int id = IdOf(ev.peer);
                if (id != 0 && peers_.count(id)) {
                    bytesReceived_ += ev.packet->dataLength;
                    TransportEvent e;
                    e.Type = TransportEvent::Kind::Data;
                    e.Connection = id;
                    e.OnChannel = ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
                    e.Payload.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                    out.push_back(std::move(e));
                }
                enet_packet_destroy(ev.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                int id = IdOf(ev.peer);
                ev.peer->data = nullptr;
                if (id != 0 && peers_.erase(id)) {
                    TransportEvent e;
                    e.Type = TransportEvent::Kind::Disconnected;
                    e.Connection = id;
                    e.Reason = "connection closed";
                    out.push_back(std::move(e));
                }
                break;
            }
            default: break;
        }
        return true;
    });
    CountBadDatagrams(failures, badDatagrams_, badDatagramLog_);
}

void EnetTransportServer::Flush() {
    if (host_) enet_host_flush(host_);
}

std::string EnetTransportServer::AddressOf(int connection) const {
    auto it = peers_.find(connection);
    return it == peers_.end() ? std::string() : HostText(it->second->address);
}

// --- client ---

EnetTransportClient::EnetTransportClient() = default;

EnetTransportClient::~EnetTransportClient() {
    if (peer_ && connected_) {
        enet_peer_disconnect_now(peer_, 0);
        enet_host_flush(host_);
    }
    Release();
}

void EnetTransportClient::Release() {
    if (host_) enet_host_destroy(host_);
    host_ = nullptr;
    peer_ = nullptr;
    connected_ = false;
}

void EnetTransportClient::Connect(const std::string& address, std::uint16_t port) {
    if (host_) {
        if (peer_) enet_peer_disconnect_now(peer_, 0);
        Release();
    }
    pendingFailure_.clear();
    if (!EnsureEnet()) {
        pendingFailure_ = "ENet could not be initialised";
        return;
    }
    ENetAddress a{};
    if (address.empty() || enet_address_set_host(&a, address.c_str()) != 0) {
        pendingFailure_ = "cannot resolve address '" + address + "'";
        return;
    }
    a.port = port;
    host_ = enet_host_create(nullptr, 1, kChannels, 0, 0);
    if (!host_) {
        pendingFailure_ = "cannot open a UDP socket";
        return;
    }
    host_->maximumPacketSize = maxPacket_;
    peer_ = enet_host_connect(host_, &a, kChannels, 0);
    if (!peer_) {
        pendingFailure_ = "cannot start the connection";
        Release();
    }
}

void EnetTransportClient::Disconnect() {
    if (!host_) return;
    if (peer_ && connected_) {
        enet_peer_disconnect(peer_, 0);
        enet_host_flush(host_);
        // Give the disconnect a moment to leave, then drop the host: the caller does not wait.
        ENetEvent ev;
        for (int i = 0; i < 3 && enet_host_service(host_, &ev, 1) > 0;) {
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) break;
            ++i;
        }
    }
    Release();
}

void EnetTransportClient::Send(Channel channel, const std::uint8_t* data, std::size_t size) {
    if (!peer_ || !connected_) return;
    ENetPacket* p = MakePacket(channel, data, size);
    if (!p) return;
    if (enet_peer_send(peer_, static_cast<enet_uint8>(channel), p) != 0) {
        enet_packet_destroy(p);
        return;
    }
    bytesSent_ += size;
}

void EnetTransportClient::Poll(std::vector<TransportEvent>& out) {
    if (!pendingFailure_.empty()) {
        TransportEvent e;
        e.Type = TransportEvent::Kind::Disconnected;
        e.Reason = std::move(pendingFailure_);
        pendingFailure_.clear();
        out.push_back(std::move(e));
        return;
    }
    if (!host_) return;
    const int failures = Service(host_, [&](ENetEvent& ev) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                connected_ = true;
                TransportEvent e;
                e.Type = TransportEvent::Kind::Connected;
                out.push_back(std::move(e));
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                bytesReceived_ += ev.packet->dataLength;
                TransportEvent e;
                e.Type = TransportEvent::Kind::Data;
                e.OnChannel = ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
                e.Payload.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
                out.push_back(std::move(e));
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                TransportEvent e;
                e.Type = TransportEvent::Kind::Disconnected;
                e.Reason = connected_ ? "connection lost" : "connection refused or timed out";
                Release();
                out.push_back(std::move(e));
                return false;
            }
            default: break;
        }
        return true;
    });
    CountBadDatagrams(failures, badDatagrams_, badDatagramLog_);
}

void EnetTransportClient::Flush() {
    if (host_) enet_host_flush(host_);
}

double EnetTransportClient::RoundTripSeconds() const {
    return peer_ && connected_ ? static_cast<double>(peer_->roundTripTime) / 1000.0 : 0.0;
}

}  // namespace engine
