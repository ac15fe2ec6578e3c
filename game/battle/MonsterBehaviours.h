#pragma once
// The behaviours a monster's catalogue entry adds to it at spawn, one component each, in the
// order the entry lists them. Each takes the monster's Player and becomes active when set up.
// They exist only on the server (the monster's set-up runs there) and count their time by the
// frame, except the movement-skill follower, which steers at each fixed step.

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/data/tables/Hero.h"

class Player;
class PlayerMovement;
class Stats;

// The monster's attack order on that fighter; `checkControl` leaves a monster that may not be
// controlled as it is.
void OrderMonsterAttack(::Player& monster, engine::GameObject& target, bool checkControl);

class BaseIaBehaviour : public engine::Component {
public:
    engine::Ptr<::Player> Player;
    bool Active = false;

    // Called once, right after the component is added.
    virtual void SetupIa();

    // An attack order on that fighter object while the monster may be controlled.
    void AttackPlayerHero(engine::GameObject* player);
    // A uniformly drawn living enemy of the monster's referee; none for a summon or without one.
    engine::GameObject* GetRandomTarget();
    // A drawn enemy healer (any enemy when none heals); a random target when that yields none.
    engine::GameObject* GetHealer();

protected:
    ::Stats* Own() const;
    ::PlayerMovement* Movement();

private:
    engine::GameObject* Draw();
    engine::Ptr<::PlayerMovement> movement_;
    std::vector<::Player*> candidates_;
};

class SimpleIaEnemy : public BaseIaBehaviour {
public:
    float PatrolTime = 0.f;
    float _patrolTime = 0.f;
    void SetupIa() override;
    void Update() override;
};

class HealerPreference : public BaseIaBehaviour {
public:
    // The running countdown; the interval is the underscore field.
    float ChangeTargetTime = 0.f;
    float _changeTargetTime = 0.f;
    void SetupIa() override;
    void Update() override;
};

// Watches for the monster's death and, once, strikes the enemies close by 2.3 s later.
class DeathExplosion : public BaseIaBehaviour {
public:
    static constexpr float kDelay = 2.3f;
    static constexpr float kRadius = 3.f;
    void Update() override;

protected:
    explicit DeathExplosion(float attackShare) : attackShare_(attackShare) {}
    // What the explosion does to a victim after its damage.
    virtual void AfterDamage(::Stats& victim, ::Stats& own) const {
        (void)victim;
        (void)own;
    }

private:
    engine::Routine Explode();
    float attackShare_;
};

class DamageOnExplodeBehaviour : public DeathExplosion {
public:
    DamageOnExplodeBehaviour() : DeathExplosion(6.f) {}
};
class StopMovementOnDeadBehaviour : public DeathExplosion {
public:
    StopMovementOnDeadBehaviour() : DeathExplosion(5.f) {}

protected:
    void AfterDamage(::Stats& victim, ::Stats& own) const override;
};
class PoisonOnExplodeBehavior : public DeathExplosion {
public:
    PoisonOnExplodeBehavior() : DeathExplosion(3.f) {}

protected:
    void AfterDamage(::Stats& victim, ::Stats& own) const override;
};

// Keeps one immunity flag of the living monster set, whatever clears it.
class ImmunityKeeper : public BaseIaBehaviour {
public:
    void Update() override;

protected:
    explicit ImmunityKeeper(int kind) : kind_(kind) {}

private:
    int kind_;
    bool held_ = false;
};
class ImmuneToStun : public ImmunityKeeper {
public:
    ImmuneToStun();
};
class ImmuneToPolymorph : public ImmunityKeeper {
public:
    ImmuneToPolymorph();
};
class ImmuneToFear : public ImmunityKeeper {
public:
    ImmuneToFear();
};
class ImmuneToMovementChanges : public ImmunityKeeper {
public:
    ImmuneToMovementChanges();
};

class FollowTargetOnMovementSkills : public BaseIaBehaviour {
public:
    void FixedUpdate() override;
};

// Walks to the most hurt ally of its team standing at least its attack distance away.
class HealLessLifeAlly : public BaseIaBehaviour {
public:
    float _timeToCheck = 0.f;
    void Update() override;
    // The ally to walk to: the monster itself when none is more hurt.
    ::Player* AllyWithLessLife() const;
};

// Sets every running skill cool-down above 0 to 3 s once the fighter has its skills.
class ResetCoolDownAtStart : public BaseIaBehaviour {
public:
    void SetupIa() override;
};

// The boss rule: the automatic rule at position 4 stays locked while the boss has more than
// half its life.
class HermitControlBehaviour : public BaseIaBehaviour {
public:
    static constexpr std::size_t kLockedRule = 4;
    void Update() override;
};

// Adds the behaviour of that kind to the object and sets it up: true when done (None adds
// nothing), false for a value outside the kinds.
bool AddMonsterBehaviour(engine::GameObject& object, Hero::IaControllerType kind);
bool AddBossController(engine::GameObject& object, Hero::BossEspecialController kind);
