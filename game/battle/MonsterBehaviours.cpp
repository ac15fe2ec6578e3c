/*
 * Gives monsters their special traits, each a component that SetupIa links to its Player and
 * activates. AddMonsterBehaviour and AddBossController translate a catalogue value into a
 * component type and set it up as soon as it is added. From then on most traits work in their
 * update methods, reading the monster's Stats and acting through its state machine, movement,
 * cooldowns or casting rules. Target selection refills the shared candidates_ list from the
 * referee before drawing from it.
 */
#include "game/battle/MonsterBehaviours.h"

#include "engine/core/Time.h"
#include "engine/nav/Navigation.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/Physics.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/EnemyCounter.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/ManageAutomaticSkills.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerMovement.h"
#include "game/battle/SkillController.h"
#include "game/battle/Stats.h"

// --- the base ---

void BaseIaBehaviour::SetupIa() {
    // Until Player is linked, Own gives null, and the update methods return early on that.
    Player = gameObject().GetComponent<::Player>();
    Active = true;
}

Stats* BaseIaBehaviour::Own() const { return Player ? Player->Stats.get() : nullptr; }

PlayerMovement* BaseIaBehaviour::Movement() {
    // The lookup is repeated while it finds nothing, so a PlayerMovement added after this trait is
    // still picked up.
    if (!movement_) movement_ = gameObject().GetComponent<::PlayerMovement>();
    return movement_.get();
}

void OrderMonsterAttack(::Player& monster, engine::GameObject& target, bool checkControl) {
    const Stats* own = monster.Stats.get();
    // The control test is optional: callers that pass false can order an attack even while the
    // monster lacks control.
    if (!own || !monster.HeroStateMachine || (checkControl && !own->CanControl)) return;
    // A target without a network identity is still attacked, with 0 passed as its id.
    const auto* id = target.GetComponent<engine::NetworkIdentity>();
    monster.HeroStateMachine->AttackEnemy(target, id ? id->NetId() : 0u);
}

void BaseIaBehaviour::AttackPlayerHero(engine::GameObject* player) {
    if (player && Player) OrderMonsterAttack(*Player, *player, true);
}

engine::GameObject* BaseIaBehaviour::Draw() {
    // Own must not be null past this point; GetRandomTarget and GetHealer check it before they
    // call.
    if (candidates_.empty()) return nullptr;
    ::Player* pick = candidates_[static_cast<std::size_t>(Own()->Draws().Index(static_cast<int>(candidates_.size())))];
    return pick ? &pick->gameObject() : nullptr;
}

engine::GameObject* BaseIaBehaviour::GetRandomTarget() {
    Stats* own = Own();
    EnemyCounter* referee = Player ? Player->GameManager.get() : nullptr;
    // A summon gets no target from here, and neither does a monster without a referee.
    if (!own || own->IsASummonIa || !referee) return nullptr;
    referee->GetAllEnemies(own->HeroTeam, candidates_);
    return Draw();
}

engine::GameObject* BaseIaBehaviour::GetHealer() {
    Stats* own = Own();
    EnemyCounter* referee = Player ? Player->GameManager.get() : nullptr;
    if (!own || own->IsASummonIa || !referee) return nullptr;
    referee->GetHealerEnemies(own->HeroTeam, candidates_);
    // With no healer among the enemies the draw gives null, and the choice falls back to a random
    // enemy, which refills the list.
    if (engine::GameObject* healer = Draw()) return healer;
    return GetRandomTarget();
}

namespace {
// Takes a reference, so callers test Own first: a non-null result proves that Player is set.
bool HasTarget(const Player& p) { return p.AttackSystem && p.AttackSystem->CurrentTarget; }
}  // namespace

// --- patrol and healer preference ---

void SimpleIaEnemy::SetupIa() {
    BaseIaBehaviour::SetupIa();
    PatrolTime = 2.f;
}

void SimpleIaEnemy::Update() {
    Stats* own = Own();
    // The countdown stands still while there is a target, so after a fight the monster waits out
    // what was left of it before patrolling again.
    if (!Active || !own || HasTarget(*Player)) return;
    _patrolTime -= engine::Time::DeltaTime();
    if (_patrolTime > 0.f) return;
    // Reset before the mesh is asked, so a failed search waits a full period instead of retrying
    // on every frame.
    _patrolTime = PatrolTime;
    engine::NavMeshHit hit;
    // The wanted point lies up to 10 away and the mesh hit up to 10 from that, so a step can end
    // about 20 from the monster.
    const engine::Vector3 wanted = transform().Position() + own->Draws().InsideUnitSphere() * 10.f;
    if (!engine::Navigation::SamplePosition(wanted, hit, 10.f)) return;
    if (Player->HeroStateMachine) Player->HeroStateMachine->MoveToPosition(hit.Position);
}

void HealerPreference::SetupIa() {
    BaseIaBehaviour::SetupIa();
    // The two similar names differ in role: _changeTargetTime is the period of 7 s, and
    // ChangeTargetTime is the countdown refilled from it.
    _changeTargetTime = 7.f;
    ChangeTargetTime = _changeTargetTime;
}

void HealerPreference::Update() {
    // Time counts only while the monster has a target, so the first switch comes after 7 s of
    // having one.
    if (!Active || !Own() || !HasTarget(*Player)) return;
    ChangeTargetTime -= engine::Time::DeltaTime();
    if (ChangeTargetTime > 0.f) return;
    ChangeTargetTime = _changeTargetTime;
    // GetHealer may return null, which AttackPlayerHero ignores, leaving the current target as it
    // is.
    AttackPlayerHero(GetHealer());
}

// --- death explosions ---

void DeathExplosion::Update() {
    Stats* own = Own();
    if (!Active || !own || !own->IsDead) return;
    // Cleared before the coroutine starts, or every later update of the dead monster would start
    // another blast.
    Active = false;
    StartCoroutine(Explode());
}

engine::Routine DeathExplosion::Explode() {
    co_await engine::WaitForSeconds(kDelay);
    // Stats are fetched again after the wait because they may have gone in the meantime.
    Stats* own = Own();
    if (!own) co_return;
    const TargetFinder* finder = gameObject().GetComponent<TargetFinder>();
    // Without a TargetFinder the blast searches all layers, and without a network identity all
    // groups; the checks in the loop still limit who is hurt.
    const engine::LayerMask layers = finder ? finder->SearchLayers() : engine::kAllLayers;
    const auto* id = gameObject().GetComponent<engine::NetworkIdentity>();
    const engine::GroupFilter group = id ? engine::GroupFilter(id->Group()) : engine::GroupFilter::All();
    // Amounts from the monster's values at the blast, not at its death.
    const float physic = attackShare_ * static_cast<float>(own->AttackPhysic.Get());
    const float magic = attackShare_ * static_cast<float>(own->AttackMagic.Get());
    for (engine::Collider* c : engine::Physics::OverlapSphereList(transform().Position(), kRadius, layers, group)) {
        // The list was taken before any damage was dealt, so a collider may have been destroyed by
        // the time its turn comes.
        if (!c || !c->IsAlive()) continue;
        Stats* victim = c->gameObject().GetComponent<Stats>();
        // The victim's Player is needed for the match comparison on the next line.
        if (!victim || victim == own || !victim->Player) continue;
        if (victim->Player->MatchId.Get() != Player->MatchId.Get() || victim->HeroTeam == own->HeroTeam) continue;
        victim->Damage(physic, magic, own);
        AfterDamage(*victim, *own);
    }
}

// Assigned, not added: the 5 replaces whatever stop time the victim had left.
void StopMovementOnDeadBehaviour::AfterDamage(Stats& victim, Stats&) const { victim.CurrentMovementStopTime = 5.f; }

void PoisonOnExplodeBehavior::AfterDamage(Stats& victim, Stats& own) const {
    // Uses the full attack values, not the share used for the blast: 40 physical and 60 magic give
    // a total of 500.
    const float total = static_cast<float>(own.AttackPhysic.Get() + own.AttackMagic.Get()) * 5.f;
    victim.Poison(total, 10.f, &own);
}

// --- immunities ---

namespace {
bool Flag(const Stats& s, Stats::Immunity kind) {
    switch (kind) {
        case Stats::Immunity::Stun: return s.StunImmunity;
        case Stats::Immunity::Polymorph: return s.PolymorphImmunity;
        case Stats::Immunity::DontMovement: return s.DontMovementImmunity;
        case Stats::Immunity::Fear: return s.FearImmunity;
        // Any kind not listed above is read as damage immunity.
        default: return s.DamageImmunity;
    }
}
}  // namespace

void ImmunityKeeper::Update() {
    Stats* own = Own();
    if (!Active || !own || own->IsDead) return;
    const auto kind = static_cast<Stats::Immunity>(kind_);
    if (!held_) {
        // The trait takes its lasting hold once, on the first update with living Stats.
        held_ = true;
        own->HoldImmunity(kind);
    } else if (!Flag(*own, kind)) {
        // Something wrote the flag off directly: the trait's hold sets it again.
        own->HoldImmunity(kind);
        // Giving the extra hold back at once keeps repeated repairs from piling up holds, while
        // the one taken first remains.
        own->ReleaseImmunity(kind);
    }
}

ImmuneToStun::ImmuneToStun() : ImmunityKeeper(static_cast<int>(Stats::Immunity::Stun)) {}
ImmuneToPolymorph::ImmuneToPolymorph() : ImmunityKeeper(static_cast<int>(Stats::Immunity::Polymorph)) {}
ImmuneToFear::ImmuneToFear() : ImmunityKeeper(static_cast<int>(Stats::Immunity::Fear)) {}
ImmuneToMovementChanges::ImmuneToMovementChanges()
    : ImmunityKeeper(static_cast<int>(Stats::Immunity::DontMovement)) {}

// --- movement ---

void FollowTargetOnMovementSkills::FixedUpdate() {
    Stats* own = Own();
    ::PlayerMovement* movement = Movement();
    if (!Active || !own || own->IsDead || !Player->HeroStateMachine || !movement) return;
    if (Player->HeroStateMachine->CurrentState != HeroStateMachine::States::OnMovementSkill) return;
    engine::GameObject* target = Player->AttackSystem ? Player->AttackSystem->CurrentTarget.get() : nullptr;
    // The destination is sent again on each physics step of the movement skill, so a target that
    // moves is followed.
    if (target) movement->MoveToPosition(target->transform().Position());
}

void HealLessLifeAlly::Update() {
    Stats* own = Own();
    ::PlayerMovement* movement = Movement();
    if (!Active || !own || own->IsDead || !movement) return;
    _timeToCheck -= engine::Time::DeltaTime();
    if (_timeToCheck > 0.f) return;
    _timeToCheck = 3.f;
    // The result is not null here, since the search starts from Player and Own has proved that it
    // is set. When no ally qualifies, the monster is sent to its own position.
    movement->MoveToPosition(AllyWithLessLife()->transform().Position());
}

Player* HealLessLifeAlly::AllyWithLessLife() const {
    ::Player* best = Player.get();
    const Stats* own = Own();
    EnemyCounter* referee = Player->GameManager.get();
    const std::vector<engine::Ptr<::Player>>* monsters = referee ? referee->Enemies() : nullptr;
    if (!own || !monsters) return best;
    float bestLife = own->GetCurrentLifePercent();
    const engine::Vector3 here = transform().Position();
    for (const engine::Ptr<::Player>& m : *monsters) {
        const Stats* s = m ? m->Stats.get() : nullptr;
        if (!s || m.get() == Player.get() || s->IsDead || s->HeroTeam != own->HeroTeam) continue;
        // Allies already within attack distance are passed over: with a distance of 5, one
        // standing 3 away is ignored even at 10 percent life, while one 8 away is considered.
        if (engine::Distance(here, m->transform().Position()) < own->AttackDistance) continue;
        // Equal life replaces the earlier choice, so the last of several equals wins, and an ally
        // at the monster's own percentage is preferred to staying put.
        if (s->GetCurrentLifePercent() > bestLife) continue;
        best = m.get();
        bestLife = s->GetCurrentLifePercent();
    }
    return best;
}

void ResetCoolDownAtStart::SetupIa() {
    BaseIaBehaviour::SetupIa();
    ::SkillController* skills = Player ? Player->SkillController.get() : nullptr;
    if (!skills) return;
    // Only running cooldowns change, and all of them to 3: a 12 is shortened, a 1 is lengthened,
    // and a skill that is ready stays ready.
    for (float& coolDown : skills->HeroSkills.SkillCoolDowns)
        if (coolDown > 0.f) coolDown = 3.f;
}

void HermitControlBehaviour::Update() {
    Stats* own = Own();
    if (!Active || !own || own->IsDead || !Player->ManageAutomaticSkills) return;
    std::vector<AutomaticSkills>& rules = Player->ManageAutomaticSkills->AutomaticSkillsToLaunch;
    // The rule is read by index, so a monster with too few rules is left alone.
    if (rules.size() <= kLockedRule) return;
    // Worked out anew on each update, so the rule opens at exactly 50 percent or below and locks
    // again if healing lifts life above that. Automatic casting skips a locked rule.
    rules[kLockedRule].Locked = own->GetCurrentLifePercent() > 50.f;
}

// --- adding them ---

namespace {
template <class B>
bool Add(engine::GameObject& object) {
    // SetupIa must follow the adding, as it links Player and switches the trait on; overrides call
    // the base version first.
    object.AddComponent<B>().SetupIa();
    return true;
}
}  // namespace

bool AddMonsterBehaviour(engine::GameObject& object, Hero::IaControllerType kind) {
    using K = Hero::IaControllerType;
    switch (kind) {
        // None counts as success with nothing added; false is left for a value that no case
        // handles.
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
        // As with the ordinary traits, having no special controller is a success, and only an
        // unhandled value gives false.
        case Hero::BossEspecialController::None: return true;
        case Hero::BossEspecialController::HermitKing: return Add<HermitControlBehaviour>(object);
    }
    return false;
}
