/*
 * Runs battles in a server or host session whose world holds an arena, so that a test can place
 * heroes with hand-set values, step frames and read what the components did. Constructing a Fight
 * registers the templates, starts the session, waits until all are ready and loads the arena.
 * Fighter depends on that arena, because it places heroes relative to it. Side takes heroes that
 * already exist, reads their match and ties them to a controller, a party and a referee shared by
 * that match. Advance and Until then drive the one world that they all live in.
 */
#pragma once
// Fights on a real arena: a match server (or a host) over the in-memory transport with the
// arena's ground, walls and navigation mesh in its world, and fighters made from the game's own
// hero template, each given its values directly (the real Stats, navigation and physics).

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/nav/Arena.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/Physics.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/AttackTemplates.h"
#include "game/battle/Damage.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/HeroTemplates.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerMovement.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/Stats.h"
#include "game/net/MatchExtensions.h"
#include "game/net/PlayerController.h"
#include "game/net/referee/GameManager.h"
#include "tests/game/battle/BattleKit.h"

namespace fighttest {

using S = HeroStateMachine::States;

// An aggregate filled with designated initialisers such as {.team = 2, .at = p}. These must follow
// declaration order, so moving a field can break callers.
struct Kind {
    std::uint16_t team = 1;
    std::string match = "MATCH";
    // On the arena, from its centre.
    engine::Vector3 at{0.f};
    HeroSkills::TypeOfAttack attack = HeroSkills::TypeOfAttack::Melee;
    float reach = 2.f;
    float attackSpeed = 1.f;
    // Becomes both the maximum and the current life. Keep it non-negative: Fighter casts it to
    // unsigned for the maximum, where -1 would become 65535.
    std::int16_t life = 1000;
    std::uint16_t power = 50;
    std::uint16_t magic = 0;
    int shots = 1;
    float betweenShots = 0.f;
    // Read only when attack is not Melee; a melee fighter gets kMeleeHitTemplate instead.
    std::string projectile = "attack/arrow";
    bool healer = false;
    bool monster = false;
    std::uint16_t level = 1;
};

// Heroes are handed a pointer into this object (HeroDb points at catalogue_), so a Fight has to
// stay at one address while they are in use.
class Fight {
public:
    nettest::Session net;
    std::shared_ptr<const engine::Arena> arena;

    explicit Fight(bool host = false, const std::string& scene = "SandBox") {
        RegisterHeroTemplates();
        if (host) net.StartHost();
        else net.StartServer();
        // JoinClient copies this list to each client it makes, so the hero and projectile names
        // have to be in it before a client joins.
        net.server->SpawnTemplates.push_back(kHeroTemplate);
        for (const std::string& name : ProjectileTemplateNames()) net.server->SpawnTemplates.push_back(name);
        net.AllReady();
        Load(scene);
    }

    // Puts another arena into the same world.
    const engine::Arena& Load(const std::string& scene) {
        // A failed load throws before arena is assigned, so the member still holds the previous
        // arena.
        const engine::ArenaLoad load = engine::Arena::Present(scene);
        if (!load) throw std::runtime_error(load.error);
        arena = load.arena;
        net.world.Frame();
        return *arena;
    }

    // Adds a local offset to the arena's place: {0, 0, 3} is the point three units along z from
    // it. There is no rotation or scaling.
    engine::Vector3 On(const engine::Vector3& local) const { return arena->Place() + local; }

    // Values go in as two lots. What belongs to the player and the match is set before Spawn; the
    // Stats are written after it, so the numbers from k replace whatever spawning left there. The
    // returned reference is to a component of the spawned object, which the world owns.
    Stats& Fighter(const Kind& k, engine::NetworkConnection* owner = nullptr) {
        const engine::Vector3 at = On(k.at);
        engine::GameObject* g = engine::Templates::Instantiate(k.monster ? kMonsterTemplate : kHeroTemplate, at,
                                                               engine::IdentityRotation());
        Player& player = *g->GetComponent<Player>();
        player.HeroDb = &catalogue_.catalogue;
        player.MatchId = engine::String(k.match);
        player.HeroSkills.AttackType = k.attack;
        player.HeroSkills.LaunchTime = 0.3f;
        player.HeroSkills.AttackTime = 0.6f;
        // A melee hit lasts 0.2 s, while a projectile gets 2 s in which to reach its target.
        player.HeroSkills.AttackLifeTime = k.attack == HeroSkills::TypeOfAttack::Melee ? 0.2f : 2.f;
        player.HeroSkills.Attack =
            engine::String(k.attack == HeroSkills::TypeOfAttack::Melee ? std::string(kMeleeHitTemplate) : k.projectile);
        player.HeroSkills.AttackNumber = k.shots;
        player.HeroSkills.TimeBetweenMultipleAttacks = k.betweenShots;
        // One GUID goes to both the network match and the navigation group, so the two cannot
        // disagree about which fight the hero belongs to.
        const engine::Guid group = MatchExtensions::ToGuid(k.match);
        g->GetComponent<engine::NetworkMatch>()->SetMatchId(group);
        engine::Navigation::AssignGroup(*g, group);
        net.server->Server()->Spawn(*g, owner);
        Stats& s = *player.Stats;
        s.IsEnemyIa = k.monster;
        s.HeroTeam = k.team;
        s.HeroLevel = k.level;
        s.IsHealer = k.healer;
        // Maximum and current life start equal, so a fighter begins at full life. With the default
        // of 1000, setting LifePoints to 500 puts it at half.
        s.MaxLifePoints = static_cast<std::uint16_t>(k.life);
        s.LifePoints = k.life;
        s.AttackPhysic = k.power;
        s.AttackMagic = k.magic;
        s.AttackDistance = k.reach;
        s.AttackSpeed = k.attackSpeed;
        s.Speed = 5;
        s.SetCurrentSpeed();
        // Damage without spread or critical hits: the mitigated total, always.
        auto draws = std::make_shared<battletest::Draws>();
        s.Random = draws;
        // The extra reference keeps each fighter's Draws alive as long as the Fight, even if a
        // test gives the Stats another Random.
        draws_.push_back(draws);
        Agent(s).Warp(at);
        fighters.push_back(&s);
        return s;
    }

    // A player object of the heroes' match with the match's referee: what the party healer's
    // trigger reads.
    PlayerController& Side(std::uint16_t team, const std::vector<Stats*>& heroes) {
        // The first hero alone decides the match; the others are not checked against it. Without
        // heroes the name is empty, and such sides share one referee.
        const std::string match = heroes.empty() ? std::string() : heroes.front()->Player->MatchId.Get().str();
        // A reference into the map: a new match gets a null entry that the next line fills, so a
        // second Side for the same match finds the referee already made and joins its Players.
        GameManager*& referee = referees_[match];
        if (!referee) referee = &net.world.Create("Referee" + match).AddComponent<GameManager>();
        engine::GameObject& g = net.world.Create("Side" + std::to_string(team));
        auto& controller = g.AddComponent<PlayerController>();
        auto& party = g.AddComponent<PlayerParty>();
        controller.PlayerTeam = team;
        controller.GameManager = referee;
        controller.PlayerParty = &party;
        referee->Players.emplace_back(&controller);
        for (Stats* s : heroes) {
            // Links are made both ways, party to hero and hero to controller and party, because
            // code may start from either end.
            party.HeroesPlayerComponent.emplace_back(s->Player.get());
            s->Player->PlayerController = &controller;
            s->Player->PlayerParty = &party;
        }
        return controller;
    }

    // A remote client over the in-memory transport whose player object watches that match; its
    // connection on the server owns the heroes given it.
    struct Joined {
        // Both pointers are non-owning; the manager and its connection belong to the session.
        engine::NetworkManager* client = nullptr;
        engine::NetworkConnection* conn = nullptr;
    };
    Joined JoinClient(const std::string& match = "MATCH") {
        engine::NetworkManager& client = net.MakeManager("Client");
        // Templates and port are set before StartClient, so the client connects to this server and
        // already knows what it may be told to spawn.
        client.SpawnTemplates = net.server->SpawnTemplates;
        client.gameObject().GetComponent<engine::Transport>()->Port = net.server->ServerPort();
        client.StartClient();
        net.clients.push_back(&client);
        net.AllReady();
        auto* player = net.ServerPlayerOf(client);
        // The match is set on the server's player object for this client, which is looked up only
        // after AllReady.
        player->gameObject().GetComponent<engine::NetworkMatch>()->SetMatchId(MatchExtensions::ToGuid(match));
        return {&client, player->ConnectionToClient()};
    }

    // These shortcuts dereference without a check, so they need a Stats that came from Fighter,
    // whose template carries the components.
    static engine::NavMeshAgent& Agent(const Stats& s) { return *s.gameObject().GetComponent<engine::NavMeshAgent>(); }
    static HeroStateMachine& Machine(const Stats& s) { return *s.Player->HeroStateMachine; }
    static AttackSystem& Attack(const Stats& s) { return *s.Player->AttackSystem; }
    static engine::Vector3 Where(const Stats& s) { return s.transform().Position(); }
    static std::uint32_t Id(const Stats& s) { return s.gameObject().GetComponent<engine::NetworkIdentity>()->NetId(); }

    // Steps 50 frames a second.
    void Advance(float seconds) {
        // The small margin stops float error in the summed t from adding a frame: 0.2 s is ten
        // frames, and zero seconds is none.
        for (float t = 0.f; t < seconds - 1e-4f; t += 0.02f) net.world.Frame(0.02f);
    }
    // Steps until the condition holds; false when `seconds` pass first.
    template <class F>
    bool Until(F&& done, float seconds = 10.f) {
        // The condition is tested before each frame and once more after the last, so one that
        // already holds costs no frame. It is called many times and should have no side effects.
        for (float t = 0.f; t < seconds; t += 0.02f) {
            if (done()) return true;
            net.world.Frame(0.02f);
        }
        return done();
    }

    // Every projectile alive on the server.
    std::vector<Damage*> Shots() const {
        // Collects every spawned object that has a Damage component. The pointers are raw, so ask
        // again after stepping frames in which a shot may have gone.
        std::vector<Damage*> out;
        for (const auto& [id, identity] : net.server->Server()->Spawned())
            if (Damage* d = identity->gameObject().GetComponent<Damage>()) out.push_back(d);
        return out;
    }

    std::vector<Stats*> fighters;

private:
    // Holds one default Hero, so that index 0 exists in the HeroDb given to each fighter. A test
    // that needs particular skills points HeroDb at its own data.
    struct Catalogue {
        HeroDB catalogue;
        Catalogue() { catalogue.Heroes.Add(Hero{}); }
    } catalogue_;
    // Holds the referee of each match by name; the objects themselves belong to net.world.
    std::map<std::string, GameManager*> referees_;
    std::vector<std::shared_ptr<battletest::Draws>> draws_;
};

}  // namespace fighttest
