// Bounded load run over ENet on loopback: a server and N clients in one process connect, send a
// command every 100 ms that the server answers with a target call for a while, then disconnect.
// Prints the connect times, the round-trip percentiles and whether every client left cleanly.
//
//   net_enet_load [clients=200] [seconds=10]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/ServerGuards.h"
#include "bench/net_sync/MatchShape.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measures command round trips while one frame loop drives the server and its clients together. A
// client's Pinger stores a send time under a sequence number, the command carries that number to
// the server, and the target call brings it back to be matched with the stored time. The elapsed
// times of all clients go into one vector owned by main. Pinging starts after the connect phase,
// because that is where each player's Pinger is given the vector. The exit code is 0 only if every
// client connected, stayed and left.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Pinger : engine::NetworkBehaviour {
    // Send times of pings not yet answered; an answer removes its entry, so a second answer with
    // the same number is ignored.
    std::map<std::uint32_t, Clock::time_point> sent;
    // Set by main on the clients' own players only, and null elsewhere. It must not outlive main's
    // vector.
    std::vector<double>* rtts = nullptr;
    std::uint32_t next = 1;

    // Runs on both sides. When SendCommand returns true the call has been sent on and the body
    // stops; otherwise this is the receiving end, which answers with the same number.
    void CmdPing(std::uint32_t seq) {
        if (SendCommand(&Pinger::CmdPing, seq)) return;
        TargetPong(seq);
    }
    void TargetPong(std::uint32_t seq) {
        if (SendTarget(&Pinger::TargetPong, seq)) return;
        auto it = sent.find(seq);
        if (it == sent.end() || !rtts) return;
        rtts->push_back(Ms(Clock::now() - it->second));
        sent.erase(it);
    }
    // The time is stored before the command goes out, so the answer finds its entry however soon
    // it comes.
    void Ping() {
        sent[next] = Clock::now();
        CmdPing(next++);
    }
    static void RegisterCalls(engine::CallTable<Pinger>& t) {
        t.Command("CmdPing", &Pinger::CmdPing);
        t.Target("TargetPong", &Pinger::TargetPong);
    }
};

engine::NetworkManager& Manager(const char* name, std::uint16_t port) {
    return benchshape::EnetManager(name, port, "LoadPlayer");
}

// Takes the vector by value, so sorting leaves the caller's order alone. The index is p * size
// rounded down and held to the last element: with 200 values, 0.5 reads index 100, and 1.0 gives
// 200, held to 199, the maximum. An empty vector gives 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    const int clients = argc > 1 ? std::atoi(argv[1]) : 200;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    engine::Templates::Register("LoadPlayer", [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<Pinger>();
    });

    // One process greets for every client: many wait for their hello at once.
    engine::ServerGuards::Default().MaxAwaitingHello = clients;
    // Port 0 leaves the choice of port open; the clients below ask the started server for the real
    // one.
    auto& server = Manager("Server", 0);
    server.MaxConnections = clients;
    if (!server.StartServer()) return 1;
    std::vector<engine::NetworkManager*> cs;
    std::vector<Clock::time_point> started;
    // -1 marks a client that has no player yet; a value of 0 or more is its final connect time.
    std::vector<double> connectMs(static_cast<std::size_t>(clients), -1.0);
    std::vector<double> rtts;
    auto last = Clock::now();
    // Passes the real time since the last frame, then sleeps 1 ms so that the loop does not spin.
    // Connects are checked once a frame, so their times are rounded up to a frame's end.
    auto frame = [&] {
        auto now = Clock::now();
        engine::Runtime::Get().Frame(static_cast<float>(std::chrono::duration<double>(now - last).count()));
        last = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };

    const auto begin = Clock::now();
    for (int i = 0; i < clients; ++i) {
        auto& c = Manager("Client", server.ServerPort());
        started.push_back(Clock::now());
        c.StartClient();
        cs.push_back(&c);
    }
    int connected = 0;
    // The 30 seconds count from before the first StartClient. When they run out, the run goes on
    // with the clients it has.
    while (connected < clients && Clock::now() - begin < std::chrono::seconds(30)) {
        frame();
        for (int i = 0; i < clients; ++i) {
            auto& ms = connectMs[static_cast<std::size_t>(i)];
            if (ms >= 0 || !cs[static_cast<std::size_t>(i)]->Client() ||
                !cs[static_cast<std::size_t>(i)]->Client()->LocalPlayer())
                continue;
            ms = Ms(Clock::now() - started[static_cast<std::size_t>(i)]);
            cs[static_cast<std::size_t>(i)]->Client()->LocalPlayer()->gameObject().GetComponent<Pinger>()->rtts = &rtts;
            ++connected;
        }
    }
    std::printf("clients connected: %d of %d in %.0f ms\n", connected, clients, Ms(Clock::now() - begin));
    // Clients that did not connect are left out, so that their -1 does not pull the percentiles
    // down.
    std::vector<double> ok;
    for (double v : connectMs)
        if (v >= 0) ok.push_back(v);
    std::printf("connect time: median %.1f ms, p90 %.1f ms, p99 %.1f ms, max %.1f ms\n", Percentile(ok, 0.5),
                Percentile(ok, 0.9), Percentile(ok, 0.99), Percentile(ok, 1.0));

    const auto runUntil = Clock::now() + std::chrono::duration<double>(seconds);
    auto nextPing = Clock::now();
    while (Clock::now() < runUntil) {
        if (Clock::now() >= nextPing) {
            // Steps the schedule on instead of restarting it from now, so the rate does not drift.
            // After a 250 ms frame, the missed rounds go out on the following frames.
            nextPing += std::chrono::milliseconds(100);
            for (auto* c : cs)
                if (c->Client() && c->Client()->LocalPlayer())
                    c->Client()->LocalPlayer()->gameObject().GetComponent<Pinger>()->Ping();
        }
        frame();
    }
    // Pings still unanswered when the run ends are not in these figures.
    std::printf("round trips: %zu, median %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms\n", rtts.size(),
                Percentile(rtts, 0.5), Percentile(rtts, 0.9), Percentile(rtts, 0.99), Percentile(rtts, 1.0));

    int lost = 0;
    for (auto* c : cs) {
        // Checked before StopClient, since a client stopped on purpose must not count as lost.
        if (!c->IsClientActive()) ++lost;
        c->StopClient();
    }
    // Frames must keep running for the server to see the clients go; the wait gives up after 10
    // seconds.
    const auto leaving = Clock::now();
    while (server.ConnectionCount() > 0 && Clock::now() - leaving < std::chrono::seconds(10)) frame();
    const int remaining = server.ConnectionCount();
    std::printf("clients lost during the run: %d; left cleanly: %d of %d in %.0f ms\n", lost, clients - remaining,
                clients, Ms(Clock::now() - leaving));
    server.StopServer();
    engine::Runtime::Get().Reset();
    return remaining == 0 && lost == 0 && connected == clients ? 0 : 1;
}
