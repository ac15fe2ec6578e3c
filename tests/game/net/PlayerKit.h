#pragma once
// Sessions whose player objects are the game's PlayerController, in one process over the
// in-memory transport, and byte helpers for the wire form.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "game/net/PlayerController.h"
#include "game/data/wire/GameWire.h"
#include "tests/engine/net/NetKit.h"

namespace playertest {

inline constexpr const char* kTemplate = "GamePlayerController";

inline void RegisterPlayerTemplate() {
    engine::Templates::Register(kTemplate, [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<engine::NetworkMatch>();
        g.AddComponent<PlayerController>();
    });
}

class Session : public nettest::Session {
public:
    explicit Session(nettest::Wire wire = nettest::Wire::Memory) : nettest::Session(wire) { RegisterPlayerTemplate(); }

    // The lobby scene the server names to its clients ("" for none).
    std::string OnlineScene;

    engine::NetworkManager& StartServer() { return Start(false); }
    engine::NetworkManager& StartHost() { return Start(true); }
    engine::NetworkManager& AddClient() {
        auto& c = MakeManager("Client" + std::to_string(clients.size()));
        c.PlayerTemplate = kTemplate;
        c.gameObject().GetComponent<engine::Transport>()->Port = server->ServerPort();
        c.StartClient();
        clients.push_back(&c);
        return c;
    }

    // A client's own player object on that client.
    PlayerController& Local(engine::NetworkManager& side) {
        return *side.Client()->LocalPlayer()->gameObject().GetComponent<PlayerController>();
    }
    // The server's player object of a client (on a host, of the host's own client too).
    PlayerController& OnServer(engine::NetworkManager& side) {
        return *nettest::Session::OnServer<PlayerController>(side.Client()->LocalPlayer()->NetId());
    }
    // The copy of a server object on a client, or null when that client does not see it.
    PlayerController* Copy(engine::NetworkManager& side, const PlayerController& of) {
        return On<PlayerController>(side, of.NetId());
    }

private:
    engine::NetworkManager& Start(bool host) {
        server = &MakeManager(host ? "Host" : "Server");
        server->PlayerTemplate = kTemplate;
        server->OnlineScene = OnlineScene;
        if (host) server->StartHost();
        else server->StartServer();
        return *server;
    }
};

template <class T>
std::vector<std::uint8_t> Bytes(const T& value, const engine::WireAudience& audience = {}) {
    engine::Writer w;
    w.SetAudience(audience);
    gamewire::Write(w, value);
    return w.Data();
}

template <class T>
T Back(const std::vector<std::uint8_t>& bytes) {
    engine::Reader r(bytes);
    T value = gamewire::Read<T>(r);
    r.ExpectEnd();
    return value;
}

}  // namespace playertest
