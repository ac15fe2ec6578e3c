#include "game/battle/MonsterBehaviours.h"

#include "game/battle/Player.h"

void BaseIaBehaviour::SetupIa() {
    Player = gameObject().GetComponent<::Player>();
    Active = true;
}

void SimpleIaEnemy::SetupIa() {
    BaseIaBehaviour::SetupIa();
    PatrolTime = 2.f;
}

void HealerPreference::SetupIa() {
    BaseIaBehaviour::SetupIa();
    _changeTargetTime = 7.f;
}

namespace {
template <class B>
bool Add(engine::GameObject& object) {
    object.AddComponent<B>().SetupIa();
    return true;
}
}  // namespace

bool AddMonsterBehaviour(engine::GameObject& object, Hero::IaControllerType kind) {
    using K = Hero::IaControllerType;
    switch (kind) {
        case K::None: return true;
        case K::SimplePatrol: return Add<SimpleIaEnemy>(object);
        case K::HealerPreference: return Add<HealerPreference>(object);
        case K::DamageCloseEnemiesOnDead: return Add<DamageOnExplodeBehaviour>(object);
        case K::StopMovementOnDead: return Add<StopMovementOnDeadBehaviour>(object);
        case K::PoisonCloseEnemiesOnDead: return Add<PoisonOnExplodeBehavior>(object);
        case K::ImmuneToStun: return Add<ImmuneToStun>(object);
        case K::ImmuneToPolymorph: return Add<ImmuneToPolymorph>(object);
        case K::ImmuneToFear: return Add<ImmuneToFear>(object);
        case K::ImmuneToMovementChanges: return Add<ImmuneToMovementChanges>(object);
        case K::FollowTargetOnMovementSkill: return Add<FollowTargetOnMovementSkills>(object);
        case K::HealLessLifeAlly: return Add<HealLessLifeAlly>(object);
        case K::ResetCoolDownAtStart: return Add<ResetCoolDownAtStart>(object);
    }
    return false;
}

bool AddBossController(engine::GameObject& object, Hero::BossEspecialController kind) {
    switch (kind) {
        case Hero::BossEspecialController::None: return true;
        case Hero::BossEspecialController::HermitKing: return Add<HermitControlBehaviour>(object);
    }
    return false;
}
