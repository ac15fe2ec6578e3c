/*
 * Creates a fighter on the caster's side and ties its life to the caster and to this object.
 * SpawnEnemy picks a point nearby, spawns the fighter in the caster's match, sets it up and turns
 * Active on. Update then watches both fighters and, for casters that are not IsEnemyIa, passes the
 * caster's target on to the summon. Whichever way the object ends, DestroyAttack kills a summon
 * that still lives.
 */
#include "game/battle/skills/SummonSkill.h"

#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkIdentity.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/MeshPoints.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"
#include "game/data/tables/GameData.h"
#include "game/net/MatchExtensions.h"

namespace {

bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Orders the summon to attack the fighter of that network id: the state machine's server order,
// which finds it by id. An id naming no living enemy of the summon's match is left alone here,
// so that a caster aiming at an ally (a healer) does not ask for a refusal every frame.
void OrderAttackById(Player& summon, std::uint32_t netId) {
    engine::NetworkIdentity* own = summon.Identity();
    engine::ServerWorld* server = own ? own->Server() : nullptr;
    engine::NetworkIdentity* found = server ? server->Find(netId) : nullptr;
    const Stats* enemy = found ? found->gameObject().GetComponent<Stats>() : nullptr;
    const Stats* self = summon.Stats.get();
    if (!enemy || !self || enemy->IsDead || enemy->HeroTeam.Get() == self->HeroTeam.Get()) return;
    // The id is looked up in the server's whole world, so the match is compared separately.
    if (found->Group() != own->Group()) return;
    if (HeroStateMachine* machine = summon.HeroStateMachine.get()) machine->CheckAttackEnemy(netId);
}

}  // namespace

// Prefers the caster's own random source; without one it draws from the source kept for the
// caster's match code.
engine::Vector3 SummonSkill::InsideUnitSphere() {
    Stats* caster = CasterStats.get();
    std::shared_ptr<FightRandom> source = caster ? caster->Random : nullptr;
    if (!source) {
        const Player* p = caster ? caster->Player.get() : nullptr;
        source = FightRandom::ForMatch(p ? p->MatchId.Get().str() : std::string());
    }
    return battle::InsideUnitSphere(*source);
}

// Two distances add up: with maxDistance 3 the random offset reaches up to 3 units and the mesh
// search another 3, so the point can lie up to 6 from the centre. The search's result is not
// checked here; SpawnEnemy tests the point itself.
engine::Vector3 SummonSkill::GetRandomPoint(const engine::Vector3& center, float maxDistance) {
    engine::NavMeshHit hit;
    engine::Navigation::SamplePosition(center + InsideUnitSphere() * maxDistance, hit, maxDistance);
    return hit.Position;
}

void SummonSkill::SpawnEnemy() {
    Stats* caster = CasterStats.get();
    Player* casterPlayer = caster ? caster->Player.get() : nullptr;
    // Without a caster and its player nothing is summoned and Active stays off; the object then
    // waits for its life-time timer.
    if (!caster || !casterPlayer) return;
    engine::Vector3 point = GetRandomPoint(transform().Position(), 3.f);
    if (!Finite(point)) {
        engine::Log::Info("Infinity value detected");
        point = transform().Position();
    }
    engine::GameObject* object = engine::Templates::Instantiate(Enemy, point, transform().Rotation());
    Player* summon = object ? object->GetComponent<Player>() : nullptr;
    if (!summon || !summon->Stats) {
        engine::Log::Error("SummonSkill: the template \"" + Enemy + "\" makes no fighter");
        if (object) engine::Destroy(object);
        return;
    }
    // The group is set before the spawn, from the caster's match code.
    PutInMatch(*object, MatchExtensions::ToGuid(casterPlayer->MatchId.Get().str()));
    engine::NetworkServer::Spawn(*object);
    Summon = summon;
    if (!caster->IsEnemyIa)
        if (auto* agent = object->GetComponent<engine::NavMeshAgent>()) agent->SetObstacleAvoidance(false);
    summon->Stats->IsASummonIa = true;
    // A level 7 caster gets a level 7 summon; with FixedLevel the record's own level stays.
    if (!FixedLevel) EnemyProperties.Level = caster->HeroLevel;
    summon->HeroDb = EnemyDb ? EnemyDb : &GameData::Current().EnemiesDB();
    summon->InitializeEnemy(EnemyProperties, caster->HeroTeam, casterPlayer->MatchId, std::as_const(GameManagerPvE));
    if (auto* search = object->GetComponent<EnemySearch>()) {
        search->SetSearchRadius(100.f);
        search->SetSearchActive(true);
    }
    // Set last, so Update does not judge a summon that is half set up or was never made.
    Active = true;
}

void SummonSkill::Update() {
    if (!Active) return;
    Stats* caster = CasterStats.get();
    Player* summon = Summon.get();
    // The caster first: gone or dead, it takes its summon along.
    if (!caster || caster->IsDead) {
        Active = false;
        KillSummon();
        DestroyAttack();
        return;
    }
    const Stats* summonStats = summon ? summon->Stats.get() : nullptr;
    // The summon died or vanished on its own, so this object has nothing left to watch.
    if (!summonStats || summonStats->IsDead) {
        DestroyAttack();
        return;
    }
    if (!caster->IsEnemyIa) FollowCasterTarget(*caster, *summon);
}

void SummonSkill::FollowCasterTarget(Stats& caster, Player& summon) {
    const Player* casterPlayer = caster.Player.get();
    const AttackSystem* casterAttack = casterPlayer ? casterPlayer->AttackSystem.get() : nullptr;
    const Stats* target = casterAttack ? casterAttack->CurrentTargetStats.get() : nullptr;
    if (!target || target->IsDead) return;
    const AttackSystem* summonAttack = summon.AttackSystem.get();
    // An order goes out just when the targets differ, not on each frame.
    if (summonAttack && summonAttack->CurrentTargetStats == target) return;
    OrderAttackById(summon, target->NetId());
}

void SummonSkill::KillSummon() {
    Player* summon = Summon.get();
    Stats* stats = summon ? summon->Stats.get() : nullptr;
    // The check lets this run twice, as it does when Update kills the summon and DestroyAttack
    // follows.
    if (stats && !stats->IsDead) stats->Dead();
}

// The life-time timer arrives here too, so a summon lives no longer than the skill's LifeTime.
// Active goes off first, which keeps Update from acting on a summon being killed.
void SummonSkill::DestroyAttack() {
    Active = false;
    KillSummon();
    Remove();
}
