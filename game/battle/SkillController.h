#pragma once
// How every fighter casts its skills. The server decides every cast: it gates the cast, runs
// the timed sequence the skill's launch type names and keeps the cool-downs. The owning client
// keeps a copy of its hero's cool-downs for the skill bar, opens the aiming marker and sends the
// two cast commands. Every client sees a cast through the animations, anticipation marks and
// body effects that the server's client calls start.
//
// The sequences are split by kind: casts from the caster (SkillCasts.cpp), casts at a chosen
// point (SkillPointCasts.cpp) and the movement skills (SkillMovement.cpp); this component's
// record, gates, remote calls and shared frame steps are in SkillController.cpp.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/net/NetworkBehaviour.h"
#include "game/data/tables/Skill.h"

class Player;
class Stats;
class SkillController;
class PlayerMovement;
struct SkillObjectLaunch;
namespace engine {
class GameObject;
class NavMeshAgent;
}  // namespace engine

// One fighter's skills and cool-downs: entry i of both lists is skill index i.
struct HeroSkill {
    // Seconds left before skill i may be cast again; 0 or less is ready.
    std::vector<float> SkillCoolDowns;
    std::vector<Skill> Skills;
};

// The aiming marker an area skill opens on the owning client; the match display builds it.
class LaunchSkillUi {
public:
    virtual ~LaunchSkillUi() = default;
    virtual void SetupSkillLaunchUi(const Skill& skill, std::uint16_t skillIndex, SkillController& controller) = 0;
    // Arms the marker for a thrown potion: on release at a valid point it calls
    // PotionController::LaunchPotionOnSelectedPosition with the potion index and the point.
    virtual void SetupPotionToLaunch(const Skill& /*skill*/, std::uint16_t /*potionIndex*/,
                                     SkillController& /*controller*/) {}
};

// The anticipation ring shown where a point cast lands; it fills over the launch time and goes
// when its caster is dead, stunned or feared.
class AnticipationMark {
public:
    virtual ~AnticipationMark() = default;
    virtual void StartFillByTime(float time, Player& player) = 0;
};

class SkillController : public engine::NetworkBehaviour {
public:
    // --- fields, in declaration order ---
    // Owning client: the player is aiming a skill or potion of this party.
    bool SelectingSkillPosition = false;
    // The skill indexes equipped on this hero, from this client's own records.
    std::vector<std::uint16_t> EquippedSkills;
    engine::Ptr<::Player> Player;
    // Server, and a client-only owner's copy.
    HeroSkill HeroSkills;
    // Every client: the mark shown last for this fighter.
    engine::Ptr<engine::GameObject> _anticipationSkillMark;
    // Server: the movement steps' safety timer, lowered every frame without a floor.
    float _timer = 0.f;

    void Awake() override;
    void Update() override;
    // A cast under way ends with its fighter's server: it neither places objects nor calls
    // clients for a fighter that is gone from its match.
    void OnStopServer() override;

    // --- the record ---
    // Builds HeroSkills from the hero type's skills (a monster starts at half of every cool-down)
    // and starts the 1 s tick.
    void AddPlayerSkills();
    void ManageSkillsCoolDowns();
    // Every client: EquippedSkills from this device's player records (none without records).
    void EquipFromLocalRecords(std::uint16_t heroIndex);
    // Server: the skills a player's hero was spawned with; its commands may cast only these.
    void SetSpawnedEquippedSkills(const std::vector<std::uint16_t>& equipped);

    // --- owning client ---
    void LaunchSkill(std::uint16_t skillIndex);
    void LaunchAreaSkill(std::uint16_t skillIndex);
    void LaunchSkillOnSelectedPosition(std::uint16_t skillIndex, const engine::Vector3& position);

    // --- server ---
    // Gate, invisibility cleared, then the sequence of the skill's type.
    void LaunchSkillOnServer(std::uint16_t skillIndex);
    // The point cast, started directly by the aimed command and by automatic skills. False (and
    // nothing started) when no walkable point lies within 5 units of the point.
    bool LaunchTheSkillOnSelectedPosition(std::uint16_t skillIndex, const engine::Vector3& position);
    // A monster's cast at two targets.
    bool LaunchTheSkillOnSelectedPosition(std::uint16_t skillIndex, const engine::Vector3& position,
                                          const engine::Vector3& position2);
    void CheckAndApplyImmunity(const Skill& skill);
    void CheckAndApplyInvisibility(const Skill& skill);
    // Ends a cast's hold on the state: Attacking when it was attacking, else Running; nothing
    // while dead.
    void ReturnToLastState();
    // A launch sequence of this fighter runs.
    bool Casting() const { return IsRunning(cast_); }

    // --- remote calls ---
    void CmdLaunchSkill(std::uint16_t skillIndex);
    void CmdLaunchSkillOnSelectedPosition(std::uint16_t skillIndex, engine::Vector3 position);
    void TargetLaunchSkill(std::uint16_t skillIndex);
    void RpcShowSkillAnticipationMark(std::uint16_t skillIndex, engine::Vector3 position);
    void RpcCancelSkillAnticipationMark();
    void RpcActivateSkillsByTime(std::uint16_t index, std::int16_t time);
    static void RegisterCalls(engine::CallTable<SkillController>& t);

private:
    enum class Refusal { None, Malformed, State };

    // Timed sequences.
    engine::Routine LaunchTheSkill(std::uint16_t i, bool summon);
    engine::Routine LaunchSelfBuffSkill(std::uint16_t i);
    engine::Routine LaunchOnAllPartySkill(std::uint16_t i);
    // The three repeated casts: hit casts with a one-shot or a held animation, and summons.
    enum class Repeated { Hit, HitCast, Summons };
    engine::Routine RepeatedCast(std::uint16_t i, Repeated kind);
    engine::Routine LaunchCaMoveSkill(std::uint16_t i);
    engine::Routine PointCast(std::uint16_t i, engine::Vector3 castPoint, engine::Vector3 position);
    engine::Routine DoublePointCast(std::uint16_t i, engine::Vector3 castPoint, engine::Vector3 castPoint2,
                                    engine::Vector3 position);
    engine::Routine MovementSkill(std::uint16_t i);
    engine::Routine Warp(std::uint16_t i, engine::Vector3 castPoint);
    engine::Routine Charge(std::uint16_t i, engine::Vector3 castPoint);
    engine::Routine ThrowAll(const Skill& skill, engine::Vector3 position);
    // The release of a loaded skill from the launch point, and the thrown branch after the
    // launch wait, as both point casts run them.
    void PlaceLoaded(const Skill& skill);
    engine::Routine ThrowBranch(std::uint16_t i, const Skill& skill, engine::Vector3 position);
    void ThrowOne(const Skill& skill, const engine::Vector3& position);
    void StartCast(engine::Routine sequence);

    // Frame steps shared by the sequences.
    void CastState();
    void FaceTarget();
    void FacePoint(const engine::Vector3& point);
    void StartDashIfAny(std::uint16_t i, const Skill& skill);
    float LaunchWait(const Skill& skill) const;
    // The tested flags: feared (when `fear`), stunned, polymorphed (when `polymorph`), dead,
    // interrupted.
    bool Interrupted(bool fear, bool polymorph) const;
    // A skill object's launch from the caster's launch point (or its own position when the
    // skill says so), with the launch point's rotation, in the caster's match.
    SkillObjectLaunch LaunchOf(const Skill& skill) const;
    // Places it when the skill has an object.
    void Put(const SkillObjectLaunch& launch, const Skill& skill);
    void CasterChange(const Skill& skill);
    void CoolDownStep(std::uint16_t i, const Skill& skill);
    void MonsterFollowUp(std::uint16_t i);
    // The end of a point cast: the cool-down step, then the monster follow-up.
    void EndSteps(std::uint16_t i, const Skill& skill);
    // Receivers of a party skill: the caster's side as its referee lists it.
    template <class F>
    void EachPartyReceiver(F&& f) const;
    void HeldAnimation(std::uint16_t i, bool active);
    void OneShotAnimation(std::uint16_t i);
    // The run flags and speed of a dash or a charge, and their end.
    // True when it took the three immunity holds, which ReleaseRunImmunity gives back.
    bool BeginRun(const engine::Vector3& destination, bool immune);
    void EndRunSpeed();
    void ReleaseRunImmunity(bool& held);
    void GiveBackAfterRun(bool rotation);
    void AgentSpeedRule();
    bool Arrived(const engine::Vector3& destination) const;

    // Input checks of the commands; Malformed and State refusals are logged by the caller.
    Refusal CheckCommand(std::string_view command, std::uint16_t i, std::string_view& reason) const;
    void Refuse(std::string_view command, Refusal kind, std::string_view reason, std::uint16_t i) const;
    bool Ready(std::uint16_t i) const;
    const Skill* SkillAt(std::uint16_t i) const;
    bool ControlledByPlayer() const;

    ::Stats* Own() const;
    engine::NavMeshAgent* Agent() const;
    // The launch point's position, or the caster's own when `onPlayer`.
    engine::Vector3 LaunchPoint(bool onPlayer) const;
    engine::Quaternion LaunchRotation() const;

    // The record's skill i as a cast and the objects it places share it: made with the record,
    // which is replaced whole and never edited in place, so a cast copies no skill.
    std::shared_ptr<const Skill> HeldSkill(std::uint16_t i);
    void ShareSkills();
    // The shared form of a skill of the record, or of a copy when it is not one (any more).
    std::shared_ptr<const Skill> SharedOf(const Skill& skill) const;

    engine::RoutineHandle cast_;
    std::vector<std::shared_ptr<const Skill>> held_;
    const Skill* heldOf_ = nullptr;  // the record's list they were made from
    bool checkEquipped_ = false;
    std::vector<std::uint16_t> spawnedEquipped_;
    engine::Ptr<::PlayerMovement> movement_;
};
