#pragma once
// What the fighters read of the referee of a mission: one enemy fewer when a monster dies, and
// the list of the match's monsters that the monster healers look after. The mission referees
// implement it.

#include <vector>

#include "engine/core/Object.h"

class Player;

class EnemyCounter {
public:
    virtual ~EnemyCounter() = default;
    virtual void RemoveEnemy() = 0;
    // The monsters of the referee's match; none where it keeps no list.
    virtual const std::vector<engine::Ptr<Player>>* Enemies() const { return nullptr; }
};
