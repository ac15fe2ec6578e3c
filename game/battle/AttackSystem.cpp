/*
 * Runs a hero's basic attack and a healer's automatic heal on the server, as one timed sequence.
 * Attack, Heal and HealEnemyIa all go through Begin, which sets the cadence, stops the agent and
 * starts the wind-up; Update then counts both down and Step moves the sequence from Launch,
 * through Volley for ranged attacks, to Recover. CanAttack is lowered when the blow or heal takes
 * effect and raised again at Recover, so every way out of a sequence has to restore it and call
 * Release. AttackAttacker stands apart and turns the hero on whoever hit it.
 */
#include "game/battle/AttackSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/PrimitiveColliders.h"
#include "game/battle/Damage.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerMovement.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/ServerOnly.h"
#include "game/battle/Stats.h"
#include "game/net/PlayerController.h"
#include "game/net/referee/GameManager.h"

void AttackSystem::Awake() {
    engine::GameObject& g = gameObject();
    if (!Player) Player = g.GetComponent<::Player>();
    Player::LinkSibling(*this, &Player::AttackSystem);
    agent_ = g.GetComponent<engine::NavMeshAgent>();
    movement_ = g.GetComponent<PlayerMovement>();
    identity_ = g.GetComponent<engine::NetworkIdentity>();
    // Looks at direct children only, and just when no zone was assigned; with several of that name
    // the last one is kept.
    if (!AttackLaunchZone)
        for (engine::GameObject* child : g.Children())
            if (child->Name() == "AttackLaunchZone") AttackLaunchZone = child;
    // The hero itself serves as the launch zone, so later code can use it without a null test.
    // SwingMelee checks for this case when it measures offsets.
    if (!AttackLaunchZone) AttackLaunchZone = &g;
}

bool AttackSystem::OnServer() const { return identity_ && identity_->IsServer(); }

::Stats* AttackSystem::Own() const { return Player ? Player->Stats.get() : nullptr; }

bool AttackSystem::Walking() const { return movement_ && movement_->Running; }

float AttackSystem::TargetDistance() const {
    if (battle::NoServer(identity_.get(), *this, "float AttackSystem::TargetDistance()")) return 0.f;
    const engine::GameObject* target = CurrentTarget.get();
    // No target reads as very far away, so that a range test fails; off the server the method
    // returns 0 instead.
    if (!target) return 10000.f;
    return engine::Distance(transform().Position(), target->transform().Position());
}

// --- cadence and the running sequence ---

void AttackSystem::Update() {
    // No cadence to count down and no sequence running: nothing to do, nothing else to read.
    if (AttackRate <= 0.f && sequence_ == Sequence::None) return;
    if (!OnServer()) return;
    const ::Stats* own = Own();
    const float dt = engine::Time::DeltaTime();
    // The cadence stands still while the hero is dead, but a running sequence is still stepped, so
    // that it ends and frees the agent.
    if (own && !own->IsDead && AttackRate > 0.f) AttackRate -= dt;
    // A sequence begun in this frame's fixed step waits at least until the next frame.
    if (sequence_ != Sequence::None && engine::Time::FrameCount() != beganFrame_) Step(dt);
}

void AttackSystem::FixedUpdate() {
    if (!OnServer()) return;
    // Its own countdown first: while it runs, nothing else need be read.
    if (AttackRate > 0.f) return;
    const ::Stats* own = Own();
    // Only living healers start anything here. Begin sets AttackRate again, so the following fixed
    // steps stop at the countdown until it has run out.
    if (!own || !own->IsHealer || own->IsDead) return;
    if (Walking() || !own->CanLaunchAttack()) return;
    if (own->IsEnemyIa) {
        if (MissingHealOnIaParty()) HealEnemyIa();
    } else if (MissingHealOnParty()) {
        Heal();
    }
}

void AttackSystem::Begin(Sequence sequence) {
    ::Stats* own = Own();
    // Played with the count before it advances below, so the swings cycle through 0, 1, 2 and back
    // to 0.
    if (Player && Player->HeroAnimations) Player->HeroAnimations->AttackAnimation(_attackCount);
    // The cadence counts from the start of the sequence, not its end: speed 1.5 with a bonus of
    // 0.3 allows the next one after 1.2 seconds.
    if (own) AttackRate = own->AttackSpeed - static_cast<float>(own->AttackSpeedPlus.Get());
    // A new sequence replaces the one still running.
    sequence_ = sequence;
    phase_ = Phase::Launch;
    shotsLeft_ = 0;
    // Held until Release; a sequence that ended without it would leave the hero rooted.
    if (agent_) agent_->SetStopped(true);
    FaceTargetWhenStanding();
    wait_ = Player ? Player->HeroSkills.LaunchTime : 0.f;
    // Update compares this with the current frame, so a sequence begun in a fixed step is not
    // charged for the frame it began in.
    beganFrame_ = engine::Time::FrameCount();
    _attackCount = _attackCount == 2 ? 0 : _attackCount + 1;
}

void AttackSystem::Step(float dt) {
    // Waits are added to what is left, so lateness carries over: at -0.02 a rest of 0.7 becomes
    // 0.68. The floor at the end of the loop puts the wait above 0 again, so one call takes one
    // step at most, however long the frame was.
    wait_ -= dt;
    while (sequence_ != Sequence::None && wait_ <= 0.f) {
        const ::HeroSkills& skills = Player->HeroSkills;
        const float rest = skills.AttackTime - skills.LaunchTime;
        switch (phase_) {
            case Phase::Launch:
                if (sequence_ == Sequence::Swing) {
                    // Strike chooses the next phase and its wait itself, or releases the hero.
                    Strike();
                } else {
                    HealAround();
                    phase_ = Phase::Recover;
                    wait_ += rest;
                }
                break;
            case Phase::Volley:
                // The gap is also waited after the last shot. With AttackTime 1.0, LaunchTime 0.3
                // and three shots 0.2 apart, the sequence lasts 0.3 + 0.6 + 0.7 = 1.6 seconds,
                // plus rounding to frames.
                if (shotsLeft_ > 0) {
                    FireProjectile(skills);
                    wait_ += skills.TimeBetweenMultipleAttacks;
                } else {
                    phase_ = Phase::Recover;
                    wait_ += rest;
                }
                break;
            case Phase::Recover:
                // Returns the permission that Strike or HealAround took away; Release does not do
                // it.
                if (::Stats* own = Own()) own->CanAttack = true;
                Release();
                break;
        }
        // Every wait lasts at least until the next frame.
        if (sequence_ != Sequence::None) wait_ = std::max(wait_, 1e-6f);
    }
}

void AttackSystem::Release() {
    if (agent_) agent_->SetStopped(false);
    sequence_ = Sequence::None;
}

void AttackSystem::FaceTargetWhenStanding() {
    const engine::GameObject* target = CurrentTarget.get();
    if (!target || Walking()) return;
    engine::Vector3 to = target->transform().Position() - transform().Position();
    // The height is dropped so the hero turns about the vertical axis only and does not tilt
    // toward a target on a slope.
    to.y = 0.f;
    // Very close targets keep the present facing. This also keeps a zero vector out of normalize,
    // as when the target is straight above.
    if (glm::length(to) <= 0.5f) return;
    transform().SetRotation(engine::LookRotation(glm::normalize(to)));
}

// --- the basic attack ---

void AttackSystem::Attack() {
    if (battle::NoServer(identity_.get(), *this, "void AttackSystem::Attack()")) return;
    // Neither the cadence nor CanLaunchAttack is tested here. The caller minds the cadence, and
    // Strike tests the permission once the wind-up is over.
    Begin(Sequence::Swing);
}

void AttackSystem::Strike() {
    ::Stats* own = Own();
    // Asked at the moment of the blow because the hero's state can change during the wind-up. A
    // refused blow hands CanAttack back and skips Recover.
    if (!own || !own->CanLaunchAttack()) {
        if (own) own->CanAttack = true;
        Release();
        return;
    }
    own->Invisibility = false;
    own->CanAttack = false;
    const ::HeroSkills& skills = Player->HeroSkills;
    const float rest = skills.AttackTime - skills.LaunchTime;
    switch (skills.AttackType) {
        case HeroSkills::TypeOfAttack::Melee:
            SwingMelee(skills);
            phase_ = Phase::Recover;
            wait_ += rest;
            return;
        case HeroSkills::TypeOfAttack::Range:
            // A negative count becomes 0, and the volley then goes straight to Recover. The wait
            // is left alone, so the first shot leaves on the next frame.
            shotsLeft_ = std::max(skills.AttackNumber, 0);
            phase_ = Phase::Volley;
            return;
    }
    engine::Log::Error("AttackSystem: attack type " + std::to_string(static_cast<int>(skills.AttackType)) +
                       " is out of range");
    // The hero keeps its basic attack for the next try rather than locking it for good.
    own->CanAttack = true;
    Release();
}

void AttackSystem::SwingMelee(const ::HeroSkills& skills) {
    ::Stats* own = Own();
    engine::Transform& launch = AttackLaunchZone->transform();
    // The hit volume is made on the first swing and kept as a child of the launch zone; later
    // swings only move it back into place.
    if (engine::GameObject* volume = AttackAreaGameObject.get()) {
        volume->transform().SetPosition(launch.Position());
    } else {
        volume = engine::Templates::Instantiate(skills.Attack.str(), launch.Position(), launch.Rotation(),
                                                &launch.gameObject());
        ::Damage* damage = volume ? volume->GetComponent<::Damage>() : nullptr;
        if (!damage) {
            engine::Log::Error("AttackSystem: the hit volume \"" + skills.Attack.str() + "\" of " +
                               gameObject().Name() + " makes no hit");
            return;
        }
        AttackAreaGameObject = volume;
        AttackMelee = damage;
        // Needed just once, when the volume is made. Projectiles are new each time and get their
        // group per shot.
        damage->SetMatchGroup(identity_ ? identity_->Group() : engine::Guid{});
    }
    // The box is placed in the launch zone's space, so the zone's own forward offset has to be
    // taken off. When the zone is the hero itself, its local position relates to the hero's parent
    // and must not count.
    const float launchAhead = AttackLaunchZone.get() == &gameObject() ? 0.f : launch.LocalPosition().z;
    SizeMeleeVolume(*AttackAreaGameObject, launchAhead, own->AttackDistance);
    // Passed on every swing, so that changes to the hero's attack values since the last one take
    // effect.
    if (AttackMelee) AttackMelee->AttackSettings(own->AttackPhysic, own->AttackMagic, skills.AttackLifeTime, own);
}

// The volume reaches a target wherever the chase stops it, just inside the attack range, from
// the hero's front to a little past its reach; it stays off the floor and out of the hero's own
// body, so a swing's contacts are the enemies in front of it.
void AttackSystem::SizeMeleeVolume(engine::GameObject& volume, float launchAhead, float reach) {
    auto* box = volume.GetComponent<engine::BoxCollider>();
    if (!box) return;
    constexpr float kFront = 0.55f;  // past the hero's own body
    // With a reach of 2 and a zone 0.5 ahead, the length is 1.85 and the centre 0.975, so measured
    // from the hero the box spans 0.55 to 2.4. A reach below 1 is treated as 1, which keeps the
    // length at 0.85 or more.
    const float length = std::max(reach, 1.f) + 0.4f - kFront;
    const engine::Vector3 size(1.6f, 1.6f, length);
    const engine::Vector3 center(0.f, 0.f, kFront + length * 0.5f - launchAhead);
    // Written only on a change, since this runs on every swing and the reach seldom differs.
    if (box->Size() != size) box->SetSize(size);
    if (box->Center() != center) box->SetCenter(center);
}

void AttackSystem::FireProjectile(const ::HeroSkills& skills) {
    // Counted before anything can fail, so a volley whose shots cannot be made still comes to its
    // end.
    --shotsLeft_;
    ::Stats* own = Own();
    if (!own) return;
    const engine::Transform& launch = AttackLaunchZone->transform();
    engine::GameObject* shot = engine::Templates::Instantiate(skills.Attack.str(), launch.Position(), launch.Rotation());
    ::Damage* damage = shot ? shot->GetComponent<::Damage>() : nullptr;
    if (!damage) {
        // A shot that carries no Damage is removed at once rather than left in the scene.
        if (shot) engine::NetworkServer::Destroy(*shot);
        return;
    }
    damage->SetMatchGroup(identity_ ? identity_->Group() : engine::Guid{});
    // Group and attack values are set before Spawn, so the shot is complete when it is announced
    // to clients.
    damage->AttackSettings(own->AttackPhysic, own->AttackMagic, skills.AttackLifeTime, own);
    engine::NetworkServer::Spawn(*shot);
}

// --- automatic heal ---

template <bool kQuestion, class F>
bool AttackSystem::EachInHealSet(bool monsters, F&& f) const {
    const ::Stats* own = Own();
    if (!own) return false;
    const float range = own->AttackDistance;
    const engine::Vector3 here = transform().Position();
    // Returning true ends the search. Only living heroes of the same team count, and a distance
    // equal to the range is still inside in both branches.
    auto visit = [&](const ::Player* hero) {
        ::Stats* stats = hero ? hero->Stats.get() : nullptr;
        if (!stats || stats->IsDead || stats->HeroTeam != own->HeroTeam) return false;
        // A question without effects is asked before the distance: an unhurt ally is passed
        // over without its position being read.
        if constexpr (kQuestion) {
            if (!f(*stats)) return false;
            return !(engine::Distance(here, hero->transform().Position()) > range);
        } else {
            // An action has effects, so here the distance is settled before the function is
            // called.
            if (engine::Distance(here, hero->transform().Position()) > range) return false;
            return f(*stats);
        }
    };
    if (monsters) {
        // Monsters are found through the hero's own GameManager link, players' heroes through that
        // of the owning controller. With either link missing the set is empty and no heal starts.
        const EnemyCounter* referee = Player ? Player->GameManager.get() : nullptr;
        const auto* enemies = referee ? referee->Enemies() : nullptr;
        if (!enemies) return false;
        for (const engine::Ptr<::Player>& enemy : *enemies)
            if (visit(enemy.get())) return true;
        return false;
    }
    const ::PlayerController* owner = Player ? Player->PlayerController.get() : nullptr;
    const ::GameManager* referee = owner ? owner->GameManager.get() : nullptr;
    if (!referee) return false;
    // Covers the party of every player on the hero's team, not just the healer's own.
    for (const engine::Ptr<::PlayerController>& player : referee->Players) {
        if (!player || player->PlayerTeam != own->HeroTeam || !player->PlayerParty) continue;
        for (const engine::Ptr<::Player>& hero : player->PlayerParty->HeroesPlayerComponent)
            if (visit(hero.get())) return true;
    }
    return false;
}

bool AttackSystem::MissingHealOnParty() const {
    // Full life counts as unhurt, so one hero a single point short is enough to start a heal.
    return EachInHealSet<true>(false, [](const ::Stats& s) { return s.LifePoints < static_cast<int>(s.MaxLifePoints.Get()); });
}

bool AttackSystem::MissingHealOnIaParty() const {
    return EachInHealSet<true>(true, [](const ::Stats& s) { return s.LifePoints < static_cast<int>(s.MaxLifePoints.Get()); });
}

void AttackSystem::Heal() {
    if (battle::NoServer(identity_.get(), *this, "void AttackSystem::Heal()")) return;
    Begin(Sequence::PartyHeal);
}

void AttackSystem::HealEnemyIa() {
    if (battle::NoServer(identity_.get(), *this, "void AttackSystem::HealEnemyIa()")) return;
    Begin(Sequence::IaHeal);
}

void AttackSystem::HealAround() {
    ::Stats* own = Own();
    // Tested again after the wind-up; when refused, nobody is healed but the sequence still goes
    // on to Recover.
    if (own && own->CanLaunchAttack()) {
        own->CanAttack = false;
        EachInHealSet<false>(sequence_ == Sequence::IaHeal, [this](::Stats& s) {
            // The power is worked out per ally, so each gets a draw of its own. Returning false
            // keeps the walk going, and everyone in range is healed, hurt or not.
            s.SelfLaunchPartyHeal(CurrentDampingHealPower());
            return false;
        });
    }
    // Raised once per heal, not per ally, and also when the heal was refused.
    // CurrentDampingHealPower reads it to weaken later heals.
    ++HealCount;
}

float AttackSystem::CurrentDampingHealPower() {
    ::Stats* own = Own();
    if (!own) return 0.f;
    // From level 10 on, every second heal takes one more point off: after 7 heals the damping is
    // 3.
    if (own->HeroLevel >= 10) CurrentDampingCount = HealCount / 2;
    const float draw = own->Random ? own->Random->Range(3.f, 6.f) : 4.f;
    // The draw gives 3, 4 or 5, and the cap catches a draw of exactly 6. With a draw of 4.7, magic
    // attack 10 and damping 3, the heal is 4 + 10 - 3 = 11.
    const int base = std::min(5, static_cast<int>(std::floor(draw)));
    // Many heals would drive the power below 0, and a negative heal would take life without
    // the death rules: a heal never goes below nothing.
    return std::max(0.f, static_cast<float>(base + own->AttackMagic.Get() - CurrentDampingCount));
}

// --- the counter-attack ---

void AttackSystem::AttackAttacker(Stats* attacker) {
    if (!attacker) return;
    const ::Stats* own = Own();
    const ::Stats* target = CurrentTargetStats.get();
    // A dead target is given up only while the hero stands; one that is walking keeps it for now.
    bool change = !CurrentTarget || !target || (target->IsDead && !Walking());
    // Monsters may also leave a living target, for an attacker with more aggro or one more than 2
    // units nearer: with the target at 7, an attacker at 4 draws it away and one at 5.5 does not.
    // Since change is still false here, CurrentTarget and target are both known to be set.
    if (!change && own && own->IsEnemyIa) {
        const engine::Vector3 here = transform().Position();
        const float toTarget = engine::Distance(here, CurrentTarget->transform().Position());
        const float toAttacker = engine::Distance(here, attacker->transform().Position());
        change = attacker->AggroLevel > target->AggroLevel || toTarget > toAttacker + 2.f;
    }
    if (!change) return;
    // Object and stats are replaced together, because other code reads them as a pair.
    CurrentTarget = &attacker->gameObject();
    CurrentTargetStats = attacker;
    if (!DetectAndAttackPlayers) DetectAndAttackPlayers = gameObject().GetComponent<TargetFinder>();
    // The target finder is told as well, so that its choice agrees with the target set here.
    if (DetectAndAttackPlayers) DetectAndAttackPlayers->ForceToChangeTarget(attacker->gameObject());
}
