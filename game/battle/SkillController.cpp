// The skill record and its tick, the two cast commands with their checks, the client's entry
// points, the client calls and the frame steps every launch sequence is built from.

#include "game/battle/SkillController.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/net/Network.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/HeroPresentation.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/ManageAutomaticSkills.h"
#include "game/battle/MeshPoints.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerMovement.h"
#include "game/battle/ServerOnly.h"
#include "game/battle/Stats.h"
#include "game/battle/UiHeroController.h"
#include "game/battle/skills/SkillObjects.h"
#include "game/data/records/DataStore.h"
#include "game/net/MatchExtensions.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/MatchDisplay.h"

namespace {

// How far an aimed point may lie beyond the skill's reach from the caster's server position:
// room for the latency of a moving caster.
constexpr float kAimSlack = 2.f;

// Height is tested too, although the reach check uses x and z alone, because the whole point goes
// on to the mesh search and the cast.
bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace


// Each method bound here opens with its Send call and returns if that reports true. The rest of
// its body is therefore what runs on the receiving side, and new calls need the same opening.
void SkillController::RegisterCalls(engine::CallTable<SkillController>& t) {
    t.Command("CmdLaunchSkill", &SkillController::CmdLaunchSkill);
    t.Command("CmdLaunchSkillOnSelectedPosition", &SkillController::CmdLaunchSkillOnSelectedPosition);
    t.Target("TargetLaunchSkill", &SkillController::TargetLaunchSkill);
    t.ClientRpc("RpcShowSkillAnticipationMark", &SkillController::RpcShowSkillAnticipationMark);
    t.ClientRpc("RpcCancelSkillAnticipationMark", &SkillController::RpcCancelSkillAnticipationMark);
    t.ClientRpc("RpcActivateSkillsByTime", &SkillController::RpcActivateSkillsByTime);
}

void SkillController::Awake() {
    if (!Player) Player = gameObject().GetComponent<::Player>();
    movement_ = gameObject().GetComponent<::PlayerMovement>();
    Player::LinkSibling(*this, &Player::SkillController);
}

void SkillController::Update() {
    if (IsServer()) _timer -= engine::Time::DeltaTime();
}

// --- the record ---

void SkillController::AddPlayerSkills() {
    // Skills and SkillCoolDowns are filled in step, so one index serves both lists. The record is
    // completed here before it replaces the old one.
    HeroSkill record;
    const ::Stats* stats = Own();
    const bool monster = stats && stats->IsEnemyIa;
    if (Player) {
        record.Skills.reserve(Player->HeroSkills.Skills.size());
        for (const Skill& skill : Player->HeroSkills.Skills) {
            record.Skills.push_back(skill);
            // Monsters start with half of each cooldown still to run, so a skill of 10 seconds is
            // first ready after 5; heroes start with everything ready.
            record.SkillCoolDowns.push_back(monster ? static_cast<float>(skill.CoolDown) * 0.5f : 0.f);
        }
    }
    HeroSkills = std::move(record);
    // The move gives HeroSkills a new buffer, so the shares have to be made again from it.
    ShareSkills();
    // One tick per fighter, in the phase of its latest set-up.
    CancelInvoke("ManageSkillsCoolDowns");
    InvokeRepeating("ManageSkillsCoolDowns", 1.f, 1.f, [this] { ManageSkillsCoolDowns(); });
}

// Copies each skill into a shared constant object. Clearing the list drops just this component's
// hold: a running cast that took a share keeps its old copy alive.
void SkillController::ShareSkills() {
    const std::vector<Skill>& skills = HeroSkills.Skills;
    held_.clear();
    held_.reserve(skills.size());
    for (const Skill& skill : skills) held_.push_back(std::make_shared<const Skill>(skill));
    // The buffer's address is remembered so that HeldSkill can notice when the record has been
    // replaced.
    heldOf_ = skills.data();
}

// Makes the shares again if the record's buffer or size has changed. A skill edited in place
// changes neither, so such an edit needs its own ShareSkills call. The index is not checked here;
// callers make sure of it with SkillAt.
std::shared_ptr<const Skill> SkillController::HeldSkill(std::uint16_t i) {
    if (heldOf_ != HeroSkills.Skills.data() || held_.size() != HeroSkills.Skills.size()) ShareSkills();
    return held_[i];
}

// Finds the share by address, so a reference taken from HeldSkill costs no copy. If the record was
// rebuilt during the cast, the old skill is no longer in the list and gets a fresh copy.
std::shared_ptr<const Skill> SkillController::SharedOf(const Skill& skill) const {
    for (const auto& held : held_)
        if (held.get() == &skill) return held;
    return std::make_shared<const Skill>(skill);
}

// Counts in whole seconds and may end below zero: 2.5 goes to 1.5, 0.5 and -0.5, and Ready accepts
// it on the third tick.
void SkillController::ManageSkillsCoolDowns() {
    for (float& coolDown : HeroSkills.SkillCoolDowns)
        if (coolDown > 0.f) coolDown -= 1.f;
}

void SkillController::EquipFromLocalRecords(std::uint16_t heroIndex) {
    // Cleared before the check, so without a user record the hero has no equipped skills rather
    // than stale ones.
    EquippedSkills.clear();
    if (!DataStore::DataUser) return;
    const engine::List<std::uint16_t>& equipped = DataStore::DataUser->GetEquippedSkills(heroIndex);
    EquippedSkills.assign(equipped.begin(), equipped.end());
}

// From this call on, commands are held to the list, even an empty one, which then refuses all
// skills. Before it, CheckCommand skips the equipment test.
void SkillController::SetSpawnedEquippedSkills(const std::vector<std::uint16_t>& equipped) {
    spawnedEquipped_ = equipped;
    checkEquipped_ = true;
}

// The pointer leads into the record and is good only until AddPlayerSkills replaces it, so a
// routine that waits must use HeldSkill instead.
const Skill* SkillController::SkillAt(std::uint16_t i) const {
    return i < HeroSkills.Skills.size() ? &HeroSkills.Skills[i] : nullptr;
}

// An index outside the list counts as not ready.
bool SkillController::Ready(std::uint16_t i) const {
    return i < HeroSkills.SkillCoolDowns.size() && HeroSkills.SkillCoolDowns[i] <= 0.f;
}

::Stats* SkillController::Own() const { return Player ? Player->Stats.get() : nullptr; }

engine::NavMeshAgent* SkillController::Agent() const {
    return Player && Player->HeroStateMachine ? Player->HeroStateMachine->NavMeshAgent.get() : nullptr;
}

// A hero with no controller attached still counts as a player's; monsters, bots and fighters
// without stats do not.
bool SkillController::ControlledByPlayer() const {
    const ::Stats* stats = Own();
    if (!stats || stats->IsEnemyIa) return false;
    const ::PlayerController* owner = Player ? Player->PlayerController.get() : nullptr;
    return !(owner && owner->IsIaControllerBot);
}

// --- owning client ---

void SkillController::LaunchSkill(std::uint16_t skillIndex) { CmdLaunchSkill(skillIndex); }

// Only opens the aiming: it makes the marker and shows the skill's reach. No command leaves from
// here; LaunchSkillOnSelectedPosition sends it with the chosen point.
void SkillController::LaunchAreaSkill(std::uint16_t skillIndex) {
    const Skill* skill = SkillAt(skillIndex);
    const ::Stats* stats = Own();
    if (!skill || !stats) return;
    if (!stats->IsEnemyIa && Player && Player->PlayerController) {
        if (MatchDisplay* display = Player->PlayerController->UiInGame.get())
            if (MatchMenu* menu = display->InGameMenuUi()) menu->ActiveCanvasGroup(false);
    }
    if (engine::GameObject* marker = skill->LaunchSkillComponentPrefab.str().empty()
                                         ? nullptr
                                         : engine::Templates::Instantiate(skill->LaunchSkillComponentPrefab.str())) {
        if (auto* ui = marker->GetComponentInChildren<LaunchSkillUi>(true)) ui->SetupSkillLaunchUi(*skill, skillIndex, *this);
    }
    if (auto* ui = gameObject().GetComponent<UiHeroController>()) {
        // The range display is borrowed for the skill's reach; LaunchSkillOnSelectedPosition sets
        // it back to the attack distance.
        ui->SetAttackRangeArea(skill->AllowedCastDistance);
        ui->ActiveLimitLines(true, stats->IsHealer);
    }
}

void SkillController::LaunchSkillOnSelectedPosition(std::uint16_t skillIndex, const engine::Vector3& position) {
    const ::Stats* stats = Own();
    // These tests spare the server a command it would refuse. They do not replace CheckCommand,
    // which decides from the server's own state.
    if (!stats || !stats->CanControl || stats->IsDead || !stats->CanSkill || !Ready(skillIndex)) return;
    if (auto* ui = gameObject().GetComponent<UiHeroController>()) {
        ui->SetAttackRangeArea(stats->AttackDistance);
        // A healer's limit lines stay on after aiming.
        if (!stats->IsHealer) ui->ActiveLimitLines(false, false);
    }
    CmdLaunchSkillOnSelectedPosition(skillIndex, position);
}

// --- commands ---

SkillController::Refusal SkillController::CheckCommand(std::string_view, std::uint16_t i,
                                                       std::string_view& reason) const {
    // Malformed covers requests that do not fit the hero at all, State those that merely come at a
    // wrong moment. The malformed tests come first, so a Refusal::State also guarantees a valid
    // index, on which the point command relies.
    const ::Stats* stats = Own();
    const Skill* skill = SkillAt(i);
    if (!stats || !skill) {
        reason = "an index outside the hero's skills";
        return Refusal::Malformed;
    }
    if (skill->TypeOfSkill == Skill::SkillType::PassiveSkill) {
        reason = "a passive skill";
        return Refusal::Malformed;
    }
    // The index is looked up among the skills the hero was spawned with, once
    // SetSpawnedEquippedSkills has supplied them.
    if (checkEquipped_ && std::find(spawnedEquipped_.begin(), spawnedEquipped_.end(), i) == spawnedEquipped_.end()) {
        reason = "a skill the hero was not spawned with";
        return Refusal::Malformed;
    }
    // The first condition that holds names the reason, so a dead and stunned hero is reported as
    // dead.
    if (stats->IsDead) reason = "the hero is dead";
    else if (stats->Stunned) reason = "the hero is stunned";
    else if (stats->Feared) reason = "the hero is feared";
    else if (stats->OnPolymorph) reason = "the hero is polymorphed";
    else if (!stats->CanControl || !stats->CanSkill || Casting()) reason = "the hero is busy";
    else if (!Ready(i)) reason = "the skill is cooling down";
    else return Refusal::None;
    return Refusal::State;
}

void SkillController::Refuse(std::string_view command, Refusal kind, std::string_view reason, std::uint16_t i) const {
    const std::string line = "SkillController." + std::string(command) + " refused (" + std::string(reason) +
                             "): hero " + std::to_string(NetId()) + ", skill " + std::to_string(i);
    // A state refusal can come from ordinary play, when the hero's state changes while the command
    // travels, so it is logged at the lower level.
    if (kind == Refusal::Malformed) engine::Log::Warning(line);
    else engine::Log::Info(line);
}

void SkillController::CmdLaunchSkill(std::uint16_t skillIndex) {
    // When the command has been sent there is nothing more to do on this side; the checks below
    // belong to the receiver.
    if (SendCommand(&SkillController::CmdLaunchSkill, skillIndex)) return;
    std::string_view reason;
    if (Refusal r = CheckCommand("CmdLaunchSkill", skillIndex, reason); r != Refusal::None) {
        Refuse("CmdLaunchSkill", r, reason, skillIndex);
        return;
    }
    LaunchSkillOnServer(skillIndex);
}

// Checks run from cheap to costly: the hero's state, the point's numbers and distance, then the
// search for walkable ground. A cast starts only after all of them have passed.
void SkillController::CmdLaunchSkillOnSelectedPosition(std::uint16_t skillIndex, engine::Vector3 position) {
    if (SendCommand(&SkillController::CmdLaunchSkillOnSelectedPosition, skillIndex, position)) return;
    constexpr std::string_view kCommand = "CmdLaunchSkillOnSelectedPosition";
    engine::Log::Info("CmdLaunchSkillOnSelectedPosition in");
    std::string_view reason;
    Refusal r = CheckCommand(kCommand, skillIndex, reason);
    // A malformed index is left out because SkillAt would return null for it just below.
    if (r == Refusal::State || r == Refusal::None) {
        // What the point says outweighs what the state says: a hostile point is always reported.
        const engine::Vector3 from = transform().Position();
        // A skill with a cast distance of 8 accepts points up to 10 away, measured on the ground
        // plane without height.
        const float reach = SkillAt(skillIndex)->AllowedCastDistance + kAimSlack;
        // This has to come before the distance test: a comparison with NaN is false, so such a
        // point would count as within reach.
        if (!Finite(position)) {
            reason = "a point that is not finite";
            r = Refusal::Malformed;
        } else if (std::hypot(position.x - from.x, position.z - from.z) > reach) {
            reason = "a point beyond the skill's reach";
            r = Refusal::Malformed;
        }
    }
    if (r != Refusal::None) {
        Refuse(kCommand, r, reason, skillIndex);
        return;
    }
    // The sequence receives both the snapped point and the one the player chose.
    const std::optional<engine::Vector3> castPoint = battle::SnapToMesh(position);
    if (!castPoint) {
        Refuse(kCommand, Refusal::State, "no walkable ground near the point", skillIndex);
        return;
    }
    engine::Log::Info("CmdLaunchSkillOnSelectedPosition pass");
    // Own() is not null here, as CheckCommand refuses a hero without stats. Invisibility ends only
    // for a cast that goes ahead.
    if (::Stats* stats = Own(); stats->Invisibility) stats->Invisibility = false;
    StartCast(PointCast(skillIndex, *castPoint, position));
}

// --- server ---

void SkillController::LaunchSkillOnServer(std::uint16_t skillIndex) {
    if (battle::NoServer(*this, "void SkillController::LaunchSkillOnServer(ushort)")) return;
    ::Stats* stats = Own();
    const Skill* skill = SkillAt(skillIndex);
    // The conditions are tested here as well, so server code that calls this directly gets the
    // same guard as the command. A failed test ends quietly, without a log line.
    if (!stats || !skill || !stats->CanLaunchSkill() || !Ready(skillIndex) || Casting()) return;
    if (stats->Invisibility) stats->Invisibility = false;
    using T = Skill::SkillLaunchType;
    // The cases return and there is no default, so just a value outside the enumeration reaches
    // the error below. A new launch type needs its own case here.
    switch (skill->LaunchType) {
        case T::SimpleAttack:
        case T::LaunchForward: StartCast(LaunchTheSkill(skillIndex, false)); return;
        case T::CanMove: StartCast(LaunchCaMoveSkill(skillIndex)); return;
        case T::LaunchOnAllParty: StartCast(LaunchOnAllPartySkill(skillIndex)); return;
        case T::SelfBuffSkill: StartCast(LaunchSelfBuffSkill(skillIndex)); return;
        case T::MultipleSkill: StartCast(RepeatedCast(skillIndex, Repeated::Hit)); return;
        case T::MultipleSkillCast: StartCast(RepeatedCast(skillIndex, Repeated::HitCast)); return;
        case T::SummonSkill: StartCast(LaunchTheSkill(skillIndex, true)); return;
        case T::MultipleSummons: StartCast(RepeatedCast(skillIndex, Repeated::Summons)); return;
        // Aimed types come through the point cast; these two have no sequence.
        case T::AreaAttack:
        case T::Warp:
        case T::ChargeTypeSkill:
        case T::LoadSkillType:
        case T::TrowAndExplodeSkill:
        case T::SimpleMovementSkill:
        case T::PolymorphSkill: return;
    }
    engine::Log::Error("SkillController.LaunchSkillOnServer: launch type " +
                       std::to_string(static_cast<int>(skill->LaunchType)) + " of skill " +
                       std::to_string(skillIndex) + " is out of range");
}

// Returns whether a cast was started. The index, the stats and the ground are tested, but not
// cooldown, state or reach, which are left to the caller.
bool SkillController::LaunchTheSkillOnSelectedPosition(std::uint16_t skillIndex, const engine::Vector3& position) {
    if (battle::NoServer(*this, "void SkillController::LaunchTheSkillOnSelectedPosition(ushort, Vector3)")) return false;
    const std::optional<engine::Vector3> castPoint = battle::SnapToMesh(position);
    if (!SkillAt(skillIndex) || !Own() || !castPoint) return false;
    StartCast(PointCast(skillIndex, *castPoint, position));
    return true;
}

bool SkillController::LaunchTheSkillOnSelectedPosition(std::uint16_t skillIndex, const engine::Vector3& position,
                                                       const engine::Vector3& position2) {
    if (battle::NoServer(*this, "void SkillController::LaunchTheSkillOnSelectedPosition(ushort, Vector3, Vector3)"))
        return false;
    // Both points need walkable ground nearby, or nothing starts. Of the two original points, the
    // first alone is passed on.
    const std::optional<engine::Vector3> castPoint = battle::SnapToMesh(position);
    const std::optional<engine::Vector3> castPoint2 = battle::SnapToMesh(position2);
    if (!SkillAt(skillIndex) || !Own() || !castPoint || !castPoint2) return false;
    StartCast(DoublePointCast(skillIndex, *castPoint, *castPoint2, position));
    return true;
}

// The four grants are independent, each with its own duration, so one skill may give several at
// once.
void SkillController::CheckAndApplyImmunity(const Skill& skill) {
    ::Stats* stats = Own();
    if (!stats) return;
    if (skill.GrantStunImmunity) stats->ImmunityStun(skill.StunImmunityTime);
    if (skill.GrantFearImmunity) stats->ImmunityFear(skill.FearImmunityTime);
    if (skill.GrantDamageImmunity) stats->ImmunityDamage(skill.DamageImmunityTime);
    if (skill.GrantMovementImmunity) stats->ImmunityToDontMovement(skill.ImmunityMovementTime);
}

void SkillController::CheckAndApplyInvisibility(const Skill& skill) {
    // A time of zero means the skill gives no invisibility.
    if (::Stats* stats = Own(); stats && skill.InvisibilityTime > 0.f) stats->InvisibilityState(skill.InvisibilityTime);
}

void SkillController::ReturnToLastState() {
    if (Player && Player->HeroStateMachine) Player->HeroStateMachine->ReturnToLastState();
}

// --- client calls ---

void SkillController::TargetLaunchSkill(std::uint16_t skillIndex) {
    if (SendTarget(&SkillController::TargetLaunchSkill, skillIndex)) return;
    const Skill* skill = SkillAt(skillIndex);
    const ::Stats* stats = Own();
    if (!skill || !stats) return;
    // Uses the same sum as CoolDownStep, so both sides count from one value: a cooldown of 12 with
    // a reduction of 2 starts at 10. ManageSkillsCoolDowns then counts this copy down.
    HeroSkills.SkillCoolDowns[skillIndex] = static_cast<float>(skill->CoolDown) - stats->CooldownReductionTime;
}

void SkillController::RpcShowSkillAnticipationMark(std::uint16_t skillIndex, engine::Vector3 position) {
    if (SendClientRpc(&SkillController::RpcShowSkillAnticipationMark, skillIndex, position)) return;
    // A missing skill or template is logged and goes no further, so a mark that cannot be shown
    // does not disturb the rest of the client.
    try {
        if (!Player || skillIndex >= Player->HeroSkills.Skills.size())
            throw std::out_of_range("skill " + std::to_string(skillIndex) + " is not one of the fighter's");
        const Skill& skill = Player->HeroSkills.Skills[skillIndex];
        engine::GameObject* mark = engine::Templates::Instantiate(skill.AnticipationMark.str());
        if (!mark) throw std::runtime_error("the mark \"" + skill.AnticipationMark.str() + "\" cannot be made");
        mark->transform().SetPosition(position);
        // Remembered so that RpcCancelSkillAnticipationMark can remove it.
        _anticipationSkillMark = mark;
        const ::Stats* stats = Own();
        // The same sum as LaunchWait, which makes the ring fill over the time the cast waits: a
        // launch time of 1.5 with a reduction of 0.3 gives 1.2 seconds.
        const float fill = skill.LaunchTime - (stats ? stats->CastReductionTime.Get() : 0.f);
        if (auto* ring = mark->GetComponentInChildren<AnticipationMark>(true)) ring->StartFillByTime(fill, *Player);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SkillController.RpcShowSkillAnticipationMark: ") + e.what());
    }
}

void SkillController::RpcCancelSkillAnticipationMark() {
    if (SendClientRpc(&SkillController::RpcCancelSkillAnticipationMark)) return;
    // The mark may already have removed itself, in which case there is nothing to destroy.
    if (engine::GameObject* mark = _anticipationSkillMark.get()) engine::Destroy(mark);
    _anticipationSkillMark.reset();
}

void SkillController::RpcActivateSkillsByTime(std::uint16_t index, std::int16_t time) {
    if (SendClientRpc(&SkillController::RpcActivateSkillsByTime, index, time)) return;
    if (auto* effects = battle::PresentationOf<OtherEffects>(*this))
        effects->ActivateEffectByTime(index, static_cast<float>(time));
}

// --- frame steps ---

void SkillController::StartCast(engine::Routine sequence) { cast_ = StartCoroutine(std::move(sequence)); }

// Stops the latest sequence, the one StartCast stored, so it does not resume from a wait once the
// server has stopped.
void SkillController::OnStopServer() { StopCoroutine(cast_); }

// The cooldown is set before the monster looks for its next target.
void SkillController::EndSteps(std::uint16_t i, const Skill& skill) {
    CoolDownStep(i, skill);
    MonsterFollowUp(i);
}

void SkillController::CastState() {
    if (Player && Player->HeroStateMachine) Player->HeroStateMachine->ChangeState(HeroStateMachine::States::Busy);
    if (::Stats* stats = Own()) {
        // Taking control away also makes CheckCommand answer that the hero is busy.
        stats->CanControl = false;
        // Interrupted reads this flag, so one left over from an earlier cast would break the new
        // cast at its first check.
        stats->WasInterruptedOnCast = false;
    }
}

void SkillController::FaceTarget() {
    const ::AttackSystem* attack = Player ? Player->AttackSystem.get() : nullptr;
    const engine::GameObject* target = attack ? attack->CurrentTarget.get() : nullptr;
    // Within half a unit the hero keeps its facing, since a point almost at its own position gives
    // no useful direction.
    if (target && attack->TargetDistance() > 0.5f) transform().LookAt(target->transform().Position());
}

void SkillController::FacePoint(const engine::Vector3& point) {
    if (engine::Distance(transform().Position(), point) > 0.5f) transform().LookAt(point);
}

void SkillController::StartDashIfAny(std::uint16_t i, const Skill& skill) {
    // The dash runs as a routine of its own beside the cast, which goes on to its launch wait
    // without waiting for it.
    if (skill.MoveThePlayerOnLaunch) StartCoroutine(MovementSkill(i));
}

float SkillController::LaunchWait(const Skill& skill) const {
    const ::Stats* stats = Own();
    return skill.LaunchTime - (stats ? stats->CastReductionTime.Get() : 0.f);
}

// Stun, death and the interruption flag break any cast; the caller chooses whether fear and
// polymorph do too. Missing stats count as an interruption, so code that runs after a false result
// may use Own() without a test.
bool SkillController::Interrupted(bool fear, bool polymorph) const {
    const ::Stats* s = Own();
    if (!s) return true;
    return (fear && s->Feared) || s->Stunned || (polymorph && s->OnPolymorph) || s->IsDead || s->WasInterruptedOnCast;
}

engine::Vector3 SkillController::LaunchPoint(bool onPlayer) const {
    const ::AttackSystem* attack = Player ? Player->AttackSystem.get() : nullptr;
    const engine::GameObject* zone = attack ? attack->AttackLaunchZone.get() : nullptr;
    // The hero's own position also serves when it has no launch zone.
    if (onPlayer || !zone) return transform().Position();
    return zone->transform().Position();
}

engine::Quaternion SkillController::LaunchRotation() const {
    const ::AttackSystem* attack = Player ? Player->AttackSystem.get() : nullptr;
    const engine::GameObject* zone = attack ? attack->AttackLaunchZone.get() : nullptr;
    // The zone's rotation is used even for skills placed at the hero's position.
    return zone ? zone->transform().Rotation() : transform().Rotation();
}

// Takes the position and rotation as they are at this moment, so sequences call it after the
// launch wait. They may then adjust the parent or KeepOnServer before passing the result to Put.
SkillObjectLaunch SkillController::LaunchOf(const Skill& skill) const {
    SkillObjectLaunch launch;
    launch.Template = skill.SkillPrefab.str();
    launch.Position = LaunchPoint(skill.OnPlayerPosition);
    launch.Rotation = LaunchRotation();
    launch.Group = MatchExtensions::ToGuid(Player ? Player->MatchId.Get().str() : std::string());
    launch.KeepOnServer = skill.DontSpawnOnClients;
    return launch;
}

void SkillController::Put(const SkillObjectLaunch& launch, const Skill& skill) {
    ::Stats* stats = Own();
    // A skill without a prefab puts nothing down, but its sequence continues, so caster changes
    // and the cooldown still apply.
    if (skill.SkillPrefab.str().empty() || !stats) return;
    ::PlaceSkillObject(launch, SharedOf(skill), *stats);
}

void SkillController::CasterChange(const Skill& skill) {
    if (::Stats* stats = Own(); stats && skill.ChangeCasterStats) stats->ChangeStatsBySelfSkill(skill);
}

void SkillController::CoolDownStep(std::uint16_t i, const Skill& skill) {
    const ::Stats* stats = Own();
    if (i >= HeroSkills.SkillCoolDowns.size() || !stats) return;
    // The result may be zero or less: a cooldown of 3 with a reduction of 4 gives -1, which Ready
    // accepts at once.
    HeroSkills.SkillCoolDowns[i] = static_cast<float>(skill.CoolDown) - stats->CooldownReductionTime;
    // The owner's client counts its own copy, so it has to be told the new value; monsters and
    // bots have no such client.
    if (ControlledByPlayer() && ConnectionToClient()) TargetLaunchSkill(i);
}

// After a monster's skill, makes it search for a target again if the automatic rule for that skill
// asks for it. Player heroes leave at the first test.
void SkillController::MonsterFollowUp(std::uint16_t i) {
    const ::Stats* stats = Own();
    if (!stats || !stats->IsEnemyIa || !Player || !Player->ManageAutomaticSkills) return;
    const auto& rules = Player->ManageAutomaticSkills->AutomaticSkillsToLaunch;
    // The first rule with this skill index decides; later ones for the same skill are not read.
    const auto rule = std::find_if(rules.begin(), rules.end(), [&](const AutomaticSkills& r) { return r.SkillIndex == i; });
    if (rule == rules.end() || !rule->ResearchTarget) return;
    ::AttackSystem* attack = Player->AttackSystem.get();
    if (!attack) return;
    // The finder is looked up on first need and kept on the attack system for later casts.
    if (!attack->DetectAndAttackPlayers) attack->DetectAndAttackPlayers = gameObject().GetComponent<TargetFinder>();
    if (attack->DetectAndAttackPlayers) attack->DetectAndAttackPlayers->ForceToDetectAndAttackPlayer();
}

// Switches a lasting animation on or off, so a sequence that starts one needs a matching call with
// false; OneShotAnimation takes no such second call.
void SkillController::HeldAnimation(std::uint16_t i, bool active) {
    if (Player && Player->HeroAnimations) Player->HeroAnimations->LaunchSkillAnimationBool(i, active);
}

void SkillController::OneShotAnimation(std::uint16_t i) {
    if (Player && Player->HeroAnimations) Player->HeroAnimations->LaunchSkillAnimation(i);
}
