#include "engine/net/Discovery.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/Protocol.h"
#include "engine/net/StableId.h"
#include "engine/net/Wire.h"

namespace engine {
namespace {

constexpr std::uint32_t kRequestMagic = 0x51445643u;  // "CVDQ"
constexpr std::uint32_t kAnswerMagic = 0x41445643u;   // "CVDA"
constexpr std::size_t kMaxDatagram = 1400;
constexpr std::size_t kMaxPairs = 32;
constexpr std::size_t kMaxText = 256;

int OpenUdp(std::uint16_t bindPort, bool broadcast, bool reuse) {
    int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return -1;
    int one = 1;
    if (broadcast) ::setsockopt(s, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    if (reuse) ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL, 0) | O_NONBLOCK);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(bindPort);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

std::uint16_t BoundPort(int s) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
    return ntohs(a.sin_port);
}

std::string IpText(const sockaddr_in& a) {
    char ip[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a.sin_addr, ip, sizeof ip);
    return ip;
}

void WriteShortText(Writer& w, const std::string& s) {
    std::size_t n = s.size() > kMaxText ? kMaxText : s.size();
    w.WriteUInt16(static_cast<std::uint16_t>(n));
    w.WriteBytes(s.data(), n);
}

std::string ReadShortText(Reader& r) {
    std::uint16_t n = r.ReadUInt16();
    if (n > kMaxText) throw WireError("text too long");
    const std::uint8_t* p = r.ReadBytes(n);
    return std::string(reinterpret_cast<const char*>(p), n);
}

void SendTo(int s, const Writer& w, const sockaddr_in& to) {
    ::sendto(s, w.Bytes(), w.Size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

}  // namespace

std::string DiscoveryAnswer::Value(const std::string& key) const {
    auto it = Values.find(key);
    return it == Values.end() ? std::string() : it->second;
}

std::string NetworkDiscovery::Signature() const { return ApplicationId + "/" + std::to_string(net::kProtocolVersion); }

void NetworkDiscovery::OnEnable() {
    if (!hook_) hook_ = Runtime::Get().AddHook(FramePhase::FrameStart, [this] { Poll(); }, -20);
}

void NetworkDiscovery::OnDisable() {
    if (hook_) Runtime::Get().RemoveHook(hook_);
    hook_ = 0;
}

void NetworkDiscovery::OnDestroy() {
    OnDisable();
    CloseSockets();
}

void NetworkDiscovery::CloseSockets() {
    if (requestSocket_ >= 0) ::close(requestSocket_);
    requestSocket_ = -1;
    StopAnswering();
}

int NetworkDiscovery::AddAnswerHandler(AnswerHandler handler) {
    int id = nextHandler_++;
    handlers_.emplace_back(id, std::move(handler));
    return id;
}

void NetworkDiscovery::RemoveAnswerHandler(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

NetworkManager* NetworkDiscovery::FindManager() {
    if (Manager) return Manager;
    return gameObject().GetComponentInParent<NetworkManager>();
}

std::vector<std::string> NetworkDiscovery::BroadcastAddresses() {
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return out;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        if (!(i->ifa_flags & IFF_BROADCAST) || !(i->ifa_flags & IFF_UP) || !i->ifa_broadaddr) continue;
        std::string ip = IpText(*reinterpret_cast<sockaddr_in*>(i->ifa_broadaddr));
        bool seen = false;
        for (const auto& e : out) seen = seen || e == ip;
        if (!seen) out.push_back(ip);
    }
    ::freeifaddrs(list);
    return out;
}

bool NetworkDiscovery::EnsureRequestSocket() {
    if (requestSocket_ >= 0) return true;
    requestSocket_ = OpenUdp(0, true, false);
    if (requestSocket_ < 0) Log::Error("Local-network discovery could not open a UDP socket");
    return requestSocket_ >= 0;
}

bool NetworkDiscovery::BroadcastRequest() {
    if (!EnsureRequestSocket()) return false;
    std::vector<std::string> targets = BroadcastTargets.empty() ? BroadcastAddresses() : BroadcastTargets;
    if (targets.empty()) targets.push_back("255.255.255.255");
    bool sent = false;
    for (const auto& t : targets) sent = SendRequest(t, DiscoveryPort) || sent;
    return sent;
}

bool NetworkDiscovery::SendRequest(const std::string& address, std::uint16_t port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) return false;
    if (!EnsureRequestSocket()) return false;
    Writer w;
    w.WriteUInt32(kRequestMagic);
    w.WriteUInt64(net::Fnv1a64(Signature()));
    SendTo(requestSocket_, w, to);
    return true;
}

bool NetworkDiscovery::StartAnswering() {
    if (answerSocket_ >= 0) return true;
    answerSocket_ = OpenUdp(DiscoveryPort, false, true);
    if (answerSocket_ < 0) {
        Log::Error("Local-network discovery could not listen on UDP port " + std::to_string(DiscoveryPort));
        return false;
    }
    answerPort_ = BoundPort(answerSocket_);
    return true;
}

void NetworkDiscovery::StopAnswering() {
    if (answerSocket_ >= 0) ::close(answerSocket_);
    answerSocket_ = -1;
    answerPort_ = 0;
    answeringForServer_ = false;
}

std::map<std::string, std::string> NetworkDiscovery::DefaultAnswer() {
    std::map<std::string, std::string> v;
    NetworkManager* m = FindManager();
    Scene* scene = SceneManager::GetActiveScene();
    v["Port"] = std::to_string(m ? m->ServerPort() : 0);
    v["Map"] = scene ? scene->Name() : std::string();
    v["Players"] = std::to_string(m ? m->ConnectionCount() : 0);
    v["MaxNumPlayers"] = std::to_string(m ? m->MaxConnections : 0);
    return v;
}

void NetworkDiscovery::Poll() {
    if (AnswerWhileServing) {
        NetworkManager* m = FindManager();
        bool serving = m && m->IsServerActive();
        if (serving && answerSocket_ < 0 && StartAnswering()) answeringForServer_ = true;
        if (!serving && answeringForServer_) StopAnswering();
    }
    if (answerSocket_ >= 0) ReadRequests();
    if (requestSocket_ >= 0) ReadAnswers();
}

void NetworkDiscovery::ReadRequests() {
    const std::uint64_t signature = net::Fnv1a64(Signature());
    std::uint8_t buf[kMaxDatagram];
    for (int i = 0; i < 64; ++i) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = ::recvfrom(answerSocket_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) return;
        try {
            Reader r(buf, static_cast<std::size_t>(n));
            if (r.ReadUInt32() != kRequestMagic || r.ReadUInt64() != signature) continue;
            r.ExpectEnd();
        } catch (const WireError&) {
            continue;
        }
        auto values = AnswerValues ? AnswerValues() : DefaultAnswer();
        Writer w;
        w.WriteUInt32(kAnswerMagic);
        w.WriteUInt64(signature);
        std::size_t count = values.size() > kMaxPairs ? kMaxPairs : values.size();
        w.WriteUInt16(static_cast<std::uint16_t>(count));
        std::size_t k = 0;
        for (const auto& [key, value] : values) {
            if (k++ == count) break;
            WriteShortText(w, key);
            WriteShortText(w, value);
        }
        if (w.Size() <= kMaxDatagram) SendTo(answerSocket_, w, from);
    }
}

void NetworkDiscovery::ReadAnswers() {
    const std::uint64_t signature = net::Fnv1a64(Signature());
    std::uint8_t buf[kMaxDatagram];
    for (int i = 0; i < 64; ++i) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = ::recvfrom(requestSocket_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) return;
        DiscoveryAnswer answer;
        try {
            Reader r(buf, static_cast<std::size_t>(n));
            if (r.ReadUInt32() != kAnswerMagic || r.ReadUInt64() != signature) continue;
            std::uint16_t count = r.ReadUInt16();
            if (count > kMaxPairs) continue;
            for (std::uint16_t p = 0; p < count; ++p) {
                std::string key = ReadShortText(r);
                answer.Values[key] = ReadShortText(r);
            }
            r.ExpectEnd();
        } catch (const WireError&) {
            continue;
        }
        if (!answer.Values.count("Port")) continue;
        answer.Address = IpText(from);
        answer.FromPort = ntohs(from.sin_port);
        auto handlers = handlers_;
        for (auto& [id, h] : handlers) {
            try {
                h(answer);
            } catch (const std::exception& e) {
                Log::Error(std::string("Discovery answer handler failed: ") + e.what());
            } catch (...) {
                Log::Error("Discovery answer handler failed");
            }
        }
    }
}

}  // namespace engine
