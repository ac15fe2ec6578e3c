#include "game/battle/AttackSystem.h"

#include "engine/core/Transform.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"

void AttackSystem::Awake() { Player::LinkSibling(*this, &Player::AttackSystem); }

void AttackSystem::AttackAttacker(Stats* attacker) {
    if (!attacker) return;
    const Stats* own = gameObject().GetComponent<Stats>();
    const Stats* target = CurrentTargetStats.get();
    const HeroStateMachine* machine = gameObject().GetComponent<HeroStateMachine>();
    const bool running = machine && machine->CurrentState == HeroStateMachine::States::Running;
    bool change = !CurrentTarget || !target || (target->IsDead && !running);
    if (!change && own && own->IsEnemyIa) {
        const engine::Vector3 here = transform().Position();
        const float toTarget = engine::Distance(here, CurrentTarget->transform().Position());
        const float toAttacker = engine::Distance(here, attacker->transform().Position());
        change = attacker->AggroLevel > target->AggroLevel || toTarget > toAttacker + 2.f;
    }
    if (!change) return;
    CurrentTarget = &attacker->gameObject();
    CurrentTargetStats = attacker;
}
