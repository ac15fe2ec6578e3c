#pragma once
// Local-network discovery over UDP. A client broadcasts a request to the discovery port
// (18418) of every broadcast address of the device, or sends one to a single end point; a host
// answers with text key-value pairs ("Port", "Map", "Players", "MaxNumPlayers" by default).
// Only answers of the same application (the same signature, made from the application id and
// the layer's protocol version) that carry "Port" are passed on. Sockets are polled in the
// frame-start hook, so the answer event is raised on the main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace engine {

class NetworkManager;

struct DiscoveryAnswer {
    std::string Address;        // the answering host's IP address
    std::uint16_t FromPort = 0;  // the port the answer came from
    std::map<std::string, std::string> Values;

    // The value of a key, or "" when absent.
    std::string Value(const std::string& key) const;
    bool SameEndPoint(const DiscoveryAnswer& other) const {
        return Address == other.Address && FromPort == other.FromPort;
    }
};

class NetworkDiscovery : public Component {
public:
    // Where hosts listen for requests (0 for any free port: see AnsweringPort()).
    std::uint16_t DiscoveryPort = 18418;
    std::string ApplicationId = "cindervault";
    // Where a broadcast request goes; empty: every broadcast address of the device. A test
    // names a loopback address here, so nothing leaves the machine.
    std::vector<std::string> BroadcastTargets;
    // Answer requests while the network manager's server runs.
    bool AnswerWhileServing = true;
    // The manager whose server is announced; when null, the one on this object or a parent.
    NetworkManager* Manager = nullptr;
    // What a host answers; when empty: "Port" (the server's port), "Map" (the active scene),
    // "Players" (the number of connections) and "MaxNumPlayers" (the connection limit).
    std::function<std::map<std::string, std::string>()> AnswerValues;

    // Sends the request to every broadcast address; false when no socket could be opened.
    bool BroadcastRequest();
    // Sends the request to one end point; false for an address that does not parse.
    bool SendRequest(const std::string& address, std::uint16_t port);
    // The IPv4 broadcast addresses of the device's interfaces.
    static std::vector<std::string> BroadcastAddresses();

    using AnswerHandler = std::function<void(const DiscoveryAnswer&)>;
    int AddAnswerHandler(AnswerHandler handler);
    void RemoveAnswerHandler(int id);

    bool StartAnswering();
    void StopAnswering();
    bool IsAnswering() const { return answerSocket_ >= 0; }
    std::uint16_t AnsweringPort() const { return answerPort_; }
    std::string Signature() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Poll();
    bool EnsureRequestSocket();
    void ReadRequests();
    void ReadAnswers();
    std::map<std::string, std::string> DefaultAnswer();
    NetworkManager* FindManager();
    void CloseSockets();

    int requestSocket_ = -1;
    int answerSocket_ = -1;
    std::uint16_t answerPort_ = 0;
    bool answeringForServer_ = false;
    Runtime::HookId hook_ = 0;
    int nextHandler_ = 1;
    std::vector<std::pair<int, AnswerHandler>> handlers_;
};

}  // namespace engine
