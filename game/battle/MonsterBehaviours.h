#pragma once
// The behaviours a monster's catalogue entry adds to it at spawn, one component each, in the
// order the entry lists them. Each takes the monster's Player and becomes active when set up;
// what they do in a fight comes with the monsters' own rules.

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/data/tables/Hero.h"

class Player;

class BaseIaBehaviour : public engine::Component {
public:
    engine::Ptr<::Player> Player;
    bool Active = false;

    // Called once, right after the component is added.
    virtual void SetupIa();
};

class SimpleIaEnemy : public BaseIaBehaviour {
public:
    float PatrolTime = 0.f;
    void SetupIa() override;
};

class HealerPreference : public BaseIaBehaviour {
public:
    // The running countdown; the interval is the underscore field.
    float ChangeTargetTime = 0.f;
    float _changeTargetTime = 0.f;
    void SetupIa() override;
};

class DamageOnExplodeBehaviour : public BaseIaBehaviour {};
class StopMovementOnDeadBehaviour : public BaseIaBehaviour {};
class PoisonOnExplodeBehavior : public BaseIaBehaviour {};
class ImmuneToStun : public BaseIaBehaviour {};
class ImmuneToPolymorph : public BaseIaBehaviour {};
class ImmuneToFear : public BaseIaBehaviour {};
class ImmuneToMovementChanges : public BaseIaBehaviour {};
class FollowTargetOnMovementSkills : public BaseIaBehaviour {};
class HealLessLifeAlly : public BaseIaBehaviour {};
// Sets every running skill cool-down above 0 to 3 s once the fighter has its skills.
class ResetCoolDownAtStart : public BaseIaBehaviour {};
class HermitControlBehaviour : public BaseIaBehaviour {};

// Adds the behaviour of that kind to the object and sets it up: true when done (None adds
// nothing), false for a value outside the kinds.
bool AddMonsterBehaviour(engine::GameObject& object, Hero::IaControllerType kind);
bool AddBossController(engine::GameObject& object, Hero::BossEspecialController kind);
