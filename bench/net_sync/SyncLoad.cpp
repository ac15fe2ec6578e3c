// Server cost of state synchronisation: one server with 1,000 in-memory clients in 500 interest
// groups of two; each group holds 6 objects whose 3 synchronised fields all change every tick.
// Prints the server's CPU time per synchronisation tick and the bytes each client receives per
// second. Target: at most 2 ms per tick on one core.
//
//   net_sync_bench [clients=1000] [ticks=200]

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

namespace {

struct Unit : engine::NetworkBehaviour {
    engine::SyncVar<int> Life{this};
    engine::SyncVar<int> Mana{this};
    engine::SyncVar<std::uint16_t> State{this};
};

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

engine::Guid Group(int k) {
    engine::Guid g;
    g.Bytes[0] = static_cast<std::uint8_t>(k);
    g.Bytes[1] = static_cast<std::uint8_t>(k >> 8);
    g.Bytes[15] = 1;
    return g;
}

engine::NetworkManager& Manager(const char* name, std::uint16_t port) {
    auto& g = engine::Runtime::Get().CreateObject(name);
    g.AddComponent<engine::MemoryTransport>().Port = port;
    auto& m = g.AddComponent<engine::NetworkManager>();
    m.PlayerTemplate = "BenchPlayer";
    m.SpawnTemplates = {"BenchUnit"};
    m.PersistAcrossScenes = false;
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    const int clients = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int ticks = argc > 2 ? std::atoi(argv[2]) : 200;
    const int groups = clients / 2;
    const int objectsPerGroup = 6;
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);

    engine::Templates::Register("BenchPlayer", [](engine::GameObject& g) { g.AddComponent<engine::NetworkIdentity>(); });
    engine::Templates::Register("BenchUnit", [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<Unit>();
    });

    auto& server = Manager("Server", 0);
    server.MaxConnections = clients;
    if (!server.StartServer()) return 1;
    std::vector<engine::NetworkManager*> cs;
    for (int i = 0; i < clients; ++i) {
        auto& c = Manager("Client", server.ServerPort());
        c.StartClient();
        cs.push_back(&c);
    }
    auto allReady = [&] {
        for (auto* c : cs)
            if (!c->Client()->LocalPlayer()) return false;
        return true;
    };
    for (int f = 0; f < 100 && !allReady(); ++f) engine::Runtime::Get().Frame(0.001f);
    if (!allReady()) {
        std::fprintf(stderr, "clients did not connect\n");
        return 1;
    }

    std::vector<Unit*> units;
    for (int k = 0; k < groups; ++k) {
        for (int j = 0; j < 2; ++j) {
            auto id = cs[static_cast<std::size_t>(2 * k + j)]->Client()->LocalPlayer()->NetId();
            server.Server()->Find(id)->SetGroup(Group(k));
        }
        for (int o = 0; o < objectsPerGroup; ++o) {
            engine::GameObject* g = engine::Templates::Instantiate("BenchUnit");
            g->GetComponent<engine::NetworkIdentity>()->SetGroup(Group(k));
            server.Server()->Spawn(*g);
            units.push_back(g->GetComponent<Unit>());
        }
    }
    for (int f = 0; f < 5; ++f) engine::Runtime::Get().Frame(0.001f);

    std::uint64_t before = 0;
    for (auto* c : cs) before += c->Client()->Transport()->BytesReceived();
    std::vector<double> cost;
    cost.reserve(static_cast<std::size_t>(ticks));
    for (int t = 1; t <= ticks; ++t) {
        for (Unit* u : units) {
            u->Life = t;
            u->Mana = t * 2;
            u->State = static_cast<std::uint16_t>(t);
        }
        double start = ThreadCpuMs();
        server.Server()->SyncNow();
        server.Server()->Flush();
        cost.push_back(ThreadCpuMs() - start);
        for (auto* c : cs) c->Client()->Poll();
    }
    std::uint64_t after = 0;
    for (auto* c : cs) after += c->Client()->Transport()->BytesReceived();

    std::sort(cost.begin(), cost.end());
    double sum = 0;
    for (double c : cost) sum += c;
    const double interval = server.SyncInterval;
    const double bytesPerClientPerSecond = static_cast<double>(after - before) / clients / (ticks * interval);
    std::printf("clients %d, groups %d, objects %zu, fields changed per tick %zu, ticks %d\n", clients, groups,
                units.size(), units.size() * 3, ticks);
    std::printf("server CPU per sync tick: mean %.3f ms, median %.3f ms, p99 %.3f ms, max %.3f ms (target <= 2 ms)\n",
                sum / ticks, cost[cost.size() / 2], cost[cost.size() * 99 / 100], cost.back());
    std::printf("bytes per client per second: %.0f (at %.0f Hz)\n", bytesPerClientPerSecond, 1.0 / interval);
    engine::Runtime::Get().Reset();
    return 0;
}
