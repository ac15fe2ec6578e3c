// What a server allows one peer: a deadline and a limit for greeting, a memory budget per
// message, rate-limited warnings and a limit of refused messages; and the repeated-line limiter
// and hello gate they are made of.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/net/HelloGate.h"
#include "engine/net/LogLimiter.h"
#include "tests/engine/net/NetKit.h"
#include "tests/engine/net/Datagrams.h"

namespace {

using engine::net::Msg;
using nettest::Probe;
using nettest::Session;
using nettest::Wire;

// Packs all the messages into one batch, so that a test can hand the server several of them in a
// single packet.
std::vector<std::uint8_t> Framed(const std::vector<engine::Writer>& messages) {
    engine::net::Batch b;
    for (const auto& m : messages) b.Append(m);
    return b.Data().Data();
}

// Writes a command up to its call id, for component 0; the caller appends the arguments. Building
// it by hand lets a test name an object that does not exist or belongs to another client, or send
// a client call such as RpcPing as if it were a command.
engine::Writer Command(std::uint32_t netId, const char* call) {
    engine::Writer m;
    m.WriteByte(static_cast<std::uint8_t>(Msg::Command));
    m.WriteUInt32(netId);
    m.WriteByte(0);
    m.WriteUInt32(engine::CallRegistry::IdOf("nettest::Probe", call));
    return m;
}

// The arguments follow CmdSay's order, a text and then an integer. The length of the text decides
// how much memory the decoded message needs.
engine::Writer Say(std::uint32_t netId, std::size_t textBytes) {
    engine::Writer m = Command(netId, "CmdSay");
    const std::string text(textBytes, 'x');
    m.WriteString(std::string_view(text));
    m.WriteInt32(1);
    return m;
}

// Counts entries and not occurrences: the comparison adds 0 or 1, however often the text stands in
// one entry.
int LinesWith(const engine::LogCapture& log, std::string_view text) {
    int n = 0;
    for (const auto& e : log.Entries()) n += e.Text.find(text) != std::string::npos;
    return n;
}

// Goes straight to the transport, so the bytes arrive as the test wrote them and not as the client
// would have built them.
void SendRaw(engine::NetworkManager& client, const std::vector<std::uint8_t>& packet) {
    client.Client()->Transport()->Send(engine::Channel::Reliable, packet.data(), packet.size());
}

TEST(LogLimiter, LogsTheFirstLinesOfAKindEachWindowAndSumsUpTheRest) {
    engine::LogCapture log;
    // Allows two lines of each kind per window of 10 s. Kinds are counted apart, so "pong" passes
    // although pings have used up their two; four of the six pings are held back.
    engine::net::LogLimiter limiter("Peer 7", 2, 10.0);
    for (int i = 0; i < 6; ++i) limiter.Report(engine::LogLevel::Warning, "pings", "ping " + std::to_string(i), 1.0);
    limiter.Report(engine::LogLevel::Warning, "pongs", "pong", 2.0);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"ping 0", "ping 1", "pong"}));
    EXPECT_TRUE(limiter.Holding());

    limiter.Flush(5.0);  // the window is not over
    EXPECT_EQ(log.Entries().size(), 3u);
    // The window of the pings opened at 1.0 and is over at 11.0. This report therefore first
    // writes the summary of the four held lines, then its own line as the first of a new window.
    limiter.Report(engine::LogLevel::Warning, "pings", "ping 6", 11.0);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"ping 0", "ping 1", "pong", "Peer 7: 4 more pings in the last 10 s",
                                                     "ping 6"}));
    EXPECT_FALSE(limiter.Holding());

    // "ping 6" took one of the two places in the window that began at 11.0, so one of these three
    // is logged and two are held. The forced flush does not wait for the window to end; the 1.5 s
    // that have passed appear as 2 s, and the summary has the level of the held lines.
    for (int i = 0; i < 3; ++i) limiter.Report(engine::LogLevel::Error, "pings", "again", 12.0);
    limiter.Flush(12.5, true);
    EXPECT_EQ(log.Texts().back(), "Peer 7: 2 more pings in the last 2 s");
    EXPECT_EQ(log.Entries().back().Level, engine::LogLevel::Error);
}

TEST(HelloGate, TheOldestWaitingConnectionMakesRoomAndDeadlinesPassInConnectOrder) {
    engine::net::HelloGate gate;
    EXPECT_EQ(gate.Admit(1, 0.0, 3), std::nullopt);
    EXPECT_EQ(gate.Admit(2, 1.0, 3), std::nullopt);
    EXPECT_EQ(gate.Admit(3, 2.0, 3), std::nullopt);
    // Admit returns the connection that has to go, if there is one. With a limit of 3 the fourth
    // arrival pushes out connection 1, which has waited longest.
    EXPECT_EQ(gate.Admit(4, 3.0, 3), 1);
    gate.Leave(3);  // greeted
    std::vector<int> late;
    // At 5.5 only waits begun by 0.5 have used up their 5 s, and connection 2 began at 1.0. At 8.0
    // both 2 and 4 are due; 4 began at 3.0, so a wait of exactly the timeout counts as expired.
    // Connection 3 has left and is not reported.
    gate.TakeExpired(5.5, 5.0, late);
    EXPECT_TRUE(late.empty());
    gate.TakeExpired(8.0, 5.0, late);
    EXPECT_EQ(late, (std::vector<int>{2, 4}));
    EXPECT_EQ(gate.Waiting(), 0u);
}

// Leaves starting the server to each test, because the guards differ and are put on the manager
// before StartServer. Start has to come before Silent, which asks s.server for the port.
class Guarded : public ::testing::Test {
protected:
    engine::NetworkManager& Start(const engine::ServerGuards& guards, int maxConnections = 100) {
        auto& server = s.MakeManager("Server");
        server.Guards = guards;
        server.MaxConnections = maxConnections;
        s.server = &server;
        server.StartServer();
        return server;
    }
    // A peer that connects and never greets.
    engine::MemoryTransportClient& Silent() {
        // A bare transport client has no manager that would greet for it. Holding it by pointer
        // keeps the returned reference valid when the vector grows.
        silent.push_back(std::make_unique<engine::MemoryTransportClient>());
        silent.back()->Connect("localhost", s.server->ServerPort());
        return *silent.back();
    }

    Session s;
    // Declared after the session, so these clients are destroyed before it.
    std::vector<std::unique_ptr<engine::MemoryTransportClient>> silent;
};

TEST_F(Guarded, APeerThatSendsNoHelloIsClosedAtTheDeadline) {
    engine::ServerGuards g;
    g.HelloTimeout = 2.0;
    Start(g);
    auto& served = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    auto& peer = Silent();
    // 1.9 s falls just short of the 2 s deadline and the next 0.2 s pass it. The served client has
    // already greeted, so the same deadline must not touch it.
    s.world.Advance(1.9f);
    EXPECT_TRUE(peer.IsConnected());
    s.world.Advance(0.2f);
    EXPECT_FALSE(peer.IsConnected());
    EXPECT_TRUE(s.world.Logged("closed: no hello within 2 s"));
    EXPECT_TRUE(served.IsClientConnected());
    EXPECT_EQ(s.server->ConnectionCount(), 1);
}

TEST_F(Guarded, PeersWaitingForTheirHelloHaveALimitOfTheirOwnAndTheOldestMakesRoom) {
    engine::ServerGuards g;
    g.MaxAwaitingHello = 3;
    // One place for served clients against three for waiting peers: if both drew on one limit, the
    // silent peers would keep the real client out.
    Start(g, 1);
    // The fourth and fifth peers push out silent[0] and silent[1]. Pumping after each connect
    // makes the server take them in one by one, so it is certain which is the oldest.
    for (int i = 0; i < 5; ++i) {
        Silent();
        s.Pump(1);
    }
    EXPECT_FALSE(silent[0]->IsConnected());
    EXPECT_FALSE(silent[1]->IsConnected());
    EXPECT_TRUE(silent[4]->IsConnected());
    // Waiting peers do not take the places of served clients, and a newcomer who greets at once
    // gets in while they wait.
    auto& client = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    EXPECT_TRUE(client.IsClientConnected());
    // Two of the lines come from the fourth and fifth silent peers. The third comes from the real
    // client, which also waits briefly for its hello and so pushes out silent[2].
    EXPECT_EQ(LinesWith(s.world.Log(), "newer connections waited for theirs"), 3);
}

TEST_F(Guarded, AMessageThatWouldDecodeIntoMoreThanTheBudgetClosesOnlyItsConnection) {
    struct Case {
        const char* what;
        std::vector<std::size_t> texts;  // the text bytes of the commands of one packet
        bool served;
    };
    // Against a budget of 1000, a text of 900 bytes fits and one of 1200 does not. Three texts of
    // 900 in one packet pass as well, because the count starts anew with each message instead of
    // reaching 2700.
    const Case cases[] = {
        {"within the budget", {900}, true},
        {"the budget is for each message", {900, 900, 900}, true},
        {"over the budget", {1200}, false},
    };
    for (const auto& c : cases) {
        Session fresh;
        engine::ServerGuards g;
        g.MessageMemoryBudget = 1000;
        auto& server = fresh.MakeManager("Server");
        server.Guards = g;
        fresh.server = &server;
        server.StartServer();
        auto& sender = fresh.AddClient();
        auto& other = fresh.AddClient();
        ASSERT_TRUE(fresh.AllReady());
        Probe& player = *fresh.ServerPlayerOf(sender);
        std::vector<engine::Writer> messages;
        for (std::size_t bytes : c.texts) messages.push_back(Say(player.NetId(), bytes));
        SendRaw(sender, Framed(messages));
        fresh.Pump(3);
        EXPECT_EQ(sender.IsClientConnected(), c.served) << c.what;
        EXPECT_EQ(player.said.size(), c.served ? c.texts.size() : 0u) << c.what;
        EXPECT_EQ(fresh.world.Logged("closed: malformed message: message decodes into more memory than its budget"),
                  !c.served)
            << c.what;
        EXPECT_TRUE(other.IsClientConnected()) << c.what;
    }
}

TEST_F(Guarded, AFloodOfRefusedMessagesLeavesAFewLinesAndClosesTheConnection) {
    struct Case {
        const char* what;
        // A function and not a finished message, since the two net ids are known only once both
        // clients of the case are ready.
        std::function<engine::Writer(std::uint32_t own, std::uint32_t others)> message;
        const char* line;
    };
    const Case cases[] = {
        {"commands for objects that do not exist", [](std::uint32_t, std::uint32_t) { return Command(999999, "CmdThrow"); },
         "ignored: no such object"},
        {"commands for objects of other connections",
         [](std::uint32_t, std::uint32_t others) { return Command(others, "CmdThrow"); }, "does not own object"},
        {"client calls sent to the server", [](std::uint32_t own, std::uint32_t) {
             engine::Writer m = Command(own, "RpcPing");
             m.WriteInt32(1);
             return m;
         },
         "RPC RpcPing called on server."},
        {"commands whose handler failed", [](std::uint32_t own, std::uint32_t) { return Command(own, "CmdThrow"); },
         "Command CmdThrow threw: boom"},
    };
    for (const auto& c : cases) {
        Session fresh;
        engine::ServerGuards g;
        g.MaxRefusedMessages = 50;
        g.WarningsPerWindow = 5;
        auto& server = fresh.MakeManager("Server");
        server.Guards = g;
        fresh.server = &server;
        server.StartServer();
        auto& flooder = fresh.AddClient();
        auto& other = fresh.AddClient();
        ASSERT_TRUE(fresh.AllReady());
        const std::uint32_t own = fresh.ServerPlayerOf(flooder)->NetId();
        const std::uint32_t others = fresh.ServerPlayerOf(other)->NetId();
        const int id = fresh.ServerPlayerOf(flooder)->ConnectionToClient()->ConnectionId();
        // 2000 refused messages against a limit of 50, so the first packet alone is enough to
        // reach it.
        for (int packet = 0; packet < 20; ++packet)
            SendRaw(flooder, Framed(std::vector<engine::Writer>(100, c.message(own, others))));
        fresh.Pump(5);
        EXPECT_FALSE(flooder.IsClientActive()) << c.what;
        EXPECT_EQ(LinesWith(fresh.world.Log(), c.line), 5) << c.what;
        // Of the 50 refusals up to the close, 5 are logged in full, which leaves 45 for the
        // summary. The summary names the kind in the words of c.what, so the texts in the table
        // must match the server's wording.
        EXPECT_TRUE(fresh.world.Logged("Connection " + std::to_string(id) + " (memory:" + std::to_string(id) +
                                       "): 45 more " + c.what))
            << c.what;
        EXPECT_TRUE(fresh.world.Logged("closed: 50 refused messages within 10 s")) << c.what;
        EXPECT_LE(fresh.world.Log().Entries().size(), 12u) << c.what;
        fresh.LocalPlayer(other)->CmdSay(engine::String("still served"), 1);
        fresh.Pump(3);
        EXPECT_EQ(fresh.ServerPlayerOf(other)->said, std::vector<std::string>{"still served:1"}) << c.what;
    }
}

// Four refusals a second make about 40 in a window of 10 s, below the limit of 50. The connection
// therefore stays, although 120 messages are refused in all.
TEST_F(Guarded, AConnectionRefusedNowAndThenStaysAndItsRepeatedWarningsAreSummedUpEachWindow) {
    engine::ServerGuards g;
    g.MaxRefusedMessages = 50;
    g.WarningsPerWindow = 5;
    g.RefusalWindow = 10.0;
    Start(g);
    auto& client = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    for (int second = 0; second < 30; ++second) {
        SendRaw(client, Framed(std::vector<engine::Writer>(4, Command(999999, "CmdThrow"))));
        s.world.Advance(1.f);
    }
    EXPECT_TRUE(client.IsClientConnected());
    // The 30 s cover three windows with at most 5 full lines each, hence 15. A window's summary
    // follows once it is over, so at least two have been written by now.
    EXPECT_LE(LinesWith(s.world.Log(), "ignored: no such object"), 15);
    EXPECT_GE(LinesWith(s.world.Log(), "more commands for objects that do not exist in the last"), 2);
}

TEST_F(Guarded, TheLinesACommandLogsAreLimitedPerConnectionAndTheHostsOwnAreNot) {
    engine::ServerGuards g;
    g.WarningsPerWindow = 5;
    g.RefusalWindow = 10.0;
    Start(g);
    auto& client = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    const int id = s.ServerPlayerOf(client)->ConnectionToClient()->ConnectionId();
    // The first 5 lines pass and 295 are held. Their summary is due only when the window ends,
    // which is why the clock is moved on by 10.5 s before looking for it.
    for (int i = 0; i < 300; ++i) s.LocalPlayer(client)->CmdNote(engine::String("from the client"));
    s.Pump(3);
    EXPECT_EQ(LinesWith(s.world.Log(), "Note: from the client"), 5);
    s.world.Advance(10.5f);
    EXPECT_TRUE(s.world.Logged("Connection " + std::to_string(id) + " (memory:" + std::to_string(id) +
                               "): 295 more lines logged by CmdNote (Note: from the client) in the last 10 s"));
    EXPECT_TRUE(client.IsClientConnected());  // logging is not refusing

    // On a host the player's own commands run without a pump, so the lines can be counted at once.
    Session hosted;
    hosted.StartHost();
    ASSERT_TRUE(hosted.AllReady());
    for (int i = 0; i < 20; ++i) hosted.LocalPlayer(*hosted.server)->CmdNote(engine::String("from the host"));
    EXPECT_EQ(LinesWith(hosted.world.Log(), "Note: from the host"), 20);
}

TEST(EnetGuards, DatagramsTooLargeToReceiveDoNotHoldBackTheClientsBehindThem) {
    Session s(Wire::Enet);
    s.StartServer();
    // Oversized datagrams need a real socket, so this session runs over ENet and not over the
    // memory transport.
    Datagrams flood(s.server->ServerPort());
    // These 40 lie ahead of the client's first datagram, so the server has to work through them to
    // reach it.
    flood.Send(8000, 40);
    s.AddClient();
    int frames = 0;
    bool ready = false;
    // The flood goes on with every frame. The cap of 120 frames turns a client that never gets in
    // into a failed check instead of an endless loop.
    while (!ready && frames < 120) {
        flood.Send(8000, 20);
        ready = s.PumpUntil([&] { return s.clients[0]->Client()->LocalPlayer() != nullptr; }, 1);
        ++frames;
    }
    EXPECT_TRUE(ready);
    EXPECT_LT(frames, 60);
    EXPECT_GT(s.server->Server()->Transport().BadDatagrams(), 40u);
    // Once a second at most: the first line, then a count for each second of the flood.
    EXPECT_EQ(LinesWith(s.world.Log(), "A datagram could not be received"), 1);
}

}  // namespace
