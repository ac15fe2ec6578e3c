#include "game/battle/skills/ForwardSkills.h"

#include "game/battle/Damage.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"
#include "game/battle/skills/AreaSkills.h"

void ContactSkill::Start() { LaunchForward(*this, SkillRigidBody.get(), LaunchForwardSkill, LaunchSpeed); }

void ContactSkill::OnTriggerEnter(engine::Collider& other) {
    if (!ServerProcess() || !HadCaster() || Spent() || Removed() || EndsForMissingCaster()) return;
    // Volumes on the layer hits ignore (a hero's selection volume) are no walls.
    if (other.Layer() == kHitsIgnoreLayer) return;
    if (!other.gameObject().CompareTag("Player")) {
        // Walls and obstacles end a launched projectile; other skill objects' volumes do not.
        if (LaunchForwardSkill && !other.IsTrigger()) DestroyAttack();
        return;
    }
    Stats* fighter = other.gameObject().GetComponent<Stats>();
    if (fighter && IsEnemy(*fighter)) Strike(*fighter);
}

void OneHitOnlyForwardSkill::Strike(Stats& enemy) {
    HitEnemy(enemy);
    if (DestroyOnlyByTime) return;
    _hit = true;
    DestroyAttack();
}

void SimpleOneHitForwardSkill::Awake() {
    ContactSkill::Awake();
    _otherStats.reserve(8);
}

void SimpleOneHitForwardSkill::Strike(Stats& enemy) {
    for (const engine::Ptr<Stats>& struck : _otherStats)
        if (struck.get() == &enemy) return;
    _otherStats.emplace_back(&enemy);
    HitEnemy(enemy);
}

void SimpleOneTargetSkill::Strike(Stats& enemy) {
    const Player* caster = CasterStats ? CasterStats->Player.get() : nullptr;
    const AttackSystem* attack = caster ? caster->AttackSystem.get() : nullptr;
    const Stats* target = attack ? attack->CurrentTargetStats.get() : nullptr;
    // One network id names one fighter on the server: the same object.
    if (target && !target->IsDead && target != &enemy) return;
    _hit = true;
    HitEnemy(enemy);
}
