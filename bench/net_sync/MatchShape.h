#pragma once
// The match server's shape for the synchronisation benchmarks: players joined in pairs to one
// match (interest group) each as their objects spawn, and six heroes a match that walk circles
// and carry three synchronised fields.

#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkTransform.h"

namespace benchshape {

inline constexpr int kHeroesPerMatch = 6;

struct Unit : engine::NetworkBehaviour {
    engine::SyncVar<int> Life{this};
    engine::SyncVar<int> Mana{this};
    engine::SyncVar<std::uint16_t> State{this};
};

inline engine::Guid Match(int k) {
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
        if (enabled) Identity()->SetGroup(Match(joined++ / 2));
    }
};

inline void RegisterTemplates() {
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
}

// The heroes of every match, moved and changed once a tick.
class Heroes {
public:
    void Add(engine::GameObject& g) {
        bodies_.push_back(&g);
        units_.push_back(g.GetComponent<Unit>());
    }
    std::size_t Count() const { return units_.size(); }
    const std::vector<Unit*>& Units() const { return units_; }
    // Circles of 3 m at 3.5 m/s, facing where they go.
    void Move(double seconds) {
        for (std::size_t i = 0; i < bodies_.size(); ++i) {
            const float a = static_cast<float>(seconds * 3.5 / 3.0) + static_cast<float>(i);
            bodies_[i]->transform().SetPositionAndRotation(
                engine::Vector3(20.f + 3.f * std::cos(a), 0.f, 20.f + 3.f * std::sin(a)),
                glm::angleAxis(-a, engine::Vector3(0.f, 1.f, 0.f)));
        }
    }
    void Change(int tick, bool allFields) {
        for (Unit* u : units_) {
            u->Life = tick;
            if (allFields) {
                u->Mana = tick * 2;
                u->State = static_cast<std::uint16_t>(tick);
            }
        }
    }

private:
    std::vector<engine::GameObject*> bodies_;
    std::vector<Unit*> units_;
};

inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double RssMb() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A manager over ENet on loopback.
inline engine::NetworkManager& EnetManager(const char* name, std::uint16_t port, const std::string& playerTemplate) {
    auto& g = engine::Runtime::Get().CreateObject(name);
    auto& t = g.AddComponent<engine::EnetTransport>();
    t.Port = port;
    t.BindAddress = "127.0.0.1";
    auto& m = g.AddComponent<engine::NetworkManager>();
    m.NetworkAddress = "127.0.0.1";
    m.PlayerTemplate = playerTemplate;
    m.PersistAcrossScenes = false;
    return m;
}

}  // namespace benchshape
