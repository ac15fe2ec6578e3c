#pragma once
// What a hero does. On the match server: its state machine (idle, running to a point, chasing
// and striking its target, busy while casting, dead, reviving, a monster stepping aside) and the
// orders that drive it, from the owner's taps, bots, monsters, skills and summons. On the client
// that owns the hero: the taps that become those orders, and the marks that show what a tap
// was understood as. All fighting decisions are the server's.

#include <cstdint>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/StateMachine.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/physics/LayerMask.h"

class FightRandom;
class Player;
class SkillController;
namespace engine {
class NavMeshAgent;
namespace gfx {
class Camera;
}
}  // namespace engine

class HeroStateMachine : public engine::NetworkBehaviour {
public:
    enum class States : std::int32_t {
        Init = 0,
        Idle = 1,
        Running = 2,
        Attacking = 3,
        Stunned = 4,
        Busy = 5,
        OnMovementSkill = 6,
        Dead = 7,
        ChangePosition = 8,
        Revive = 9,
    };

    // --- fields, in declaration order ---
    // Server: the state as the enter handlers record it.
    States CurrentState = States::Init;
    engine::Ptr<::Player> Player;
    engine::Ptr<engine::NavMeshAgent> NavMeshAgent;
    // What a tap can hit: heroes and walkable ground, not the layer hits ignore.
    engine::LayerMask ClickedLayerMask = engine::kAllLayers;
    engine::Ptr<engine::gfx::Camera> MainCamera;
    engine::Vector3 _savedDestination{0.f};
    engine::Vector3 _newPositionToMove{0.f};
    engine::StateMachine<States> Fsm{*this};

    HeroStateMachine();

    void Awake() override;
    // Server: the four control flags on, the runner in Init. A pure client drops the agent.
    void OnStartServer() override;
    void OnStartClient() override;
    void Update() override;
    void FixedUpdate() override;

    // --- server operations ---
    // A change to the current state does nothing; a change asked for during the revive waits
    // for its end.
    void ChangeState(States state);
    States LastState() const { return Fsm.LastState(); }
    void MoveToPosition(const engine::Vector3& position);
    void AttackEnemy(engine::GameObject& enemy, std::uint32_t enemyId);
    void CheckAttackEnemy(std::uint32_t enemyId);
    void CheckAttackEnemyBot(engine::GameObject* selectedEnemy, std::uint32_t enemyId);
    void RevivePlayer();
    void SetSavedDestinationPosition(const engine::Vector3& position) { _savedDestination = position; }
    // After a skill or potion: back to Attacking when it was attacking, else Running; nothing
    // while dead.
    void ReturnToLastState();

    // --- remote calls ---
    void CmdMoveToPosition(engine::Vector3 position);
    void CmdAttackEnemy(std::uint32_t enemyId);
    void TargetAttackEnemy(std::uint32_t enemyId);
    static void RegisterCalls(engine::CallTable<HeroStateMachine>& t);

    // --- owning client: taps and marks ---
    static bool IsPointerOverUiObject();
    bool CheckIfPlayerAreSelectingSkillPosition() const;
    void AttackMarkToPosition(const engine::Vector3& position);
    void MoveMarkToPosition(const engine::Vector3& position);
    void DontAllowedMarkToPosition(const engine::Vector3& position);
    void MoveExtraMarkToPosition(const engine::Vector3& position, int markIndex);
    engine::Vector3 CorrectPosition(const engine::Vector3& position) const;
    static engine::Vector3 GetRandomPoint(FightRandom& source, const engine::Vector3& center, float maxDistance);

    // The skill controller beside this component.
    SkillController* Skills() const;

private:
    void DeclareHandlers();
    // The enemy hero an attack order by id may name: a fighter with Stats in this hero's match
    // and of another team; else none, with a warning for a fighter that is not one.
    engine::GameObject* OrderTarget(engine::GameObject* candidate, std::uint32_t enemyId) const;
    void OrderAttack(engine::GameObject& enemy, std::uint32_t enemyId);

    void IdleRule();
    void RunningRule();
    void AttackRule();
    void EnterChangePosition();
    void ChangePositionRule();
    void EnterBusy();
    void ExitBusy();
    engine::Routine ReviveSequence();

    void Taps();
    void TapOn(engine::GameObject& hit, const engine::Vector3& point);
    void TapOnHero(engine::GameObject& hero);

    void SetColliderEnabled(bool enabled);
    void SetDestination(const engine::Vector3& position);
    bool Server() const;
    bool IsBotHero() const;
};
