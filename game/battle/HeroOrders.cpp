// Orders to a hero on the server: move and attack, by the owner's commands, bots, monsters,
// skills and summons. An attack order names only an enemy hero of the same match.

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkIdentity.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/Player.h"
#include "game/battle/ServerOnly.h"
#include "game/battle/Stats.h"

using S = HeroStateMachine::States;

namespace {

// One NaN or infinite coordinate is enough to reject the whole point.
bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Null both when no client world is running and when the object is not known to this client.
engine::GameObject* ClientHero(std::uint32_t netId) {
    engine::ClientWorld* client = engine::NetworkClient::World();
    engine::NetworkIdentity* id = client ? client->Find(netId) : nullptr;
    return id ? &id->gameObject() : nullptr;
}

}  // namespace

void HeroStateMachine::RegisterCalls(engine::CallTable<HeroStateMachine>& t) {
    t.Command("CmdMoveToPosition", &HeroStateMachine::CmdMoveToPosition);
    t.Command("CmdAttackEnemy", &HeroStateMachine::CmdAttackEnemy);
    t.Target("TargetAttackEnemy", &HeroStateMachine::TargetAttackEnemy);
}

// If SendCommand takes the call, this side is done; otherwise the order is carried out here. The
// check repeats one in MoveToPosition, which refuses silently, so that a bad point from a command
// is logged.
void HeroStateMachine::CmdMoveToPosition(engine::Vector3 position) {
    if (SendCommand(&HeroStateMachine::CmdMoveToPosition, position)) return;
    if (!Finite(position)) {
        engine::Log::Warning("HeroStateMachine: a move order to a point that is not finite was refused");
        return;
    }
    MoveToPosition(position);
}

void HeroStateMachine::CmdAttackEnemy(std::uint32_t enemyId) {
    if (SendCommand(&HeroStateMachine::CmdAttackEnemy, enemyId)) return;
    CheckAttackEnemy(enemyId);
}

void HeroStateMachine::MoveToPosition(const engine::Vector3& position) {
    const ::Stats* stats = Player ? Player->Stats.get() : nullptr;
    if (!stats || !stats->CanMoveToPosition() || !Finite(position)) return;
    // During a movement skill the state is left alone, but the destination is still replaced and
    // saved.
    if (Fsm.Current() != S::OnMovementSkill) ChangeState(S::Running);
    SetDestination(position);
    _savedDestination = position;
}

// Gives the candidate back if it may be attacked, otherwise null with a logged reason. The tests
// run in order and the first failure names the fault; missing stats or identity on either side
// count as another match. A hero ordered to attack itself is refused as its own team.
engine::GameObject* HeroStateMachine::OrderTarget(engine::GameObject* candidate, std::uint32_t enemyId) const {
    if (!candidate) return nullptr;
    const ::Stats* own = Player ? Player->Stats.get() : nullptr;
    const ::Stats* enemy = candidate->GetComponent<::Stats>();
    const engine::NetworkIdentity* ownId = Identity();
    const engine::NetworkIdentity* enemyIdentity = candidate->GetComponent<engine::NetworkIdentity>();
    const char* fault = nullptr;
    if (!enemy || !candidate->GetComponent<::Player>()) fault = "is not a hero";
    else if (!own || !ownId || !enemyIdentity || enemyIdentity->Group() != ownId->Group()) fault = "is in another match";
    else if (enemy->HeroTeam == own->HeroTeam) fault = "is of the hero's own team";
    if (!fault) return candidate;
    engine::Log::Warning("HeroStateMachine: an attack order on object " + std::to_string(enemyId) + " was refused: it " +
                         fault);
    return nullptr;
}

// In a movement skill the target is stored without switching to Attacking, and the hero is sent to
// where the enemy stands now; that point does not follow the enemy.
void HeroStateMachine::OrderAttack(engine::GameObject& enemy, std::uint32_t enemyId) {
    if (Fsm.Current() != S::OnMovementSkill) {
        AttackEnemy(enemy, enemyId);
        return;
    }
    if (::AttackSystem* attack = Player ? Player->AttackSystem.get() : nullptr) {
        attack->CurrentTarget = &enemy;
        attack->CurrentTargetStats = enemy.GetComponent<::Stats>();
    }
    MoveToPosition(enemy.transform().Position());
}

void HeroStateMachine::CheckAttackEnemy(std::uint32_t enemyId) {
    if (battle::NoServer(*this, "void HeroStateMachine::CheckAttackEnemy(uint)")) return;
    const engine::NetworkIdentity* own = Identity();
    engine::ServerWorld* server = own ? own->Server() : nullptr;
    engine::NetworkIdentity* found = server ? server->Find(enemyId) : nullptr;
    if (!found) return;  // no such object: the order has no effect
    if (engine::GameObject* enemy = OrderTarget(&found->gameObject(), enemyId)) OrderAttack(*enemy, enemyId);
}

// Skips the lookup by id, since the caller already holds the object, but passes through the same
// OrderTarget checks. Here the id serves the log and the owner's notice.
void HeroStateMachine::CheckAttackEnemyBot(engine::GameObject* selectedEnemy, std::uint32_t enemyId) {
    if (battle::NoServer(*this, "void HeroStateMachine::CheckAttackEnemyBot(GameObject, uint)")) return;
    if (engine::GameObject* enemy = OrderTarget(selectedEnemy, enemyId)) OrderAttack(*enemy, enemyId);
}

void HeroStateMachine::AttackEnemy(engine::GameObject& enemy, std::uint32_t enemyId) {
    ::AttackSystem* attack = Player ? Player->AttackSystem.get() : nullptr;
    ::Stats* stats = Player ? Player->Stats.get() : nullptr;
    if (attack) {
        // Target and stats are set as a pair, and before the state change, so that whatever the
        // change to Attacking runs already sees the new enemy.
        attack->CurrentTarget = &enemy;
        attack->CurrentTargetStats = enemy.GetComponent<::Stats>();
    }
    // Tells the owning player's client about the target; bots and heroes without a connection have
    // nobody to tell.
    if (engine::NetworkServer::Active() && !IsBotHero() && ConnectionToClient()) TargetAttackEnemy(enemyId);
    // A hero that cannot be controlled keeps the new target but stays in its present state.
    if (stats && stats->CanControl) ChangeState(S::Attacking);
}

// Copies the server's choice of target to the owner's client and leaves the state alone. An enemy
// this client does not know is ignored, which keeps the previous target.
void HeroStateMachine::TargetAttackEnemy(std::uint32_t enemyId) {
    if (SendTarget(&HeroStateMachine::TargetAttackEnemy, enemyId)) return;
    engine::GameObject* enemy = ClientHero(enemyId);
    if (!enemy || !enemy->GetComponent<::Player>()) return;
    if (::AttackSystem* attack = Player ? Player->AttackSystem.get() : nullptr) {
        attack->CurrentTarget = enemy;
        attack->CurrentTargetStats = enemy->GetComponent<::Stats>();
    }
}
