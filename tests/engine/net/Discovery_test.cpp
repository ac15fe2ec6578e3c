/*
 * Sends discovery requests to a loopback port and checks which answers reach the seeker's handler.
 * The answering side is either a real component beneath a host or a plain socket that replies with
 * chosen bytes. The components do their work in the world's frames while the datagrams travel in
 * real time, so the tests step frames with short sleeps between them. An answering component needs
 * its port and application id set before the first frame, which opens its socket.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/Scene.h"
#include "engine/net/Discovery.h"
#include "engine/net/StableId.h"
#include "tests/engine/net/NetKit.h"

// Discovery over real UDP, sent only to loopback, on ports the system picks.
namespace {

using nettest::Session;

// The handler keeps a pointer to this object, so a Seeker must stay where it was built and outlive
// every frame that can deliver an answer.
struct Seeker {
    engine::NetworkDiscovery* discovery = nullptr;
    std::vector<engine::DiscoveryAnswer> answers;

    // The default id must give the same signature as an untouched NetworkDiscovery, because the
    // table of replies below is signed with that one.
    explicit Seeker(Session& s, const std::string& appId = "cindervault") {
        auto& g = s.world.Create("Seeker");
        discovery = &g.AddComponent<engine::NetworkDiscovery>();
        discovery->ApplicationId = appId;
        discovery->AnswerWhileServing = false;
        discovery->AddAnswerHandler([this](const engine::DiscoveryAnswer& a) { answers.push_back(a); });
    }
};

// Tests done before each frame, so a condition already met costs nothing. 200 frames wait at least
// 200 ms, and running out is not reported: the caller has to check the result again.
void PumpRealTime(Session& s, const std::function<bool()>& done, int frames = 200) {
    for (int i = 0; i < frames && !done(); ++i) {
        s.world.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(Discovery, AHostAnswersWithItsPortSceneAndPlayers) {
    Session s;
    auto& host = s.StartHost();
    ASSERT_TRUE(s.AllReady());
    auto& child = s.world.Create("Discovery", &host.gameObject());
    auto& answering = child.AddComponent<engine::NetworkDiscovery>();
    // Port 0 lets the system choose, which keeps parallel runs apart. The number in use is known
    // only after the frame, through AnsweringPort.
    answering.DiscoveryPort = 0;
    s.Pump(1);
    ASSERT_TRUE(answering.IsAnswering());

    Seeker seeker(s);
    ASSERT_TRUE(seeker.discovery->SendRequest("127.0.0.1", answering.AnsweringPort()));
    PumpRealTime(s, [&] { return !seeker.answers.empty(); });
    ASSERT_EQ(seeker.answers.size(), 1u);
    const auto& a = seeker.answers[0];
    EXPECT_EQ(a.Address, "127.0.0.1");
    EXPECT_EQ(a.FromPort, answering.AnsweringPort());
    // Values travel as text, so numbers are compared as strings.
    EXPECT_EQ(a.Value("Port"), std::to_string(host.ServerPort()));
    EXPECT_EQ(a.Value("Map"), engine::SceneManager::GetActiveScene()->Name());
    EXPECT_EQ(a.Value("Players"), "1");
    EXPECT_EQ(a.Value("MaxNumPlayers"), "100");

    host.StopHost();
    // The component notices that the host has stopped in its next frame.
    s.Pump(1);
    EXPECT_FALSE(answering.IsAnswering());
}

TEST(Discovery, TheDefaultPortIsTheGamesDiscoveryPort) {
    Session s;
    EXPECT_EQ(s.world.Create("d").AddComponent<engine::NetworkDiscovery>().DiscoveryPort, 18418);
}

// A fake host on loopback that answers the first request with the given bytes.
std::vector<std::uint8_t> Answer(const std::string& signature, std::vector<std::pair<std::string, std::string>> pairs,
                                 std::uint32_t magic = 0x41445643u) {
    // The layout is a 4-byte magic, an 8-byte hash of the signature, a 2-byte pair count, then
    // each key and value behind its own 2-byte length. The single pair Port and 7777 gives 14 + 2
    // + 4 + 2 + 4 = 26 bytes.
    engine::Writer w;
    w.WriteUInt32(magic);
    w.WriteUInt64(engine::net::Fnv1a64(signature));
    w.WriteUInt16(static_cast<std::uint16_t>(pairs.size()));
    for (auto& [k, v] : pairs) {
        w.WriteUInt16(static_cast<std::uint16_t>(k.size()));
        w.WriteBytes(k.data(), k.size());
        w.WriteUInt16(static_cast<std::uint16_t>(v.size()));
        w.WriteBytes(v.data(), v.size());
    }
    return w.Data();
}

TEST(Discovery, OnlyAnswersOfTheSameApplicationThatCarryAPortPass) {
    const std::string own = engine::NetworkDiscovery().Signature();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> reply;
        bool passes;
    };
    std::vector<std::uint8_t> truncated = Answer(own, {{"Port", "7777"}});
    // Cuts 26 bytes to 24: the value still claims 4 characters but only 2 are left.
    truncated.resize(truncated.size() - 2);
    const Case cases[] = {
        {"a full answer", Answer(own, {{"Port", "7777"}, {"Map", "Lobby"}}), true},
        {"a port that is no number still passes", Answer(own, {{"Port", "seven"}}), true},
        {"no port", Answer(own, {{"Map", "Lobby"}, {"Players", "2"}}), false},
        {"another application", Answer("othergame/1", {{"Port", "7777"}}), false},
        {"not an answer", Answer(own, {{"Port", "7777"}}, 0x12345678u), false},
        {"truncated", truncated, false},
        {"garbage", std::vector<std::uint8_t>(30, 0x41), false},
    };
    for (const auto& c : cases) {
        Session s;
        Seeker seeker(s);
        int fake = ::socket(AF_INET, SOCK_DGRAM, 0);
        // The port stays 0, so bind picks a free one and getsockname reads it back into at.
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(fake, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        socklen_t len = sizeof at;
        ::getsockname(fake, reinterpret_cast<sockaddr*>(&at), &len);
        // Without a limit a request that never came would hang the run. After 2 seconds recvfrom
        // returns -1 and the length check fails instead.
        timeval wait{2, 0};
        ::setsockopt(fake, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);

        ASSERT_TRUE(seeker.discovery->SendRequest("127.0.0.1", ntohs(at.sin_port)));
        std::uint8_t buf[64];
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        // No frame has run since SendRequest, so the request must have left within that call. The
        // sender's address is kept as the target of the reply.
        ssize_t n = ::recvfrom(fake, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        ASSERT_EQ(n, 12) << c.what;  // magic and signature
        ::sendto(fake, c.reply.data(), c.reply.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLen);
        // A refused reply gives nothing to wait for, so those cases just run 30 frames, while a
        // passing case stops at its first answer.
        PumpRealTime(s, [&] { return !seeker.answers.empty(); }, c.passes ? 200 : 30);
        ::close(fake);
        EXPECT_EQ(seeker.answers.size(), c.passes ? 1u : 0u) << c.what;
    }
}

TEST(Discovery, AHostOfAnotherApplicationDoesNotAnswer) {
    Session s;
    auto& host = s.StartHost();
    auto& answering = s.world.Create("Discovery", &host.gameObject()).AddComponent<engine::NetworkDiscovery>();
    answering.DiscoveryPort = 0;
    // Changes the signature of the answering side only, so the seeker's request no longer matches
    // it.
    answering.ApplicationId = "othergame";
    s.Pump(1);
    Seeker seeker(s);
    seeker.discovery->SendRequest("127.0.0.1", answering.AnsweringPort());
    PumpRealTime(s, [&] { return !seeker.answers.empty(); }, 40);
    EXPECT_TRUE(seeker.answers.empty());
}

TEST(Discovery, ARequestToAnAddressThatDoesNotParseSendsNothing) {
    Session s;
    Seeker seeker(s);
    EXPECT_FALSE(seeker.discovery->SendRequest("not an address", 18418));
    // Has the form of an IPv4 address, but 300 is above the 255 that one part can hold.
    EXPECT_FALSE(seeker.discovery->SendRequest("300.1.1.1", 18418));
}

}  // namespace
