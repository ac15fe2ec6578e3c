#include "game/battle/Stats.h"

#include "engine/core/GameObject.h"
#include "game/battle/Player.h"

void Stats::Awake() {
    _reviveTime = 6.f;
    if (!Player) Player = gameObject().GetComponent<::Player>();
}

bool Stats::CanLaunchSkill() const {
    return CanSkill && CanControl && !Stunned && !OnPolymorph && !IsDead && !Feared;
}

bool Stats::CanLaunchAttack() const {
    return CanAttack && CanControl && !Stunned && !OnPolymorph && !IsDead && !Feared;
}

bool Stats::CanMoveToPosition() const { return CanMove && CanControl && !Stunned && !IsDead; }

float Stats::GetCurrentLifePercent() const {
    if (MaxLifePoints == 0) return 0.f;
    return static_cast<float>(LifePoints) / static_cast<float>(MaxLifePoints) * 100.f;
}
