#pragma once
// The reliable-UDP transport on ENet: channel 0 reliable and ordered, channel 1 unreliable.
// "localhost" and numeric addresses work; port 0 listens on any free port (see Port()).

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/net/LogLimiter.h"
#include "engine/net/Transport.h"

struct _ENetHost;
struct _ENetPeer;

namespace engine {

class EnetTransportServer : public TransportServer {
public:
    EnetTransportServer(std::string bindAddress, std::size_t maxPeers);
    ~EnetTransportServer() override;
    bool Listen(std::uint16_t port, std::string& error) override;
    void Close() override;
    std::uint16_t Port() const override { return port_; }
    void Send(int connection, Channel channel, const std::uint8_t* data, std::size_t size) override;
    void Disconnect(int connection) override;
    void Drop(int connection) override;
    void Poll(std::vector<TransportEvent>& out) override;
    void Flush() override;
    std::string AddressOf(int connection) const override;

private:
    std::string bindAddress_;
    std::size_t maxPeers_;
    _ENetHost* host_ = nullptr;
    std::uint16_t port_ = 0;
    int nextId_ = 1;
    std::map<int, _ENetPeer*> peers_;
    net::LogLimiter badDatagramLog_{"The server's UDP socket", 1, 1.0};
};

class EnetTransportClient : public TransportClient {
public:
    EnetTransportClient();
    ~EnetTransportClient() override;
    void Connect(const std::string& address, std::uint16_t port) override;
    void Disconnect() override;
    bool IsConnected() const override { return connected_; }
    void Send(Channel channel, const std::uint8_t* data, std::size_t size) override;
    void Poll(std::vector<TransportEvent>& out) override;
    void Flush() override;
    double RoundTripSeconds() const override;

private:
    void Release();

    _ENetHost* host_ = nullptr;
    _ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    std::string pendingFailure_;
    net::LogLimiter badDatagramLog_{"The client's UDP socket", 1, 1.0};
};

class EnetTransport : public Transport {
public:
    // Address the server binds to; empty for every interface.
    std::string BindAddress;
    // Most peers a server holds at the transport level, those still to greet included: ENet's
    // own limit. How many clients are served is the manager's MaxConnections.
    std::size_t MaxPeers = 4095;

    std::unique_ptr<TransportServer> MakeServer() override {
        return std::make_unique<EnetTransportServer>(BindAddress, MaxPeers);
    }
    std::unique_ptr<TransportClient> MakeClient() override { return std::make_unique<EnetTransportClient>(); }
};

}  // namespace engine
