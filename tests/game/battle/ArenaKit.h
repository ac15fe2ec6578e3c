#pragma once
// A match server and its clients in one process on the game's own player object template,
// tables and arena scenes, with the lobby's registry: hosting, joining and readying a
// one-against-one by its code until it begins, over the in-memory transport or ENet on loopback.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "game/battle/BattleSetup.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/data/tables/GameData.h"
#include "game/net/PlayerTemplate.h"
#include "game/net/connect/ArenaScenes.h"
#include "game/net/referee/RefereeTemplates.h"
#include "game/net/server/MatchMaker.h"
#include "tests/engine/net/NetKit.h"
#include "tests/game/net/ConnectKit.h"

namespace arenatest {

class Arena : public nettest::Session {
public:
    // Without arena scenes the clients know no arena to load.
    explicit Arena(nettest::Wire wire, bool arenaScenes = true) : nettest::Session(wire) {
        std::string error;
        EXPECT_TRUE(GameData::LoadAtStartUp(error)) << error;
        BattleSetup::Install();
        RegisterPlayerTemplate();
        RegisterRefereeTemplates();
        if (arenaScenes) RegisterArenaScenes();
        server = &Game(MakeManager("Server"));
        server->StartServer();
        mm = &world.Spawn<MatchMaker>();
        lobby = &world.Spawn<connecttest::FakeLobby>();
        Pump(1);
    }
    ~Arena() { engine::SceneManager::ClearRegistry(); }

    engine::NetworkManager& Join() {
        auto& c = Game(MakeManager("Client" + std::to_string(clients.size())));
        c.gameObject().GetComponent<engine::Transport>()->Port = server->ServerPort();
        c.StartClient();
        clients.push_back(&c);
        EXPECT_TRUE(AllReady());
        return c;
    }
    PlayerController& Local(engine::NetworkManager& side) {
        return *side.Client()->LocalPlayer()->gameObject().GetComponent<PlayerController>();
    }
    PlayerController& Served(engine::NetworkManager& side) {
        return *OnServer<PlayerController>(side.Client()->LocalPlayer()->NetId());
    }
    PlayerParty& PartyOf(PlayerController& player) { return *player.gameObject().GetComponent<PlayerParty>(); }
    // The player hosts a one-against-one by its code, or joins it; each takes its slot.
    void Host(engine::NetworkManager& side, const std::string& code) {
        const auto hosted = lobby->replies.size();
        Local(side).CmdHostGame(engine::String(code), false, MatchGameType::Ranked1v1, engine::String(""));
        ASSERT_TRUE(PumpUntil([&] { return lobby->replies.size() > hosted; }));
        Local(side).CmdSetInitialTeam();
    }
    void Enter(engine::NetworkManager& side, const std::string& code) {
        const auto joined = lobby->replies.size();
        Local(side).CmdJoinGame(engine::String(code));
        ASSERT_TRUE(PumpUntil([&] { return lobby->replies.size() > joined; }));
        Local(side).CmdSetInitialTeam();
    }
    // Both ready up; the match begins.
    void Ready(engine::NetworkManager& a, engine::NetworkManager& b) {
        world.Advance(0.6f);
        const auto begun = mm->MatchesBegun;
        Local(a).CmdReadyToPlay();
        Local(b).CmdReadyToPlay();
        ASSERT_TRUE(PumpUntil([&] { return mm->MatchesBegun > begun; }));
    }
    void Begin(engine::NetworkManager& a, engine::NetworkManager& b, const std::string& code) {
        Host(a, code);
        Enter(b, code);
        Ready(a, b);
    }
    // The player's party of the first three catalogue heroes, each with its first weapon.
    void Spawn(engine::NetworkManager& side) {
        engine::List<HeroUnlocked> heroes;
        for (std::uint16_t i = 0; i < 3; ++i) {
            HeroUnlocked h;
            h.Index = i;
            h.Level = 5;
            h.CurrentEquipWeapon = i;
            h.PotionEquipped = i == 1 ? -1 : 0;
            heroes.Add(h);
        }
        Local(side).CmdSpawnHero(Local(side).PlayerIndex, heroes,
                                 engine::List<std::uint16_t>(std::vector<std::uint16_t>(15, 1)));
    }

    MatchMaker* mm = nullptr;
    connecttest::FakeLobby* lobby = nullptr;

private:
    engine::NetworkManager& Game(engine::NetworkManager& m) {
        m.PlayerTemplate = kPlayerTemplate;
        m.SpawnTemplates = RefereeTemplateNames();
        for (const auto& name : PlayerObjectParts::ClientTemplates()) m.SpawnTemplates.push_back(name);
        return m;
    }
};

}  // namespace arenatest
