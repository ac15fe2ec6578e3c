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
// process (server and clients) per client. Targets at 2,000 clients: per-client cost at most
// 1.2 times that at 250, p99 at most 2 ms, at most 1.5 KB/s per client (3 KB/s all fields).
//
//   net_sync_bench [case|all] [clients ...]      (default: all cases at 250 500 1000 2000 4000)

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

namespace {

struct Unit : engine::NetworkBehaviour {
    engine::SyncVar<int> Life{this};
    engine::SyncVar<int> Mana{this};
    engine::SyncVar<std::uint16_t> State{this};
};

engine::Guid Group(int k) {
    engine::Guid g;
    g.Bytes[0] = static_cast<std::uint8_t>(k);
    g.Bytes[1] = static_cast<std::uint8_t>(k >> 8);
    g.Bytes[15] = 1;
    return g;
}

// A match server puts a player into its match's group when it spawns the player object.
struct JoinsMatchOnSpawn : engine::NetworkBehaviour {
    static inline int joined = 0;
    static inline bool enabled = true;
    void OnStartServer() override {
        if (enabled) Identity()->SetGroup(Group(joined++ / 2));
    }
};

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double RssMb() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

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

int Run(const Case& c, int clients, int ticks) {
    const int groups = clients / 2;
    const int objectsPerGroup = 6;
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    engine::Templates::Register("BenchPlayer", [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<JoinsMatchOnSpawn>();
    });
    engine::Templates::Register("BenchUnit", [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<Unit>();
    });
    engine::Templates::Register("BenchHero", [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<engine::NetworkTransform>();
        g.AddComponent<Unit>();
    });
    JoinsMatchOnSpawn::enabled = !c.groupAfterConnect;
    const double rssStart = RssMb();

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

    std::vector<Unit*> units;
    std::vector<engine::GameObject*> bodies;
    for (int k = 0; k < groups; ++k) {
        if (c.groupAfterConnect)
            for (int j = 0; j < 2; ++j) {
                auto id = cs[static_cast<std::size_t>(2 * k + j)]->Client()->LocalPlayer()->NetId();
                server.Server()->Find(id)->SetGroup(Group(k));
            }
        for (int o = 0; o < objectsPerGroup; ++o) {
            engine::GameObject* g = engine::Templates::Instantiate(c.moving ? "BenchHero" : "BenchUnit");
            g->GetComponent<engine::NetworkIdentity>()->SetGroup(Group(k));
            server.Server()->Spawn(*g);
            units.push_back(g->GetComponent<Unit>());
            bodies.push_back(g);
        }
    }
    for (int f = 0; f < 5; ++f) engine::Runtime::Get().Frame(0.001f);

    // Heroes walk circles of 3 m at 3.5 m/s, facing where they go.
    const double interval = server.SyncInterval;
    auto move = [&](int t) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const float a = static_cast<float>(t * interval * 3.5 / 3.0) + static_cast<float>(i);
            bodies[i]->transform().SetPositionAndRotation(
                engine::Vector3(20.f + 3.f * std::cos(a), 0.f, 20.f + 3.f * std::sin(a)),
                glm::angleAxis(-a, engine::Vector3(0.f, 1.f, 0.f)));
        }
    };
    if (c.moving) {
        move(0);
        server.Server()->SyncNow();
        server.Server()->Flush();
        for (auto* m : cs) m->Client()->Poll();
    }

    std::uint64_t before = 0;
    for (auto* m : cs) before += m->Client()->Transport()->BytesReceived();
    const auto trafficBefore = server.Server()->TrafficSent();
    double syncCost = 0;
    std::vector<double> cost;
    cost.reserve(static_cast<std::size_t>(ticks));
    for (int t = 1; t <= ticks; ++t) {
        if (c.moving) move(t);
        for (Unit* u : units) {
            u->Life = t;
            if (c.allFields) {
                u->Mana = t * 2;
                u->State = static_cast<std::uint16_t>(t);
            }
        }
        double start = ThreadCpuMs();
        server.Server()->SyncNow();
        double synced = ThreadCpuMs();
        server.Server()->Flush();
        cost.push_back(ThreadCpuMs() - start);
        syncCost += synced - start;
        for (auto* m : cs) m->Client()->Poll();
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
                "B/s per client %5.0f (positions %4.0f fields %4.0f framing %4.0f) | memory %7.1f MB, %6.1f KB per client\n",
                c.name, clients, units.size(), mean, syncCost / ticks, cost[cost.size() * 99 / 100], 1000.0 * mean / clients, total, pose,
                fields, total - pose - fields, rss, rss * 1024.0 / clients);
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
    for (int i = 2; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {250, 500, 1000, 2000, 4000};
    const int ticks = 200;
    int failed = 0;
    for (const Case* c : cases)
        for (int clients : counts) {
            if (!std::strcmp(c->name, "legacy") && argc <= 2 && clients != 1000) continue;
            pid_t pid = fork();
            if (pid == 0) _exit(Run(*c, clients, ticks));
            int status = 0;
            waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
        }
    return failed == 0 ? 0 : 1;
}
