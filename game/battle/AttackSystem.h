#pragma once
// The fighter's basic attack, as far as being hit uses it: the current target and the rule by
// which a fighter that is hit turns on its attacker.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class Stats;

class AttackSystem : public engine::Component {
public:
    engine::Ptr<engine::GameObject> CurrentTarget;
    engine::Ptr<::Stats> CurrentTargetStats;

    void Awake() override;

    // Takes the attacker as target when the fighter has none, when its target is dead and it
    // is not running, or (a monster) when the attacker draws more aggro than the target or the
    // target is more than 2 units farther away than the attacker.
    void AttackAttacker(Stats* attacker);
};
