/*
 * Runs a monster's automatic casting: on the server a countdown in Update starts a pass over the
 * rules, and the pass checks caster, target, cooldown and distance before it casts directly or
 * chooses a point to cast at. Point casts go through PointCastAllowed, which tests the caster once
 * more. The casts leave through the AutomaticCasts interface, whose default implementation
 * forwards to the caster's SkillController. The enemies_ list is scratch space that the referee
 * must refill before a draw, because the pass removes entries from it.
 */
#include "game/battle/ManageAutomaticSkills.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkIdentity.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/EnemyCounter.h"
#include "game/battle/FightRandom.h"
#include "game/battle/Player.h"
#include "game/battle/SkillController.h"
#include "game/battle/Stats.h"

namespace {

// Seconds between two passes over the rules.
constexpr float kBetweenChecks = 2.f;

// Holds no state of its own, and a caster without a SkillController turns each of these calls into
// nothing.
class ControllerCasts final : public AutomaticCasts {
public:
    void LaunchSkillOnServer(Player& caster, std::uint16_t skillIndex) override {
        if (caster.SkillController) caster.SkillController->LaunchSkillOnServer(skillIndex);
    }
    void LaunchAtPoint(Player& caster, std::uint16_t skillIndex, const engine::Vector3& position) override {
        if (caster.SkillController) caster.SkillController->LaunchTheSkillOnSelectedPosition(skillIndex, position);
    }
    void LaunchAtPoints(Player& caster, std::uint16_t skillIndex, const engine::Vector3& position,
                        const engine::Vector3& position2) override {
        if (caster.SkillController)
            caster.SkillController->LaunchTheSkillOnSelectedPosition(skillIndex, position, position2);
    }
    void SendLaunchSkill(Player& caster, std::uint16_t skillIndex) override {
        if (caster.SkillController) caster.SkillController->LaunchSkill(skillIndex);
    }
    void SendLaunchAtPoint(Player& caster, std::uint16_t skillIndex, const engine::Vector3& position) override {
        if (caster.SkillController) caster.SkillController->CmdLaunchSkillOnSelectedPosition(skillIndex, position);
    }
};

// Rules of these three launch types need a point, so the pass selects a target for them; other
// types skip that selection.
bool Positional(Skill::SkillLaunchType type) {
    using T = Skill::SkillLaunchType;
    return type == T::ChargeTypeSkill || type == T::LoadSkillType || type == T::TrowAndExplodeSkill;
}

// A fighter without Stats counts as not alive, so callers may read Stats once this returns true.
bool Alive(const Player* p) { return p && p->Stats && !p->Stats->IsDead; }

}  // namespace

AutomaticCasts& AutomaticCasts::Controller() {
    // Built on first use and shared by the whole process, so the raw Casts pointer that components
    // hold by default stays valid while they live.
    static ControllerCasts casts;
    return casts;
}

void ManageAutomaticSkills::Awake() {
    Player::LinkSibling(*this, &Player::ManageAutomaticSkills);
    if (!Player) Player = gameObject().GetComponent<::Player>();
}

void ManageAutomaticSkills::Update() {
    const auto* identity = gameObject().GetComponent<engine::NetworkIdentity>();
    if (!identity || !identity->IsServer()) return;
    // The countdown keeps running while AutomaticLaunch is false, so switching it on after a long
    // pause gives a pass on the next update. It starts at 0, which makes the first server update
    // try the rules at once.
    _timeBetweenChecks -= engine::Time::DeltaTime();
    if (_timeBetweenChecks > 0.f || !AutomaticLaunch) return;
    _timeBetweenChecks = kBetweenChecks;
    TryToLaunchSkill();
}

// A missing controller or an index beyond the cooldown table counts as cooling down, so a rule
// that names a skill the hero lacks is skipped instead of reading out of range.
bool ManageAutomaticSkills::CoolingDown(std::uint16_t skillIndex) const {
    const SkillController* skills = Player ? Player->SkillController.get() : nullptr;
    if (!skills) return true;
    const std::vector<float>& coolDowns = skills->HeroSkills.SkillCoolDowns;
    return skillIndex >= coolDowns.size() || coolDowns[skillIndex] > 0.f;
}

::Player* ManageAutomaticSkills::Draw() {
    if (enemies_.empty()) return nullptr;
    const float n = static_cast<float>(enemies_.size());
    // The roll is cut to a whole index: with 3 enemies, 2.7 picks index 2. The clamp below keeps a
    // roll of exactly 3.0 inside the list. Player and Stats must exist here, which
    // TryToLaunchSkill has already checked.
    auto i = static_cast<std::size_t>(Player->Stats->Draws().Range(0.f, n));
    return enemies_[std::min(i, enemies_.size() - 1)];
}

void ManageAutomaticSkills::TryToLaunchSkill() {
    ::Stats* own = Player ? Player->Stats.get() : nullptr;
    ::AttackSystem* attack = Player ? Player->AttackSystem.get() : nullptr;
    if (!own || !attack || !own->CanLaunchSkill() || AutomaticSkillsToLaunch.empty()) return;
    // Without a living current target no rule is tried, not even one aimed at the monster itself
    // or an ally.
    if (!attack->CurrentTarget || !attack->CurrentTargetStats || attack->CurrentTargetStats->IsDead) return;
    EnemyCounter* referee = Player->GameManager.get();
    using TT = AutomaticSkills::TargetType;
    for (const AutomaticSkills& rule : AutomaticSkillsToLaunch) {
        if (rule.Locked || CoolingDown(rule.SkillIndex)) continue;
        const float d = attack->TargetDistance();
        // Both bounds are exclusive: with a window of 2 to 8, distances of exactly 2 or 8 fail. A
        // distance that is not a number fails as well.
        if (!(rule.MinDistance < d && d < rule.MaxDistance)) continue;
        if (Positional(rule.SkillLaunchType)) {
            const std::uint16_t i = rule.SkillIndex;
            switch (rule.TargetSkillType) {
                case TT::CurrentTarget:
                    LaunchSkillOnSelectedPosition(i, attack->CurrentTarget->transform().Position());
                    return;
                case TT::RandomTarget:
                case TT::HealerTarget:
                case TT::RandomTargetNoCurrent: {
                    // A missing referee ends the whole pass, not just this rule.
                    if (!referee) return;
                    if (rule.TargetSkillType == TT::HealerTarget) referee->GetHealerEnemies(own->HeroTeam, enemies_);
                    else referee->GetAllEnemies(own->HeroTeam, enemies_);
                    // The current target is removed only when somebody else remains, so a lone
                    // enemy can still be drawn.
                    if (rule.TargetSkillType == TT::RandomTargetNoCurrent && enemies_.size() > 1)
                        std::erase(enemies_, attack->CurrentTargetStats->Player.get());
                    if (::Player* target = Draw()) LaunchSkillOnSelectedPosition(i, target->transform().Position());
                    return;
                }
                case TT::SelfTarget: LaunchSkillOnSelectedPosition(i, transform().Position()); return;
                case TT::RandomTargetNoCurrentMultiple: {
                    if (!referee) return;
                    referee->GetAllEnemies(own->HeroTeam, enemies_);
                    // With three enemies the current target goes and the other two give both
                    // points; with two, only one is left and the single-point cast is used.
                    if (enemies_.size() > 1) std::erase(enemies_, attack->CurrentTargetStats->Player.get());
                    ::Player* first = Draw();
                    if (!first) return;
                    // Taking the first pick out before the second draw keeps the two points from
                    // belonging to the same enemy.
                    std::erase(enemies_, first);
                    if (::Player* second = Draw())
                        LaunchSkillOnSelectedPosition(i, first->transform().Position(), second->transform().Position());
                    else
                        LaunchSkillOnSelectedPosition(i, first->transform().Position());
                    break;
                }
                case TT::Allie: {
                    ::Player* ally = GetAllyWithLessLife();
                    // The limit is inclusive: with LifeLessThan at 40, an ally at exactly 40
                    // percent qualifies. The ally may be the monster itself.
                    if (ally && ally->Stats->GetCurrentLifePercent() <= static_cast<float>(rule.LifeLessThan))
                        LaunchSkillOnSelectedPosition(i, ally->transform().Position());
                    break;
                }
                default: return;
            }
        }
        Casts->LaunchSkillOnServer(*Player, rule.SkillIndex);
    }
}

bool ManageAutomaticSkills::PointCastAllowed(std::uint16_t skillIndex) const {
    const ::Stats* own = Player ? Player->Stats.get() : nullptr;
    // CanControl is tested here and not in TryToLaunchSkill, so a monster that has lost control is
    // stopped at this point.
    return own && own->CanControl && !own->IsDead && own->CanLaunchSkill() && !CoolingDown(skillIndex);
}

void ManageAutomaticSkills::LaunchSkillOnSelectedPosition(std::uint16_t skillIndex, const engine::Vector3& position) {
    if (!PointCastAllowed(skillIndex)) return;
    // Casting at a point ends the caster's invisibility, but only after the cast has been allowed.
    if (Player->Stats->Invisibility) Player->Stats->Invisibility = false;
    Casts->LaunchAtPoint(*Player, skillIndex, position);
}

void ManageAutomaticSkills::LaunchSkillOnSelectedPosition(std::uint16_t skillIndex, const engine::Vector3& position,
                                                          const engine::Vector3& position2) {
    if (!PointCastAllowed(skillIndex)) return;
    if (Player->Stats->Invisibility) Player->Stats->Invisibility = false;
    Casts->LaunchAtPoints(*Player, skillIndex, position, position2);
}

::Player* ManageAutomaticSkills::GetAllyWithLessLife() const {
    ::Player* best = Player.get();
    if (!best || !best->Stats) return nullptr;
    const EnemyCounter* referee = best->GameManager.get();
    const auto* monsters = referee ? referee->Enemies() : nullptr;
    if (!monsters) return best;
    float lowest = best->Stats->GetCurrentLifePercent();
    for (const engine::Ptr<::Player>& m : *monsters) {
        ::Player* p = m.get();
        // Comparing with the team of best stays correct as best changes, since only members of
        // that same team can replace it.
        if (!Alive(p) || p->Stats->HeroTeam != best->Stats->HeroTeam) continue;
        const float life = p->Stats->GetCurrentLifePercent();
        if (life <= lowest) {
            lowest = life;
            best = p;
        }
    }
    return best;
}
