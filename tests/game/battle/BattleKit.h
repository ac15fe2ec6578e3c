#pragma once
// Fighters on a running server in one process: each a networked object with the battle
// components, a small catalogue, and a random source that replays listed draws.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/NetworkIdentity.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/EquippedItems.h"
#include "game/battle/FightRandom.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/HeroPresentation.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"
#include "game/data/tables/Hero.h"
#include "tests/engine/net/NetKit.h"

namespace battletest {

// Replays a recorded list of draws (values, returned as they are), else draws at the listed
// shares of each asked range (0 its low end, 1 its high end), else at its middle; it records
// every range asked.
class Draws : public FightRandom {
public:
    Draws() : FightRandom(1) {}
    std::deque<float> values;
    std::deque<float> shares;
    std::vector<std::pair<float, float>> asked;

    float Range(float min, float max) override {
        asked.emplace_back(min, max);
        if (!values.empty()) {
            const float v = values.front();
            values.pop_front();
            return v;
        }
        float share = 0.5f;
        if (!shares.empty()) {
            share = shares.front();
            shares.pop_front();
        }
        if (share <= 0.f) return min;
        if (share >= 1.f) return max;
        return min + share * (max - min);
    }
};

// The body effects of a fighter, as a record of what the client calls showed. It has no body
// outline yet, so the life hook shows nothing here.
class ShownEffects : public engine::Component, public HeroEffectsController {
public:
    std::vector<std::string> texts;  // "<kind>:<text>"
    int heals = 0;
    void PopUpDamageHealText(PopUpType type, std::string_view text) override {
        texts.push_back(std::to_string(static_cast<int>(type)) + ":" + std::string(text));
    }
    void ActiveHealEffect() override { ++heals; }
};

// Base values that give each level-formula value directly: life base x 10, the rest base.
inline HeroStats Flat(std::uint16_t life10, std::uint16_t attack, std::uint16_t magic, std::uint16_t def,
                      std::uint16_t magicDef) {
    HeroStats s;
    s.LifePoints = life10;
    s.AttackPhysic = attack;
    s.AttackMagic = magic;
    s.DefPhysic = def;
    s.DefMagic = magicDef;
    s.LifePointsMulti = s.AttackPhysicMulti = s.AttackMagicMulti = s.DefPhysicMulti = s.DefMagicMulti = 1.f;
    s.Speed = 5;
    s.AttackSpeed = 1.2f;
    s.AttackDistance = 2.f;
    return s;
}

class Arena {
public:
    nettest::Session net;
    HeroDB catalogue;

    Arena() {
        // A host: the fighters' client calls reach the host's own client at once.
        net.StartHost();
        net.AllReady();
        catalogue.Heroes.Add(Hero{});
    }

    // A fighter spawned on the server, with its own replayed draws.
    Stats& Fighter(std::uint16_t team = 1, bool enemy = false) {
        engine::GameObject& g = net.world.Create("Fighter" + std::to_string(fighters.size()));
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<engine::NavMeshAgent>();
        auto& player = g.AddComponent<Player>();
        auto& stats = g.AddComponent<Stats>();
        g.AddComponent<AttackSystem>();
        g.AddComponent<HeroStateMachine>();
        g.AddComponent<HeroAnimations>();
        g.AddComponent<EquippedItems>();
        g.AddComponent<ShownEffects>();
        player.HeroDb = &catalogue;
        stats.IsEnemyIa = enemy;
        stats.HeroTeam = team;
        auto draws = std::make_shared<Draws>();
        stats.Random = draws;
        draws_.push_back(draws);
        net.server->Server()->Spawn(g);
        fighters.push_back(&stats);
        return stats;
    }

    // A fighter with these values and full life.
    Stats& Fighter(std::int16_t life, std::uint16_t def, float reduction, std::uint16_t team = 1) {
        Stats& s = Fighter(team);
        s.MaxLifePoints = static_cast<std::uint16_t>(life);
        s.LifePoints = life;
        s.DefPhysic = def;
        s.DefMagic = def;
        s.PhysicReduction = reduction;
        s.MagicReduction = reduction;
        s.Speed = 5;
        return s;
    }

    Draws& DrawsOf(const Stats& s) { return static_cast<Draws&>(*s.Random); }
    static ShownEffects& Shown(const Stats& s) { return *s.gameObject().GetComponent<ShownEffects>(); }
    void Advance(float seconds) { net.world.Advance(seconds); }
    void Frame() { net.world.Frame(); }

    std::vector<Stats*> fighters;

private:
    std::vector<std::shared_ptr<Draws>> draws_;
};

}  // namespace battletest
