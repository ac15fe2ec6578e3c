// Both servers of the built game, each in a process of its own on a loopback port, under the
// abuse a peer on the network can try without being a client of the game: a flood of datagrams
// too large to receive, hundreds of connections that never greet, and a flood of commands for
// objects that do not exist. Each case is bounded in count and time, and a legitimate client
// must be served throughout.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/Calls.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/Protocol.h"
#include "tests/engine/net/Datagrams.h"
#include "tests/engine/io/TempDir.h"
#include "tests/game/data/saveserver/SaveServerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::net::Msg;

// What differs between the two servers as far as these tests care: how each is launched, how it
// reports that it listens, and a command its player object knows. The test bodies stay the same
// for both.
struct ServerKind {
    const char* name;  // of the test
    const char* flag;
    const char* portFlag;
    const char* listening;  // the start of the line that says it listens
    const char* playerClass;
    const char* command;  // a command of its player object
    std::vector<std::string> extra;
};

// GoogleTest finds this by argument lookup and prints the name for the parameter in its messages,
// instead of the struct's raw bytes.
void PrintTo(const ServerKind& k, std::ostream* os) { *os << k.name; }

const ServerKind kMatchServer{"MatchServer", "--server", "--match-server-port", "The match server listens on port",
                              "PlayerController", "CmdGetServerVersion", {}};
const ServerKind kSaveServer{"SaveServer", "--save-server", "--save-server-port", "=== Server Save data Build ===",
                             "SavePlayer", "CmdLoadData", {"--cipher-pass-phrase", "ABUSETESTPHRASE0123456789"}};

// A peer that speaks the layer's framing by hand: it greets (or not) and sends what it likes.
class RawPeer {
public:
    // Only starts connecting; `connected` turns true in a later Poll.
    explicit RawPeer(std::uint16_t port) { transport_.Connect("127.0.0.1", port); }

    // The flags change nowhere else, so a peer must be polled repeatedly to make progress. Each
    // flag stays set once raised: a peer that connected and was then closed has both `connected`
    // and `closed`.
    void Poll() {
        events_.clear();
        transport_.Poll(events_);
        for (auto& e : events_) {
            if (e.Type == engine::TransportEvent::Kind::Connected) connected = true;
            if (e.Type == engine::TransportEvent::Kind::Disconnected) closed = true;
            if (e.Type != engine::TransportEvent::Kind::Data) continue;
            try {
                // One payload can hold several messages. A WireError gives up the rest of that
                // payload only; the events after it are still handled.
                engine::net::ForEachMessage(e.Payload.data(), e.Payload.size(), engine::WireLimits::Default(),
                                            [&](engine::Reader& m) {
                                                Msg kind = static_cast<Msg>(m.ReadByte());
                                                if (kind == Msg::Welcome) welcomed = true;
                                                if (kind == Msg::Spawn) {
                                                    // These reads only move the reader on to the byte
                                                    // that is tested, so their widths and order must
                                                    // match what the server writes. A byte of 3 sets
                                                    // `hasPlayer` (3 & 2 is 2), a byte of 1 doesn't.
                                                    m.ReadUInt32();
                                                    m.ReadUInt32();
                                                    m.ReadUInt64();
                                                    if (m.ReadByte() & 2) hasPlayer = true;
                                                }
                                                return true;
                                            });
            } catch (const engine::WireError&) {
            }
        }
    }
    // Packs all the messages into one reliable send and flushes it, so they leave now instead of
    // waiting for the next Poll.
    void Send(const std::vector<engine::Writer>& messages) {
        engine::net::Batch b;
        for (const auto& m : messages) b.Append(m);
        transport_.Send(engine::Channel::Reliable, b.Data().Bytes(), b.Size());
        transport_.Flush();
    }
    void Hello() {
        engine::Writer m;
        m.WriteByte(static_cast<std::uint8_t>(Msg::Hello));
        m.WriteUInt32(engine::net::kMagic);
        m.WriteUInt16(engine::net::kProtocolVersion);
        Send({m});
    }
    // Serve sends this only after the Welcome has come.
    void Ready() {
        engine::Writer m;
        m.WriteByte(static_cast<std::uint8_t>(Msg::Ready));
        Send({m});
    }

    bool connected = false, welcomed = false, hasPlayer = false, closed = false;

private:
    engine::EnetTransportClient transport_;
    std::vector<engine::TransportEvent> events_;
};

class ServerAbuse : public ::testing::TestWithParam<ServerKind> {
protected:
    // Launches the server with the test's own arguments first, then the port, then the extras of
    // its kind. It returns once the listening line has appeared, so start-up time doesn't count in
    // what the tests measure.
    void Start(std::vector<std::string> args = {}) {
        const ServerKind& k = GetParam();
        port = savetest::FreeUdpPort();
        ASSERT_NE(port, 0);
        server = std::make_unique<savetest::SaveServerProcess>(CV_CINDERVAULT_EXE, folder.Path(), k.flag);
        args.insert(args.end(), {k.portFlag, std::to_string(port)});
        args.insert(args.end(), k.extra.begin(), k.extra.end());
        ASSERT_TRUE(server->Launch(args));
        ASSERT_TRUE(server->WaitUntilListening(30, k.listening)) << server->Output();
    }
    // Polls the peers (and does `also` each round) until `done`; false after `seconds`.
    static bool Until(const std::function<bool()>& done, double seconds, const std::function<void()>& also = {}) {
        // `done` is asked before the clock, so a condition that already holds succeeds without a
        // call to `also`. The time is checked only between rounds; a slow round can overrun it.
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (Clock::now() > until) return false;
            if (also) also();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Connects, greets and waits for its player object: the seconds it took, or -1.
    static double Serve(RawPeer& peer, double seconds, const std::function<void()>& also = {}) {
        // The condition given to Until also drives the handshake: connected leads to Hello,
        // welcomed to Ready, and a Spawn with the player bit ends it. `greeted` and `ready` are
        // needed because the peer's flags stay set, and each message should go out once.
        const auto start = Clock::now();
        bool greeted = false, ready = false;
        const bool served = Until(
            [&] {
                peer.Poll();
                if (peer.connected && !greeted) {
                    peer.Hello();
                    greeted = true;
                }
                if (peer.welcomed && !ready) {
                    peer.Ready();
                    ready = true;
                }
                // A closed connection ends the wait early; the check after the loop turns that
                // into -1.
                return peer.hasPlayer || peer.closed;
            },
            seconds, also);
        if (!served || !peer.hasPlayer) return -1;
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    // Counts everything the server has printed since its launch, so a test interested in one phase
    // has to subtract an earlier count.
    int OutputLines() const {
        std::istringstream in(server->Output());
        int n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    }

    engine::test::TempDir folder;
    std::uint16_t port = 0;
    std::unique_ptr<savetest::SaveServerProcess> server;
};

TEST_P(ServerAbuse, AClientIsServedWithinASecondDuringAFloodOfOversizeDatagrams) {
    Start();
    Datagrams flood(port);
    auto flooding = [&] { flood.Send(6000, 2); };  // about 2,000 a second
    // A condition that is never true makes Until a plain timer: half a second of flood before the
    // client arrives. The flood then goes on inside Serve.
    Until([] { return false; }, 0.5, flooding);
    RawPeer client(port);
    const double took = Serve(client, 5.0, flooding);
    // Both bounds are needed, since the -1 of a client that was never served would pass the upper
    // one.
    EXPECT_GE(took, 0.0) << server->Output();
    EXPECT_LT(took, 1.0) << server->Output();
    EXPECT_TRUE(server->Running());
    // Counted and logged about once a second, not once a datagram.
    EXPECT_LT(OutputLines(), 30) << server->Output();
}

TEST_P(ServerAbuse, PeersThatNeverGreetAreClosedAfterTheDeadlineWhileAClientIsServed) {
    Start({"--hello-timeout", "1.5"});
    std::vector<std::unique_ptr<RawPeer>> silent;
    for (int i = 0; i < 200; ++i) silent.push_back(std::make_unique<RawPeer>(port));
    // Silent peers still have to be polled: without it they would neither finish connecting nor
    // notice being closed.
    auto pollSilent = [&] {
        for (auto& p : silent) p->Poll();
    };
    int connected = 0;
    Until(
        [&] {
            // Counted afresh each round, as the condition runs many times.
            connected = 0;
            for (auto& p : silent) connected += p->connected;
            return connected == 200;
        },
        5.0, pollSilent);
    // The wait's own result is ignored, and fewer than 200 connections are accepted as long as the
    // crowd is large. A peer closed in the meantime still counts.
    EXPECT_GT(connected, 150);
    RawPeer client(port);
    const double took = Serve(client, 5.0, pollSilent);
    EXPECT_GE(took, 0.0) << server->Output();
    EXPECT_LT(took, 1.0) << server->Output();
    const bool allClosed = Until(
        [&] {
            // Peers that never connected are passed over; only those that did must have been
            // closed.
            for (auto& p : silent)
                if (p->connected && !p->closed) return false;
            return true;
        },
        6.0, [&] {
            // The greeted client is polled along with the others, so a close aimed at it would
            // show in the check that follows.
            pollSilent();
            client.Poll();
        });
    EXPECT_TRUE(allClosed) << server->Output();
    client.Poll();
    EXPECT_FALSE(client.closed);
    EXPECT_LT(OutputLines(), 40) << server->Output();
}

TEST_P(ServerAbuse, AFloodOfCommandsForObjectsThatDoNotExistLeavesAFewLinesAndClosesTheConnection) {
    Start();
    RawPeer flooder(port);
    // The flooder first becomes a fully served client with a player object, so its commands come
    // from a peer past the handshake.
    ASSERT_GE(Serve(flooder, 5.0), 0.0) << server->Output();
    // Taken after the handshake, so only lines printed from here on count against the limit.
    const int before = OutputLines();
    // The call id is that of a real command of this server's player class; what doesn't exist is
    // the object 999999 it is addressed to.
    engine::Writer command;
    command.WriteByte(static_cast<std::uint8_t>(Msg::Command));
    command.WriteUInt32(999999);
    command.WriteByte(0);
    command.WriteUInt32(engine::CallRegistry::IdOf(GetParam().playerClass, GetParam().command));
    int sent = 0;
    // At most 100 rounds of 200 commands, 20,000 in all, and fewer if the server closes the
    // connection sooner. True here means the flood is over, by either way; the next wait is the
    // one that requires the close.
    const bool closed = Until([&] { flooder.Poll(); return flooder.closed || sent >= 100; }, 5.0, [&] {
        flooder.Send(std::vector<engine::Writer>(200, command));
        ++sent;
    });
    EXPECT_TRUE(closed) << server->Output();
    EXPECT_TRUE(Until([&] { flooder.Poll(); return flooder.closed; }, 5.0)) << server->Output();
    EXPECT_LE(OutputLines() - before, 36) << server->Output();
    EXPECT_NE(server->Output().find("refused messages within 10 s"), std::string::npos) << server->Output();
    // A new connection from the same address must still be served after the flooder's was closed.
    RawPeer next(port);
    EXPECT_GE(Serve(next, 5.0), 0.0) << server->Output();
}

// Runs each test once per server. The names become part of the test names, so they must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(BothServers, ServerAbuse, ::testing::Values(kMatchServer, kSaveServer),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
