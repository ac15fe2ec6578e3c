#pragma once
// Transports carry packets between a server and its clients on two channels: channel 0
// reliable and ordered (every remote call, spawn, destroy and state), channel 1 unreliable
// (position updates). They are polled from the frame; they never throw into game code: a
// failure to listen is returned, a failure to connect arrives as a Disconnected event.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

enum class Channel : std::uint8_t { Reliable = 0, Unreliable = 1 };

struct TransportEvent {
    enum class Kind { Connected, Data, Disconnected };
    Kind Type = Kind::Data;
    int Connection = 0;  // server side: the connection; client side: 0
    Channel OnChannel = Channel::Reliable;
    std::vector<std::uint8_t> Payload;
    std::string Reason;  // why a connection ended or could not be made
};

// The packet limit and the traffic counters of either end.
class TransportEnd {
public:
    virtual ~TransportEnd() = default;
    // Takes back the payloads of events its Poll gave out once they are handled, so that a
    // transport may reuse their buffers.
    virtual void Recycle(std::vector<TransportEvent>& /*handled*/) {}
    // Largest packet accepted from a peer; bigger ones close that peer's connection.
    virtual void SetMaxPacketBytes(std::size_t bytes) { maxPacket_ = bytes; }
    std::uint64_t BytesSent() const { return bytesSent_; }
    std::uint64_t BytesReceived() const { return bytesReceived_; }
    // Datagrams the transport could not take (larger than it receives, or damaged); it goes on
    // receiving past them.
    std::uint64_t BadDatagrams() const { return badDatagrams_; }

protected:
    std::size_t maxPacket_ = 4 * 1024 * 1024;
    std::uint64_t bytesSent_ = 0;
    std::uint64_t bytesReceived_ = 0;
    std::uint64_t badDatagrams_ = 0;
};

class TransportServer : public TransportEnd {
public:
    // Listens on `port` (0: any free port). False with `error` set when it cannot.
    virtual bool Listen(std::uint16_t port, std::string& error) = 0;
    virtual void Close() = 0;
    virtual std::uint16_t Port() const = 0;
    virtual void Send(int connection, Channel channel, const std::uint8_t* data, std::size_t size) = 0;
    virtual void Disconnect(int connection) = 0;
    // Closes at once, without waiting for the peer to acknowledge: for a peer the server does not
    // serve, which must not keep its place while it ignores being closed.
    virtual void Drop(int connection) { Disconnect(connection); }
    virtual void Poll(std::vector<TransportEvent>& out) = 0;
    virtual void Flush() {}
    virtual std::string AddressOf(int connection) const = 0;
};

class TransportClient : public TransportEnd {
public:
    // Starts connecting. An address that cannot be resolved, or a refused or timed-out attempt,
    // is reported as a Disconnected event by a later Poll.
    virtual void Connect(const std::string& address, std::uint16_t port) = 0;
    virtual void Disconnect() = 0;
    virtual bool IsConnected() const = 0;
    virtual void Send(Channel channel, const std::uint8_t* data, std::size_t size) = 0;
    virtual void Poll(std::vector<TransportEvent>& out) = 0;
    virtual void Flush() {}
    // The round trip to the server in seconds as the transport measures it (smoothed); 0 while
    // not connected.
    virtual double RoundTripSeconds() const { return 0.0; }
};

// The transport of a network manager, a component on its object: its port is a setting that
// may change before each connection.
class Transport : public Component {
public:
    std::uint16_t Port = 7777;

    virtual std::unique_ptr<TransportServer> MakeServer() = 0;
    virtual std::unique_ptr<TransportClient> MakeClient() = 0;
};

}  // namespace engine
