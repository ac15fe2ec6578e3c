#pragma once
// What a dead monster tells the referee of its mission: one enemy fewer. The mission referees
// implement it.

class EnemyCounter {
public:
    virtual ~EnemyCounter() = default;
    virtual void RemoveEnemy() = 0;
};
