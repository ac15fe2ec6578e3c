#pragma once
// A small networked game for the layer's tests: a probe component with synchronised fields,
// lists and calls that records what reaches it, its templates, and a session of network
// managers (a server and clients, or a host) in one process over the in-memory transport or
// ENet on loopback.

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/TestWorld.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/MemoryTransport.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkTransform.h"

namespace nettest {

struct Rec {
    int Level = 0;
    engine::String Name;
    template <class V>
    void Fields(V& v) {
        v("Level", Level);
        v("Name", Name);
    }
};

struct Probe : engine::NetworkBehaviour {
    engine::SyncVar<engine::String> Text{this};                    // bit 0
    engine::SyncVar<std::uint16_t> Index{this, &Probe::OnIndex};   // bit 1
    engine::SyncVar<int> Score{this};                              // bit 2
    engine::SyncVar<std::shared_ptr<Rec>> Record{this};            // bit 3
    engine::SyncList<int> Numbers{this};                           // list 0
    engine::SyncList<engine::GameObject*> Objects{this};           // list 1
    engine::SyncList<std::shared_ptr<Rec>> Records{this};          // list 2

    std::vector<std::pair<std::uint16_t, std::uint16_t>> indexHooks;
    std::vector<std::string> said;
    std::vector<int> pings, pongs;
    int startServer = 0, startClient = 0, startAuthority = 0, startLocalPlayer = 0, stopClient = 0, stopServer = 0;
    bool clientWhenStarted = false;
    bool localWhenStarted = false;
    std::uint16_t indexWhenStarted = 0;

    void OnIndex(std::uint16_t oldValue, std::uint16_t newValue) { indexHooks.emplace_back(oldValue, newValue); }

    void CmdSay(engine::String text, std::int32_t n) {
        if (SendCommand(&Probe::CmdSay, text, n)) return;
        said.push_back(text.str() + ":" + std::to_string(n));
    }
    void CmdThrow() {
        if (SendCommand(&Probe::CmdThrow)) return;
        throw std::runtime_error("boom");
    }
    void CmdNote(engine::String text) {
        if (SendCommand(&Probe::CmdNote, text)) return;
        engine::Log::Warning("Note: " + text.str());
    }
    void CmdSetIndex(std::uint16_t value) {
        if (SendCommand(&Probe::CmdSetIndex, value)) return;
        Index = value;
    }
    void RpcPing(std::int32_t n) {
        if (SendClientRpc(&Probe::RpcPing, n)) return;
        pings.push_back(n);
        if (onPing) onPing(*this);
    }
    void TargetPong(std::int32_t n) {
        if (SendTarget(&Probe::TargetPong, n)) return;
        pongs.push_back(n);
    }

    void OnStartServer() override { ++startServer; }
    void OnStartClient() override {
        ++startClient;
        clientWhenStarted = IsClient();
        localWhenStarted = IsLocalPlayer();
        indexWhenStarted = Index;
    }
    void OnStartAuthority() override { ++startAuthority; }
    void OnStartLocalPlayer() override { ++startLocalPlayer; }
    void OnStopClient() override {
        ++stopClient;
        if (!IsServer()) clientStops.push_back(NetId());
    }
    // Objects stopped on remote clients (their copies are destroyed right after).
    static inline std::vector<std::uint32_t> clientStops;
    // What a test does when a client call arrives (on a host: while it is being sent).
    static inline std::function<void(Probe&)> onPing;
    void OnStopServer() override { ++stopServer; }

    static void RegisterCalls(engine::CallTable<Probe>& t) {
        t.Command("CmdSay", &Probe::CmdSay);
        t.Command("CmdThrow", &Probe::CmdThrow);
        t.Command("CmdSetIndex", &Probe::CmdSetIndex);
        t.Command("CmdNote", &Probe::CmdNote);
        t.ClientRpc("RpcPing", &Probe::RpcPing);
        t.Target("TargetPong", &Probe::TargetPong);
    }
};

// Ten plain fields, for the dirty mask.
struct Wide : engine::NetworkBehaviour {
    engine::SyncVar<int> F0{this}, F1{this}, F2{this}, F3{this}, F4{this}, F5{this}, F6{this}, F7{this}, F8{this},
        F9{this};
    engine::SyncVar<int>* Field(int k) {
        engine::SyncVar<int>* all[] = {&F0, &F1, &F2, &F3, &F4, &F5, &F6, &F7, &F8, &F9};
        return all[k];
    }
};

// Sixty-four plain fields, for the longest dirty mask.
struct Wide64 : engine::NetworkBehaviour {
    Wide64() {
        for (int k = 0; k < 64; ++k) fields.push_back(std::make_unique<engine::SyncVar<int>>(this));
    }
    engine::SyncVar<int>& Field(int k) { return *fields[static_cast<std::size_t>(k)]; }
    std::vector<std::unique_ptr<engine::SyncVar<int>>> fields;
};

// Change hooks declared on two levels of a class: each reaches its own member with its own
// value type. The third field's hook sets the field again when it is given an odd number.
struct HookedBase : engine::NetworkBehaviour {
    engine::SyncVar<int> A{this, &HookedBase::OnA};  // bit 0
    std::vector<std::pair<int, int>> a;
    void OnA(int oldValue, int newValue) { a.emplace_back(oldValue, newValue); }
};
struct Hooked : HookedBase {
    engine::SyncVar<float> B{this, &Hooked::OnB};  // bit 1
    engine::SyncVar<int> C{this, &Hooked::OnC};    // bit 2
    engine::SyncVar<int> Plain{this};              // bit 3
    std::vector<std::pair<float, float>> b;
    std::vector<std::pair<int, int>> c;
    void OnB(const float& oldValue, const float& newValue) {
        b.emplace_back(oldValue, newValue);
        if (newValue < 0.f) throw std::runtime_error("below zero");
    }
    void OnC(int oldValue, int newValue) {
        c.emplace_back(oldValue, newValue);
        if (newValue % 2) C = newValue + 1;
    }
};

inline void RegisterTemplates() {
    engine::Templates::Register("NetPlayer", [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<engine::NetworkMatch>();
        g.AddComponent<Probe>();
    });
    engine::Templates::Register("NetCube", [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<Probe>();
        g.AddComponent<engine::NetworkTransform>();
    });
    engine::Templates::Register("NetWide", [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<Wide>();
    });
    engine::Templates::Register("NetWide64", [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<Wide64>();
    });
    engine::Templates::Register("NetDuo", [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<Probe>();
        g.AddComponent<Wide>();
    });
    // A moving object of many networked components.
    engine::Templates::Register("NetCrowd", [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<engine::NetworkTransform>();
        for (int k = 0; k < 5; ++k) g.AddComponent<Wide>();
    });
    engine::Templates::Register("NetHooked", [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<Hooked>();
    });
    engine::Templates::Register("NetSecret", [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<Probe>();
    });
}

inline engine::Guid GroupOf(std::uint8_t n) {
    engine::Guid g;
    g.Bytes[0] = n;
    g.Bytes[15] = 0x5A;
    return g;
}

enum class Wire { Memory, Enet };

// Managers in one process, each on its own object, stepped by the test world.
class Session {
public:
    explicit Session(Wire wire = Wire::Memory) : wire_(wire) { RegisterTemplates(); }

    engine::test::World world;

    engine::NetworkManager& MakeManager(const std::string& name) {
        engine::GameObject& g = world.Create(name);
        if (wire_ == Wire::Memory) g.AddComponent<engine::MemoryTransport>().Port = 0;
        else g.AddComponent<engine::EnetTransport>().Port = 0;
        auto& m = g.AddComponent<engine::NetworkManager>();
        m.PlayerTemplate = "NetPlayer";
        m.SpawnTemplates = {"NetCube", "NetWide", "NetWide64", "NetDuo", "NetHooked", "NetCrowd"};
        return m;
    }

    engine::NetworkManager& StartServer() {
        server = &MakeManager("Server");
        server->StartServer();
        return *server;
    }
    engine::NetworkManager& StartHost() {
        server = &MakeManager("Host");
        server->StartHost();
        return *server;
    }
    engine::NetworkManager& AddClient() {
        auto& c = MakeManager("Client" + std::to_string(clients.size()));
        c.gameObject().GetComponent<engine::Transport>()->Port = server->ServerPort();
        c.StartClient();
        clients.push_back(&c);
        return c;
    }

    // Steps frames until `done` holds (false after `maxFrames`). Over ENet, real time passes too.
    bool PumpUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            world.Frame();
            if (wire_ == Wire::Enet) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    void Pump(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Frame();
            if (wire_ == Wire::Enet) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Frames until every client has its player object.
    bool AllReady() {
        return PumpUntil([&] {
            for (auto* c : clients)
                if (!c->Client() || !c->Client()->LocalPlayer()) return false;
            return !server->IsHost() || server->Client()->LocalPlayer();
        });
    }

    // The copy of a server object on a client (or the object itself on a host), or null.
    template <class T = Probe>
    T* On(engine::NetworkManager& side, std::uint32_t netId) {
        engine::NetworkIdentity* id = side.Client() ? side.Client()->Find(netId) : nullptr;
        return id ? id->gameObject().GetComponent<T>() : nullptr;
    }
    template <class T = Probe>
    T* OnServer(std::uint32_t netId) {
        engine::NetworkIdentity* id = server->Server()->Find(netId);
        return id ? id->gameObject().GetComponent<T>() : nullptr;
    }
    // The server's player object of a client.
    Probe* ServerPlayerOf(engine::NetworkManager& client) {
        std::uint32_t id = client.Client()->LocalPlayer()->NetId();
        return OnServer(id);
    }
    Probe* LocalPlayer(engine::NetworkManager& side) {
        return side.Client()->LocalPlayer()->gameObject().GetComponent<Probe>();
    }
    // A template instance spawned by the server.
    engine::GameObject& SpawnOnServer(const std::string& name, const engine::Guid& group = {},
                                      engine::NetworkConnection* owner = nullptr) {
        engine::GameObject* g = engine::Templates::Instantiate(name);
        g->GetComponent<engine::NetworkIdentity>()->SetGroup(group);
        server->Server()->Spawn(*g, owner);
        return *g;
    }

    engine::NetworkManager* server = nullptr;
    std::vector<engine::NetworkManager*> clients;

private:
    Wire wire_;
};

}  // namespace nettest
