/*
 * Runs a whole match in one process: a server, clients over the in-memory transport, and player
 * objects whose parties read one small hero catalogue. A test starts the server, joins clients,
 * waits until they are ready and then calls Member, which gives a server-side player its match,
 * index and team and lists it in the registry. Join needs the server's port and Member needs a
 * spawned local player, so that order matters. Session owns the catalogue and registry, and the
 * player template keeps the catalogue's address.
 */
#pragma once
// Player objects with their party over the in-memory transport, a match registry that knows
// one match and its spawn points, and a catalogue of three heroes with equipment tables.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "game/battle/HeroTemplates.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/Stats.h"
#include "game/data/tables/Hero.h"
#include "game/net/MatchExtensions.h"
#include "game/net/PlayerController.h"
#include "tests/engine/net/NetKit.h"

namespace partytest {

inline constexpr const char* kPlayer = "BattlePlayer";

class Registry : public PartyRegistry {
public:
    std::vector<std::string> matches{"MATCH", "OTHER"};
    std::vector<std::pair<std::string, const PlayerController*>> members;
    engine::List<SpawnPoint> points;
    bool tournament = false, pve = false, online = false;

    Registry() {
        // Points lie at x = 0, 2 and 4, so a test can tell from a hero's x which point it was
        // given.
        for (int i = 0; i < 3; ++i) points.Add(SpawnPoint{static_cast<float>(2 * i), 0.f, 0.f, 0.f});
        // Code under test reaches the registry through this shared pointer, so keep one Registry
        // alive at a time: the destructor clears it.
        Current = this;
    }
    ~Registry() override { Current = nullptr; }

    // Null means an unknown match. Otherwise the list belongs to this registry, and both known
    // matches share it.
    const engine::List<SpawnPoint>* SpawnPoints(std::string_view matchId, int) const override {
        return std::find(matches.begin(), matches.end(), matchId) != matches.end() ? &points : nullptr;
    }
    // Membership is the exact pair of match name and controller address: a controller listed under
    // "MATCH" is no member of "OTHER", though both matches exist.
    bool HasMember(std::string_view matchId, const PlayerController& p) const override {
        const std::pair<std::string, const PlayerController*> member{std::string(matchId), &p};
        return SpawnPoints(matchId, 0) && std::find(members.begin(), members.end(), member) != members.end();
    }
    bool Tournament() const override { return tournament; }
    bool PveMatchMaker() const override { return pve; }
    bool OnlineMatchMaker() const override { return online; }
};

// Three hero types (a knight, a sorcerer, a boss), each with two weapons, one accessory per
// type, two gems and two skills.
struct Catalogue {
    WeaponDb weapons;
    HeroDB db;

    Catalogue() {
        // Attack is 10 for weapon 0 and 20 for weapon 1; index 2 is the first one out of range.
        for (int i = 0; i < 2; ++i) {
            Weapon w;
            w.AttackPhysic = 10 * (i + 1);
            weapons.Weapons.Add(w);
        }
        const Hero::ClassType classes[] = {Hero::ClassType::Knight, Hero::ClassType::Sorcerer, Hero::ClassType::Boss};
        for (auto c : classes) {
            Hero h;
            h.HeroName = engine::String("Hero" + std::to_string(static_cast<int>(c)));
            h.ClassHeroType = c;
            // Heroes refer to the table by address, so the Catalogue must stay where it was built
            // while they are in use.
            h.WeaponDb.Table = &weapons;
            h.HeroInitialStats.LifePoints = 50;
            h.HeroInitialStats.LifePointsMulti = 1.f;
            h.HeroSkills.Skills.Add(Skill{});
            h.HeroSkills.Skills.Add(Skill{});
            db.Heroes.Add(h);
        }
        // One item per table makes 0 the sole valid accessory index, so 1 is already out of range.
        for (auto type : {Item::ItemType::Ring, Item::ItemType::Necklace, Item::ItemType::Belt, Item::ItemType::Back}) {
            ItemDb items;
            items.BdItemType = type;
            items.Items.Add(Item{});
            db.ItemDbs.Add(items);
        }
        db.GemsDb.Gems.Add(Gem{});
        db.GemsDb.Gems.Add(Gem{});
    }
};

// The default weapon is index 1, the catalogue's attack of 20.
inline HeroUnlocked Record(std::uint16_t index, std::uint16_t weapon = 1) {
    HeroUnlocked h;
    h.Index = index;
    h.Level = 1;
    h.CurrentEquipWeapon = weapon;
    return h;
}

class Session : public nettest::Session {
public:
    Catalogue catalogue;
    Registry registry;

    Session() {
        RegisterHeroTemplates();
        // The template outlives this constructor, so it captures the catalogue's address and not a
        // local reference. Server and client player objects are built from it alike, which gives
        // both sides the same hero data.
        const HeroDB* db = &catalogue.db;
        engine::Templates::Register(kPlayer, [db](engine::GameObject& g) {
            g.AddComponent<engine::NetworkIdentity>();
            g.AddComponent<engine::NetworkMatch>();
            g.AddComponent<PlayerController>();
            g.AddComponent<PlayerParty>().HeroDb = db;
        });
    }

    engine::NetworkManager& Start(bool host) {
        server = &MakeManager(host ? "Host" : "Server");
        Prepare(*server);
        if (host) server->StartHost();
        else server->StartServer();
        return *server;
    }
    engine::NetworkManager& Join() {
        auto& c = MakeManager("Client" + std::to_string(clients.size()));
        Prepare(c);
        // The port comes from the running server, so Start has to come before Join.
        c.gameObject().GetComponent<engine::Transport>()->Port = server->ServerPort();
        c.StartClient();
        clients.push_back(&c);
        return c;
    }

    // The client's own copy of its player, the one to send commands from. LocalPlayer is
    // dereferenced unchecked, so the side must be ready.
    PlayerController& Local(engine::NetworkManager& side) {
        return *side.Client()->LocalPlayer()->gameObject().GetComponent<PlayerController>();
    }
    // The server's copy of the same player, found by the net id both copies share.
    PlayerController& OnServerOf(engine::NetworkManager& side) {
        return *OnServer<PlayerController>(side.Client()->LocalPlayer()->NetId());
    }
    // A player of the match, as the registry would have joined it.
    PlayerController& Member(engine::NetworkManager& side, std::uint16_t index, const std::string& match = "MATCH") {
        PlayerController& p = OnServerOf(side);
        p.matchID = engine::String(match);
        // The name and the guid made from it are set together: the registry looks up the name,
        // while the network match takes the guid.
        p.gameObject().GetComponent<engine::NetworkMatch>()->SetMatchId(MatchExtensions::ToGuid(match));
        p.PlayerIndex = index;
        p.PlayerTeam = index;
        registry.members.emplace_back(match, &p);
        // A few pumps carry the new values to the clients before the test goes on.
        Pump(3);
        return p;
    }

private:
    // Server and clients get the same template names, so what one side spawns the other can build.
    void Prepare(engine::NetworkManager& m) {
        m.PlayerTemplate = kPlayer;
        m.SpawnTemplates = {kHeroTemplate, kMonsterTemplate};
    }
};

inline PlayerParty& PartyOf(PlayerController& p) { return *p.gameObject().GetComponent<PlayerParty>(); }

}  // namespace partytest
