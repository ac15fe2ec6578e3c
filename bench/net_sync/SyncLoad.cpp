// Server cost of state synchronisation in the match server's shape: one server with in-memory
// clients in interest groups of two (one match each), each group holding 6 moving objects
// (heroes) with 3 synchronised fields. Each case runs in a process of its own, so that its
// memory is its own:
//   match     positions on, one field of each object changes every tick
//   match-all positions on, all three fields change every tick
//   legacy    the earlier scenario: no motion, all three fields change, players grouped only
//             after every client has connected (they see each other until then)
// Prints the server's CPU time per synchronisation tick (mean, p99), per client, the bytes each
// client receives per second split into positions, fields and framing, and the memory of the
// process (server and clients) per client, and the clients' own CPU time per tick (taken after
// the server's window, never counted in it). Targets at 2,000 clients: per-client cost at most
// 1.2 times that at 250, p99 at most 2 ms, at most 1.5 KB/s per client (3 KB/s all fields).
//
// The clients' reading of what they got runs between two server ticks and pushes the server's
// data out of the caches, which a match server's clients on other machines never do. With
// --sink the clients only take their packets off the transport and hand them back unread, so
// the server's figures are its own (the transport's queues are still touched on both sides).
//
//   net_sync_bench [case|all] [--sink] [clients ...]   (default: all cases at 250 500 1000 2000 4000)

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/net/MemoryTransport.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkTransform.h"
#include "engine/net/ServerGuards.h"
#include "bench/net_sync/MatchShape.h"

namespace {

using benchshape::Heroes;
using benchshape::JoinsMatchOnSpawn;
using benchshape::RssMb;
using benchshape::ThreadCpuMs;
using benchshape::Unit;

engine::NetworkManager& Manager(const char* name, std::uint16_t port) {
    auto& g = engine::Runtime::Get().CreateObject(name);
    g.AddComponent<engine::MemoryTransport>().Port = port;
    auto& m = g.AddComponent<engine::NetworkManager>();
    m.PlayerTemplate = "BenchPlayer";
    m.SpawnTemplates = {"BenchUnit", "BenchHero"};
    m.PersistAcrossScenes = false;
    return m;
}

struct Case {
    const char* name;
    bool moving;
    bool allFields;
    bool groupAfterConnect;
};
const Case kCases[] = {
    {"match", true, false, false},
    {"match-all", true, true, false},
    {"legacy", false, true, true},
};

int Run(const Case& c, int clients, int ticks, bool sink) {
    const int groups = clients / 2;
    const int objectsPerGroup = benchshape::kHeroesPerMatch;
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    benchshape::RegisterTemplates();
    JoinsMatchOnSpawn::enabled = !c.groupAfterConnect;
    const double rssStart = RssMb();

    // Every in-memory client connects in the same frame: all wait for their hello at once.
    engine::ServerGuards::Default().MaxAwaitingHello = clients;
    auto& server = Manager("Server", 0);
    server.MaxConnections = clients;
    if (!server.StartServer()) return 1;
    std::vector<engine::NetworkManager*> cs;
    for (int i = 0; i < clients; ++i) {
        auto& m = Manager("Client", server.ServerPort());
        m.StartClient();
        cs.push_back(&m);
    }
    auto allReady = [&] {
        for (auto* m : cs)
            if (!m->Client()->LocalPlayer()) return false;
        return true;
    };
    for (int f = 0; f < 100 && !allReady(); ++f) engine::Runtime::Get().Frame(0.001f);
    if (!allReady()) {
        std::fprintf(stderr, "clients did not connect\n");
        return 1;
    }

    Heroes heroes;
    for (int k = 0; k < groups; ++k) {
        if (c.groupAfterConnect)
            for (int j = 0; j < 2; ++j) {
                auto id = cs[static_cast<std::size_t>(2 * k + j)]->Client()->LocalPlayer()->NetId();
                server.Server()->Find(id)->SetGroup(benchshape::Match(k));
            }
        for (int o = 0; o < objectsPerGroup; ++o) {
            engine::GameObject* g = engine::Templates::Instantiate(c.moving ? "BenchHero" : "BenchUnit");
            g->GetComponent<engine::NetworkIdentity>()->SetGroup(benchshape::Match(k));
            server.Server()->Spawn(*g);
            heroes.Add(*g);
        }
    }
    for (int f = 0; f < 5; ++f) engine::Runtime::Get().Frame(0.001f);

    const double interval = server.SyncInterval;
    if (c.moving) {
        heroes.Move(0);
        server.Server()->SyncNow();
        server.Server()->Flush();
        for (auto* m : cs) m->Client()->Poll();
    }

    std::uint64_t before = 0;
    for (auto* m : cs) before += m->Client()->Transport()->BytesReceived();
    const auto trafficBefore = server.Server()->TrafficSent();
    double syncCost = 0, clientCost = 0;
    std::vector<double> cost;
    cost.reserve(static_cast<std::size_t>(ticks));
    std::vector<engine::TransportEvent> received;
    for (int t = 1; t <= ticks; ++t) {
        if (c.moving) heroes.Move(t * interval);
        heroes.Change(t, c.allFields);
        double start = ThreadCpuMs();
        server.Server()->SyncNow();
        double synced = ThreadCpuMs();
        server.Server()->Flush();
        cost.push_back(ThreadCpuMs() - start);
        syncCost += synced - start;
        const double clientsStart = ThreadCpuMs();
        for (auto* m : cs) {
            if (!sink) {
                m->Client()->Poll();
                continue;
            }
            engine::TransportClient& t = *m->Client()->Transport();
            t.Poll(received);
            t.Recycle(received);
            received.clear();
        }
        clientCost += ThreadCpuMs() - clientsStart;
    }
    std::uint64_t after = 0;
    for (auto* m : cs) after += m->Client()->Transport()->BytesReceived();
    const auto trafficAfter = server.Server()->TrafficSent();
    const double rss = RssMb() - rssStart;

    std::sort(cost.begin(), cost.end());
    double sum = 0;
    for (double v : cost) sum += v;
    const double mean = sum / ticks;
    const double perSecond = 1.0 / (clients * ticks * interval);
    const double total = static_cast<double>(after - before) * perSecond;
    const double pose = static_cast<double>(trafficAfter.PoseBytes - trafficBefore.PoseBytes) * perSecond;
    const double fields = static_cast<double>(trafficAfter.FieldBytes - trafficBefore.FieldBytes) * perSecond;
    std::printf("%-9s clients %5d objects %5zu | tick mean %6.3f ms (sync %5.3f) p99 %6.3f ms | per client %5.3f us | "
                "B/s per client %5.0f (positions %4.0f fields %4.0f framing %4.0f) | memory %7.1f MB, %6.1f KB per client | clients%s %6.3f ms\n",
                c.name, clients, heroes.Count(), mean, syncCost / ticks, cost[cost.size() * 99 / 100], 1000.0 * mean / clients, total, pose,
                fields, total - pose - fields, rss, rss * 1024.0 / clients, sink ? " (sinks)" : "", clientCost / ticks);
    std::fflush(stdout);
    engine::Runtime::Get().Reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<const Case*> cases;
    std::vector<int> counts;
    const char* which = argc > 1 ? argv[1] : "all";
    for (const Case& c : kCases)
        if (!std::strcmp(which, "all") || !std::strcmp(which, c.name)) cases.push_back(&c);
    if (cases.empty()) {
        std::fprintf(stderr, "unknown case '%s' (match, match-all, legacy, all)\n", which);
        return 2;
    }
    bool sink = false;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--sink")) sink = true;
        else counts.push_back(std::atoi(argv[i]));
    }
    const bool defaultCounts = counts.empty();
    if (counts.empty()) counts = {250, 500, 1000, 2000, 4000};
    const int ticks = 200;
    int failed = 0;
    for (const Case* c : cases)
        for (int clients : counts) {
            if (!std::strcmp(c->name, "legacy") && defaultCounts && clients != 1000) continue;
            pid_t pid = fork();
            if (pid == 0) _exit(Run(*c, clients, ticks, sink));
            int status = 0;
            waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
        }
    return failed == 0 ? 0 : 1;
}
