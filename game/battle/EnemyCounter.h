#pragma once
// What the fighters read of the referee of a mission: one enemy fewer when a monster dies, and
// the list of the match's monsters that the monster healers look after. The mission referees
// implement it.

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

class Player;

class EnemyCounter {
public:
    virtual ~EnemyCounter() = default;
    virtual void RemoveEnemy() = 0;
    // The monsters of the referee's match; none where it keeps no list.
    virtual const std::vector<engine::Ptr<Player>>* Enemies() const { return nullptr; }
    // The living heroes facing `teamIndex`, into the caller's buffer (emptied first), and the
    // healers among them (all of them when none heals): what the monsters aim at.
    virtual void GetAllEnemies(std::uint16_t teamIndex, std::vector<Player*>& out) {
        (void)teamIndex;
        out.clear();
    }
    virtual void GetHealerEnemies(std::uint16_t teamIndex, std::vector<Player*>& out) {
        (void)teamIndex;
        out.clear();
    }
};
