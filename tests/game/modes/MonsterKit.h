#pragma once
// Monsters on the sandbox arena of a match server, with the real physics, navigation and hero
// template (and so their search for enemies), and a referee that lists the match's monsters and
// heroes.

#include <vector>

#include "game/battle/HeroTemplates.h"
#include "game/modes/DetectAndAttackPlayers.h"
#include "tests/game/battle/AutomaticKit.h"
#include "tests/game/battle/FightKit.h"

namespace monstertest {

using fighttest::Fight;
using fighttest::Kind;

// The arena's open floor around its centre.
inline const engine::Vector3 kHere{-14.f, 0.f, 12.f};

using Referee = autotest::Referee;

struct Arena {
    Fight f;
    Referee* referee = nullptr;

    Arena() {
        InstallMonsterSearch();
        f.net.server->SpawnTemplates.push_back(kMonsterTemplate);
        referee = &f.net.world.Create("Mission").AddComponent<Referee>();
    }
    // A monster of team 1000 at that offset from the floor's centre, known to the referee.
    Stats& Monster(const engine::Vector3& offset = {}, Kind k = {}) {
        k.team = 1000;
        k.monster = true;
        k.at = kHere + offset;
        Stats& s = f.Fighter(k);
        s.Player->GameManager = *referee;
        referee->Monsters.emplace_back(s.Player.get());
        return s;
    }
    // A hero of team 1 at that offset, known to the referee.
    Stats& Hero(const engine::Vector3& offset, Kind k = {}) {
        k.at = kHere + offset;
        Stats& s = f.Fighter(k);
        referee->Heroes.push_back(&s);
        return s;
    }
    static DetectAndAttackPlayers& Search(const Stats& s) {
        return *s.gameObject().GetComponent<DetectAndAttackPlayers>();
    }
    static engine::GameObject* Target(const Stats& s) { return Fight::Attack(s).CurrentTarget.get(); }
    static void Aim(const Stats& s, Stats& target) {
        Fight::Attack(s).CurrentTarget = &target.gameObject();
        Fight::Attack(s).CurrentTargetStats = &target;
    }
};

}  // namespace monstertest
