/*
 * Finds enemy fighters for a monster with sphere overlaps and passes the chosen one to
 * OrderMonsterAttack. Start saves the interval and launches Opening, which after its wait makes
 * the random pick or just sets Active; from then on FixedUpdate counts down and calls
 * DetectPlayer. The battle code can force a close search or a change of target in between. Enemy
 * is the one filter behind the periodic, random and forced searches, so a rule about who may be
 * attacked belongs there.
 */
#include "game/modes/DetectAndAttackPlayers.h"

#include <span>

#include "engine/core/Time.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/HeroTemplates.h"
#include "game/battle/MonsterBehaviours.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerMovement.h"
#include "game/battle/Stats.h"

void DetectAndAttackPlayers::Awake() {
    if (!Player) Player = gameObject().GetComponent<::Player>();
    movement_ = gameObject().GetComponent<::PlayerMovement>();
    // A buffer of the heroes a match may hold, so that the random pick does not grow it.
    enemies.reserve(16);
}

bool DetectAndAttackPlayers::OnServer() const {
    const auto* id = gameObject().GetComponent<engine::NetworkIdentity>();
    return id && id->IsServer();
}

Stats* DetectAndAttackPlayers::Own() const { return Player ? Player->Stats.get() : nullptr; }

void DetectAndAttackPlayers::Start() {
    if (!OnServer()) return;
    // FixedUpdate counts SearchTime itself down, so the configured interval is saved here; a
    // SearchTime written later changes only the running countdown.
    _searchTime = SearchTime;
    StartCoroutine(Opening());
}

engine::Routine DetectAndAttackPlayers::Opening() {
    co_await engine::WaitForSeconds(kOpeningWait);
    // Read after the wait, so the flag may still be set during those two seconds. Active then
    // stays as it is, and the periodic search waits until something else turns it on.
    if (AvoidDetectionByExternalBehaviour) co_return;
    const Stats* own = Own();
    if (own && own->IsEnemyIa) DetectRandomPlayer();
    else Active = true;
}

void DetectAndAttackPlayers::FixedUpdate() {
    if (!Active || !OnServer()) return;
    const Stats* own = Own();
    if (!own || own->IsHealer) return;
    SearchTime -= engine::Time::FixedDeltaTime();
    // The countdown runs on below zero while the monster is busy, so the look comes on the first
    // idle step: with an interval of 1 s and a target that dies after 5 s, SearchTime is near -4
    // and the search is immediate.
    if (SearchTime > 0.f) return;
    if ((movement_ && movement_->Running) || !own->CanLaunchAttack() ||
        !own->CanLaunchSkill())
        return;
    // A living target is kept; the test repeats at every step until it is gone.
    const AttackSystem* attack = Player->AttackSystem.get();
    if (attack && attack->CurrentTargetStats && !attack->CurrentTargetStats->IsDead) return;
    DetectPlayer();
    // Reset whether or not anyone was found, so an empty look costs a full interval.
    SearchTime = _searchTime;
}

int DetectAndAttackPlayers::Overlap(float radius) {
    const auto* id = gameObject().GetComponent<engine::NetworkIdentity>();
    const engine::GroupFilter group = id ? engine::GroupFilter(id->Group()) : engine::GroupFilter::All();
    return engine::Physics::OverlapSphere(transform().Position(), radius, std::span<engine::Collider*>(_overlapResults),
                                          RayCasterLayer, group);
}

Stats* DetectAndAttackPlayers::Enemy(engine::Collider* c, bool invisible) const {
    const Stats* own = Own();
    // A non-null own also proves that Player is set, which the match comparison below relies on.
    if (!c || !c->IsAlive() || !own) return nullptr;
    Stats* s = c->gameObject().GetComponent<Stats>();
    if (!s || s == own || !s->Player || s->IsDead || s->HeroTeam == own->HeroTeam) return nullptr;
    if (s->Player->MatchId.Get() != Player->MatchId.Get()) return nullptr;
    if (!invisible && s->Invisibility) return nullptr;
    return s;
}

void DetectAndAttackPlayers::DetectPlayer() {
    const int found = Overlap(SearchRadius);
    // The first collider that passes the filter is taken; distances are not compared.
    for (int i = 0; i < found; ++i) {
        if (Stats* s = Enemy(_overlapResults[static_cast<std::size_t>(i)], true)) {
            AttackPlayerHero(s->gameObject());
            return;
        }
    }
}

void DetectAndAttackPlayers::DetectRandomPlayer() {
    enemies.clear();
    const auto* id = gameObject().GetComponent<engine::NetworkIdentity>();
    const engine::GroupFilter group = id ? engine::GroupFilter(id->Group()) : engine::GroupFilter::All();
    for (engine::Collider* c :
         engine::Physics::OverlapSphereList(transform().Position(), SearchRadius, RayCasterLayer, group))
        if (Enemy(c, false)) enemies.push_back(c);
    if (Stats* own = Own(); own && !enemies.empty()) {
        engine::Collider* pick = enemies[static_cast<std::size_t>(own->Draws().Index(static_cast<int>(enemies.size())))];
        AttackPlayerHero(pick->gameObject());
    }
    // Set even when nobody was found: the periodic search takes over from here.
    Active = true;
}

void DetectAndAttackPlayers::AttackPlayerHero(engine::GameObject& player) {
    if (Player) OrderMonsterAttack(*Player, player, true);
}

// Ignores Active and SearchTime, so it also works while the periodic search is off or counting
// down, and it leaves the countdown unchanged.
void DetectAndAttackPlayers::ForceToDetectAndAttackPlayer() {
    const Stats* own = Own();
    if (!own || own->IsHealer) return;
    const int found = Overlap(kForcedRadius);
    for (int i = 0; i < found; ++i) {
        if (Stats* s = Enemy(_overlapResults[static_cast<std::size_t>(i)], false)) {
            ForceToChangeTarget(s->gameObject());
            return;
        }
    }
}

void DetectAndAttackPlayers::ForceToChangeTarget(engine::GameObject& player) {
    if (Player) OrderMonsterAttack(*Player, player, false);
}

void InstallMonsterSearch() {
    AddMonsterPart("DetectAndAttackPlayers", [](engine::GameObject& g) { g.AddComponent<DetectAndAttackPlayers>(); });
}
