#pragma once
// An in-process transport: a server and any number of clients of the same process exchange
// packets through queues, delivered at the receiver's next poll. Servers listen on a port of
// an in-process port table, so several servers can coexist; the address is not looked at.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/net/Transport.h"

namespace engine {

class MemoryTransportClient;

// The events waiting for an end's next poll, and the payload buffers handed back to it.
class MemoryQueue {
public:
    void Push(TransportEvent e) { events_.push_back(std::move(e)); }
    void PushData(int connection, Channel channel, const std::uint8_t* data, std::size_t size);
    void MoveTo(std::vector<TransportEvent>& out);
    void Recycle(std::vector<TransportEvent>& handled);
    void Clear() { events_.clear(); }

private:
    std::vector<TransportEvent> events_;
    std::vector<std::vector<std::uint8_t>> spare_;
};

class MemoryTransportServer : public TransportServer {
public:
    ~MemoryTransportServer() override;
    bool Listen(std::uint16_t port, std::string& error) override;
    void Close() override;
    std::uint16_t Port() const override { return port_; }
    void Send(int connection, Channel channel, const std::uint8_t* data, std::size_t size) override;
    void Disconnect(int connection) override;
    void Poll(std::vector<TransportEvent>& out) override;
    void Recycle(std::vector<TransportEvent>& handled) override { events_.Recycle(handled); }
    std::string AddressOf(int connection) const override;

private:
    friend class MemoryTransportClient;
    int Accept(MemoryTransportClient* client);
    void FromClient(int connection, Channel channel, const std::uint8_t* data, std::size_t size);
    void ClientGone(int connection, const std::string& reason);

    std::uint16_t port_ = 0;
    bool listening_ = false;
    int nextId_ = 1;
    // By connection id (ids count up from 1; a closed connection leaves an empty place), so
    // that a packet sent finds its client in one read.
    std::vector<MemoryTransportClient*> clients_;
    MemoryTransportClient* ClientOf(int connection) const;
    // Takes a connection off the list; false when it was not on it.
    bool Forget(int connection);
    MemoryQueue events_;
};

class MemoryTransportClient : public TransportClient {
public:
    ~MemoryTransportClient() override;
    void Connect(const std::string& address, std::uint16_t port) override;
    void Disconnect() override;
    bool IsConnected() const override { return server_ != nullptr; }
    void Send(Channel channel, const std::uint8_t* data, std::size_t size) override;
    void Poll(std::vector<TransportEvent>& out) override;
    void Recycle(std::vector<TransportEvent>& handled) override { events_.Recycle(handled); }
    double RoundTripSeconds() const override { return server_ ? roundTrip_ : 0.0; }
    // Tests say what the round trip is.
    void SetRoundTripForTesting(double seconds) { roundTrip_ = seconds; }

private:
    friend class MemoryTransportServer;
    void FromServer(Channel channel, const std::uint8_t* data, std::size_t size);
    void ServerGone(const std::string& reason);

    MemoryTransportServer* server_ = nullptr;
    int id_ = 0;
    double roundTrip_ = 0.0;
    MemoryQueue events_;
};

class MemoryTransport : public Transport {
public:
    std::unique_ptr<TransportServer> MakeServer() override { return std::make_unique<MemoryTransportServer>(); }
    std::unique_ptr<TransportClient> MakeClient() override { return std::make_unique<MemoryTransportClient>(); }
};

}  // namespace engine
