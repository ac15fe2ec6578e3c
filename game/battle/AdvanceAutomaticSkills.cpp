/*
 * Casts a hero's equipped skills by rule, in a pass that FixedUpdate starts on a timer. A set-up
 * copies the hero's rules into this component and switches them on; until one has run, Active
 * stays false and no pass starts. ManageSkills tests each rule's target, distance and life limits,
 * then hands the skill to one of the two launch methods. These check the hero's state again and
 * part ways on Bot: a player's cast is sent as a request, while a bot's is cast on the server
 * directly, with an aim offset for some skills.
 */
#include "game/battle/AdvanceAutomaticSkills.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerMovement.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/SkillController.h"
#include "game/battle/Stats.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/tables/Hero.h"
#include "game/net/BotTeamController.h"
#include "game/net/PlayerController.h"

namespace {

constexpr float kBetweenChecks = 1.f;
using TT = AutomaticSkills::TargetType;

// These launch types are cast at a point and go through LaunchSkillOnSelectedPosition; the rest go
// through LaunchSkill.
bool Positional(Skill::SkillLaunchType type) {
    using T = Skill::SkillLaunchType;
    return type == T::AreaAttack || type == T::ChargeTypeSkill || type == T::LoadSkillType ||
           type == T::TrowAndExplodeSkill;
}

// Gives null when any link is missing or the target is dead. A non-null result therefore also
// proves that the player has an AttackSystem, which AdoptPartyTarget relies on.
const Stats* LivingTarget(const Player& p) {
    const AttackSystem* a = p.AttackSystem.get();
    if (!a || !a->CurrentTarget || !a->CurrentTargetStats || a->CurrentTargetStats->IsDead) return nullptr;
    return a->CurrentTargetStats.get();
}

// The lower bound counts and the upper does not: with 2 to 10, a distance of 2 passes and 10
// fails, so adjoining ranges never both match.
bool Within(const AutomaticSkills& rule, float d) { return rule.MinDistance <= d && d < rule.MaxDistance; }

// A rule without the life check passes even for a null player. With the check on, the limit itself
// counts: for LifeLessThan 50, a percentage of 50 passes.
bool LifeAllows(const AutomaticSkills& rule, const Player* p) {
    return !rule.CheckForLife || (p && p->Stats && p->Stats->GetCurrentLifePercent() <= static_cast<float>(rule.LifeLessThan));
}

}  // namespace

void AdvanceAutomaticSkills::Awake() {
    Player::LinkSibling(*this, &Player::AdvanceAutomaticSkills);
    // Inside this class the member Player hides the class name, hence ::Player for the type.
    if (!Player) Player = gameObject().GetComponent<::Player>();
    movement_ = gameObject().GetComponent<::PlayerMovement>();
}

void AdvanceAutomaticSkills::Start() { _timeBetweenChecks = 10.f; }

void AdvanceAutomaticSkills::FixedUpdate() {
    if (!Active) return;
    // The countdown runs only while Active, so time spent inactive does not shorten the wait.
    _timeBetweenChecks -= engine::Time::FixedDeltaTime();
    if (_timeBetweenChecks > 0.f) return;
    // Set rather than added to, so the overshoot is dropped: a timer at -0.01 restarts at 1, not
    // 0.99.
    _timeBetweenChecks = kBetweenChecks;
    ManageSkills();
}

// --- set-ups ---

void AdvanceAutomaticSkills::ChooseRules(const HeroUnlocked& heroUnlocked) {
    // Cleared before the early return, so an unknown hero is left with no rules instead of those
    // of the previous set-up.
    AutomaticSkills.clear();
    const HeroDB* heroes = Player ? Player->HeroDb : nullptr;
    if (!heroes || heroUnlocked.Index >= heroes->Heroes.size()) return;
    const Hero& hero = heroes->Heroes[heroUnlocked.Index];
    const std::size_t skills = hero.HeroSkills.Skills.size();
    for (const ::AutomaticSkills& rule : hero.AutomaticSkills) {
        // An equipped index past the hero's skills has no skill to cast: it is passed over.
        if (rule.CanNotBeAutomatic || rule.SkillIndex >= skills) continue;
        // The rules keep the order of the hero's table, not that of the equipped list, and
        // ManageSkills tries them in that order. An index equipped twice adds its rule twice.
        for (std::uint16_t equipped : heroUnlocked.EquippedSkillsIndex)
            if (equipped == rule.SkillIndex) AutomaticSkills.push_back(rule);
    }
}

void AdvanceAutomaticSkills::SetupAutomaticSkills(const HeroUnlocked& heroUnlocked) {
    Active = true;
    Bot = false;
    // Bot must be false and the list filled before the switches are read: SetActiveAutomaticSkills
    // returns at once for a bot and writes into the entries of this list.
    ChooseRules(heroUnlocked);
    SetActiveAutomaticSkills();
}

void AdvanceAutomaticSkills::SetupAutomaticSkillsForIa(const HeroUnlocked& heroUnlocked) {
    Active = true;
    Bot = true;
    ChooseRules(heroUnlocked);
    NotActivateOnSelected = false;
    // The list holds copies, so switching them on does not touch the hero table.
    for (::AutomaticSkills& rule : AutomaticSkills) rule.Active = true;
}

void AdvanceAutomaticSkills::SetActiveAutomaticSkills() {
    if (Bot) return;
    const ::AutomaticHeroConfigData* settings = DataStore::AutomaticHeroConfigData.get();
    // Without saved settings both holds are off, but so is every rule, and nothing is cast.
    NotActivateOnSelected = settings && settings->NotActivateOnSelected;
    NotActivateOnMovement = settings && settings->NotActivateOnMovement;
    const int hero = Player ? static_cast<int>(Player->HeroIndex.Get()) : 0;
    for (::AutomaticSkills& rule : AutomaticSkills)
        rule.Active = settings && settings->IsAutomaticSkillActive(hero, rule.SkillIndex);
}

void AdvanceAutomaticSkills::SetActiveAutomaticSkillsOfParty(const ::PlayerParty& party) {
    for (const engine::Ptr<::Player>& hero : party.HeroesPlayerComponent)
        if (hero && hero->AdvanceAutomaticSkills) hero->AdvanceAutomaticSkills->SetActiveAutomaticSkills();
}

// --- the pass ---

void AdvanceAutomaticSkills::AdoptPartyTarget() {
    const ::PlayerParty* party = Player->PlayerParty.get();
    AttackSystem* own = Player->AttackSystem.get();
    if (!party || !own) return;
    // Takes the first living target in party order. Object and stats are copied together so that
    // they describe the same target; when no hero has one, the own target stays as it is.
    for (const engine::Ptr<::Player>& hero : party->HeroesPlayerComponent) {
        if (!hero || !LivingTarget(*hero)) continue;
        own->CurrentTarget = hero->AttackSystem->CurrentTarget;
        own->CurrentTargetStats = hero->AttackSystem->CurrentTargetStats;
        return;
    }
}

void AdvanceAutomaticSkills::ManageSkills() {
    const ::Stats* own = Player ? Player->Stats.get() : nullptr;
    if (!own) return;
    // Refreshed first, because both the target adoption and the search for the weakest ally read
    // this list.
    if (Player->PlayerParty) Player->PlayerParty->FillHeroesPlayerComponent();
    for (const ::AutomaticSkills& rule : AutomaticSkills) {
        const bool running = Player->HeroAnimations && Player->HeroAnimations->RunningState;
        if (running && NotActivateOnMovement) continue;
        if (Player->Selected && NotActivateOnSelected) continue;
        if (!rule.Active || rule.CanNotBeAutomatic || rule.Locked || CoolingDown(rule.SkillIndex)) continue;
        const auto type = static_cast<std::int32_t>(rule.TargetSkillType);
        // A target type outside 0 to 6 ends the whole pass, later rules included.
        if (type < 0 || type > 6) return;
        const TT target = rule.TargetSkillType;
        // Self-targeted rules also ask for a living target below, so a healer borrows one from the
        // party for them too. This has to come before aimed is read.
        if ((target == TT::CurrentTarget || target == TT::SelfTarget) && own->IsHealer) AdoptPartyTarget();
        const ::Stats* aimed = LivingTarget(*Player);
        const std::uint16_t i = rule.SkillIndex;
        if (Positional(rule.SkillLaunchType)) {
            if (target == TT::CurrentTarget && aimed) {
                _distance = DistanceTo(aimed->transform());
                if (Within(rule, _distance)) LaunchSkillOnSelectedPosition(i, aimed->transform().Position());
            } else if (target == TT::SelfTarget && aimed) {
                // Cast at the hero's own feet. The living target serves only as a sign of a fight;
                // distance and life are not tested in this case.
                LaunchSkillOnSelectedPosition(i, transform().Position());
            } else if (target == TT::Allie) {
                const ::Player* ally = GetAllyWithLessLife();
                if (ally && Within(rule, DistanceTo(ally->transform())) && LifeAllows(rule, ally))
                    LaunchSkillOnSelectedPosition(i, ally->transform().Position());
            }
            // A point skill never falls through to the plain launch below, whether or not it was
            // cast.
            continue;
        }
        if (target == TT::CurrentTarget && aimed) {
            _distance = DistanceTo(aimed->transform());
            if (Within(rule, _distance)) LaunchSkill(i);
        } else if (target == TT::SelfTarget && aimed) {
            if (LifeAllows(rule, Player.get())) LaunchSkill(i);
        } else if (target == TT::Allie) {
            // No distance test for a plain ally skill. If no ally is found, the rule passes only
            // when it does not check life.
            if (LifeAllows(rule, GetAllyWithLessLife())) LaunchSkill(i);
        }
    }
}

bool AdvanceAutomaticSkills::CoolingDown(std::uint16_t skillIndex) const {
    const SkillController* skills = Player ? Player->SkillController.get() : nullptr;
    // Unknown counts as not ready: with no controller, or an index past the cooldown list, nothing
    // is cast.
    if (!skills) return true;
    const std::vector<float>& coolDowns = skills->HeroSkills.SkillCoolDowns;
    return skillIndex >= coolDowns.size() || coolDowns[skillIndex] > 0.f;
}

// ManageSkills does not stop after a cast, so this is asked afresh for each skill and sees any
// state that an earlier cast of the same pass has changed.
bool AdvanceAutomaticSkills::MayCast(std::uint16_t skillIndex) const {
    const ::Stats* own = Player ? Player->Stats.get() : nullptr;
    return own && own->CanControl && !own->Stunned && !own->IsDead && own->CanLaunchSkill() &&
           !CoolingDown(skillIndex);
}

bool AdvanceAutomaticSkills::BotHoldsBack(std::uint16_t skillIndex) const {
    // An index past the hero's skills is held back, which is what lets the bot's launch index the
    // list afterwards. Player must be set: the callers have already read its stats.
    if (skillIndex >= Player->HeroSkills.Skills.size()) return true;
    const Skill& skill = Player->HeroSkills.Skills[skillIndex];
    const AttackSystem* attack = Player->AttackSystem.get();
    const ::Stats* target = attack ? attack->CurrentTargetStats.get() : nullptr;
    // Saves the stun for later when the target is already stunned.
    if (CheckForStun && skill.Stun && attack && attack->CurrentTarget && target && target->Stunned) return true;
    return CheckForMovement && skill.StopMovement && movement_ && !movement_->Running;
}

void AdvanceAutomaticSkills::LaunchSkill(std::uint16_t skillIndex) {
    if (!MayCast(skillIndex)) return;
    if (!Bot) {
        Casts->SendLaunchSkill(*Player, skillIndex);
        return;
    }
    if (!BotHoldsBack(skillIndex)) Casts->LaunchSkillOnServer(*Player, skillIndex);
}

void AdvanceAutomaticSkills::LaunchSkillOnSelectedPosition(std::uint16_t skillIndex, const engine::Vector3& position) {
    if (!MayCast(skillIndex)) return;
    if (Bot) LaunchSkillOnSelectedPositionBot(skillIndex, position);
    else Casts->SendLaunchAtPoint(*Player, skillIndex, position);
}

void AdvanceAutomaticSkills::LaunchSkillOnSelectedPositionBot(std::uint16_t skillIndex,
                                                              const engine::Vector3& position) {
    ::Stats* own = Player ? Player->Stats.get() : nullptr;
    // The method can be called directly, so it tests the state itself. BotHoldsBack comes last
    // because it reads Player, which a non-null own has proved by then.
    if (!own || !own->CanControl || own->IsDead || !own->CanLaunchSkill() || CoolingDown(skillIndex) ||
        BotHoldsBack(skillIndex))
        return;
    if (own->Invisibility) own->Invisibility = false;
    const AttackSystem* attack = Player->AttackSystem.get();
    const engine::GameObject* target = attack ? attack->CurrentTarget.get() : nullptr;
    // One unit along the way the target is facing, or zero without a target, which leaves the aim
    // on the given point.
    const engine::Vector3 ahead = target ? target->transform().Forward() : engine::Vector3(0.f);
    // A point drawn evenly in the unit sphere.
    auto inSphere = [&] {
        FightRandom& dice = own->Draws();
        for (int tries = 0; tries < 16; ++tries) {
            // Draws from the enclosing cube and keeps points inside the sphere: (0.5, 0.5, 0.5)
            // has a squared length of 0.75 and is kept, (0.9, 0.9, 0) has 1.62 and is drawn again.
            // About half the draws pass, so sixteen misses in a row are very rare, and the centre
            // then stands in.
            const engine::Vector3 r{dice.Range(-1.f, 1.f), dice.Range(-1.f, 1.f), dice.Range(-1.f, 1.f)};
            if (r.x * r.x + r.y * r.y + r.z * r.z <= 1.f) return r;
        }
        return engine::Vector3(0.f);
    };
    engine::Vector3 offset{0.f};
    using T = Skill::SkillLaunchType;
    const T type = Player->HeroSkills.Skills[skillIndex].LaunchType;
    if (type == T::ChargeTypeSkill) {
        // A charge leads the target at every difficulty, with no scatter.
        offset = ahead;
    } else if (type == T::AreaAttack) {
        const ::PlayerController* owner = Player->PlayerController.get();
        const BotTeamController* bot = owner ? owner->BotTeamController.get() : nullptr;
        using D = IaDifficultLevel;
        // Without a controller the bot counts as Easy, and Easy aims exactly at the point. Normal
        // misses by up to 2 units in any direction; Hard and Master scatter by up to 1 around a
        // spot 1 ahead of the target.
        const D level = bot ? bot->DifficultLevel : D::Easy;
        if (level == D::Normal) offset = 2.f * inSphere();
        else if (level == D::Hard || level == D::Master) offset = ahead + inSphere();
    }
    _offSet = offset;
    Casts->LaunchAtPoint(*Player, skillIndex, position + offset);
}

::Player* AdvanceAutomaticSkills::GetAllyWithLessLife() const {
    ::Player* best = Player.get();
    // Without its own stats there is no team to match, so null is returned. Otherwise the hero
    // itself is the starting candidate, and it is the answer when there is no party.
    if (!best || !best->Stats) return nullptr;
    const ::PlayerParty* party = best->PlayerParty.get();
    if (!party) return best;
    const std::uint16_t team = best->Stats->HeroTeam;
    float lowest = best->Stats->GetCurrentLifePercent();
    for (const engine::Ptr<::Player>& hero : party->HeroesPlayerComponent) {
        ::Player* p = hero.get();
        if (!p || !p->Stats || p->Stats->IsDead || p->Stats->HeroTeam != team) continue;
        const float life = p->Stats->GetCurrentLifePercent();
        // Equal life replaces the candidate: with the hero at 60 and two allies at 40, the second
        // of the two is returned.
        if (life <= lowest) {
            lowest = life;
            best = p;
        }
    }
    return best;
}

float AdvanceAutomaticSkills::DistanceTo(const engine::Transform& targetPosition) const {
    // Straight-line distance, height included.
    return engine::Distance(transform().Position(), targetPosition.Position());
}
