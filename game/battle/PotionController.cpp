/*
 * Takes a potion from the owner's aim to the server's throw and back to the owner's saved records.
 * LaunchPotion opens the aiming marker, and LaunchPotionOnSelectedPosition sends the chosen point
 * as a command. The server tests that request against its own copy of the hero, then runs a
 * coroutine that waits, throws and recovers. CurrentPotion ties the steps together: the command
 * must name the potion it holds, and the coroutine sets it to -1 at its end, so later casts are
 * refused.
 */
#include "game/battle/PotionController.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/nav/Navigation.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/Player.h"
#include "game/battle/ShowHeroDestination.h"
#include "game/battle/SkillController.h"
#include "game/battle/Stats.h"
#include "game/battle/UiHeroController.h"
#include "game/battle/skills/SkillObjects.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/tables/Potion.h"
#include "game/net/MatchExtensions.h"
#include "game/net/PlayerController.h"
#include "game/net/screens/MatchDisplay.h"

namespace {

// One NaN or infinite coordinate is enough to fail, which keeps such a point out of the navigation
// search and the skill object's target.
bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Asked on both sides: the owner's answer only saves a pointless command, the server's decides.
bool MayAct(const Stats& stats) { return stats.CanControl.Get() && !stats.IsDead.Get() && stats.CanSkill.Get(); }

// Null means either that the player has no potion table or that the index is past its end: with 4
// potions, 3 is the last valid index. The result points into the table and is not a copy.
const Skill* PotionSkill(const Player& player, std::uint16_t potionIndex) {
    if (!player.PotionsDb || potionIndex >= player.PotionsDb->Potions.Count()) return nullptr;
    return &player.PotionsDb->Potions[potionIndex].SkillPotion;
}

}  // namespace

void PotionController::RegisterCalls(engine::CallTable<PotionController>& t) {
    t.Command("CmdLaunchPotionOnSelectedPosition", &PotionController::CmdLaunchPotionOnSelectedPosition);
    t.Target("TargetLaunchPotion", &PotionController::TargetLaunchPotion);
}

void PotionController::Awake() {
    if (!Player) Player = gameObject().GetComponent<::Player>();
}

void PotionController::LaunchPotion(std::uint16_t potionIndex) {
    ::Player* player = Player.get();
    ::Stats* stats = player ? player->Stats.get() : nullptr;
    if (!stats) return;
    const Skill* skill = PotionSkill(*player, potionIndex);
    if (!skill) {
        engine::Log::Warning("PotionController: potion " + std::to_string(potionIndex) + " is not in the potion table");
        return;
    }
    if (!stats->IsEnemyIa && player->PlayerController) {
        if (MatchDisplay* display = player->PlayerController->UiInGame.get())
            if (MatchMenu* menu = display->InGameMenuUi()) menu->ActiveCanvasGroup(false);
    }
    // The marker is optional: without a template of that name, or without a skill controller, no
    // aiming object is made, yet the range below is still shown.
    const std::string marker = skill->LaunchSkillComponentPrefab.str();
    if (!marker.empty() && engine::Templates::Has(marker) && player->SkillController) {
        if (engine::GameObject* aim = engine::Templates::Instantiate(marker))
            if (auto* aiming = aim->GetComponentInChildren<LaunchSkillUi>(true))
                aiming->SetupPotionToLaunch(*skill, potionIndex, *player->SkillController);
    }
    if (auto* ui = gameObject().GetComponent<UiHeroController>()) {
        ui->SetAttackRangeArea(skill->AllowedCastDistance);
        ui->ActiveLimitLines(true, stats->IsHealer.Get());
    }
}

void PotionController::LaunchPotionOnSelectedPosition(std::uint16_t potionIndex, const engine::Vector3& position) {
    ::Stats* stats = Player ? Player->Stats.get() : nullptr;
    if (!stats || !MayAct(*stats)) return;
    if (auto* ui = gameObject().GetComponent<UiHeroController>()) {
        // Undoes the range LaunchPotion set from the potion's cast distance. A healer's limit
        // lines are left as they are.
        ui->SetAttackRangeArea(stats->AttackDistance.Get());
        if (!stats->IsHealer.Get()) ui->ActiveLimitLines(false, false);
    }
    CmdLaunchPotionOnSelectedPosition(potionIndex, position);
    if (auto* line = gameObject().GetComponent<ShowHeroDestination>()) line->HideMovementLine();
}

void PotionController::CmdLaunchPotionOnSelectedPosition(std::uint16_t potionIndex, engine::Vector3 position) {
    // A true result means the call has gone out as a message, so this side stops here; the checks
    // and the cast below run where it is false.
    if (SendCommand(&PotionController::CmdLaunchPotionOnSelectedPosition, potionIndex, position)) return;
    ::Player* player = Player.get();
    ::Stats* stats = player ? player->Stats.get() : nullptr;
    if (!stats) return;
    // The hero's own potion only: one it still holds, of the potion table, at a finite point.
    const std::int16_t held = player->CurrentPotion.Get();
    // The negative test has to come first: -1 cast to 16 unsigned bits is 65535, so a request for
    // potion 65535 would otherwise match a hero that holds none.
    const char* fault = nullptr;
    if (held < 0) fault = "the hero holds no potion";
    else if (potionIndex != static_cast<std::uint16_t>(held)) fault = "it is not the hero's potion";
    else if (!PotionSkill(*player, potionIndex)) fault = "it is not in the potion table";
    else if (!Finite(position)) fault = "its point is not finite";
    if (fault) {
        engine::Log::Warning("PotionController: a cast of potion " + std::to_string(potionIndex) + " was refused: " +
                             fault);
        return;
    }
    // A hero that cannot act drops the cast without a warning and keeps its potion, since only the
    // end of the coroutine clears it.
    if (!MayAct(*stats)) return;
    if (stats->Invisibility.Get()) stats->Invisibility = false;
    StartCoroutine(LaunchThePotionOnSelectedPosition(potionIndex, position));
}

// Runs the cast in order: busy state, turn, animation, wind-up, throws, recovery, clean-up. With a
// LaunchTime of 1.0 and a CastReductionTime of 0.25 the wind-up lasts 0.75 seconds.
engine::Routine PotionController::LaunchThePotionOnSelectedPosition(std::uint16_t potionIndex,
                                                                    engine::Vector3 position) {
    ::Player* player = Player.get();
    ::Stats* stats = player ? player->Stats.get() : nullptr;
    const Skill* found = player ? PotionSkill(*player, potionIndex) : nullptr;
    if (!stats || !found) co_return;
    // Copied so that the values used after each wait do not depend on a pointer into the table.
    const Skill skill = *found;
    HeroStateMachine* machine = player->HeroStateMachine.get();
    if (machine) machine->ChangeState(HeroStateMachine::States::Busy);
    stats->CanControl = false;
    // Cleared before the wind-up, so the test after it sees only an interruption of this cast and
    // not one left from an earlier cast.
    stats->WasInterruptedOnCast = false;

    // Only the facing uses the walkable point found here; the throw still goes to the position as
    // sent.
    engine::NavMeshHit hit;
    if (engine::Navigation::SamplePosition(position, hit, kFacingSearch) &&
        engine::Distance(hit.Position, transform().Position()) > kFacingMinDistance)
        transform().LookAt(hit.Position);
    if (HeroAnimations* animations = player->HeroAnimations.get()) animations->RpcLaunchItemAnimation();

    co_await engine::WaitForSeconds(skill.LaunchTime - stats->CastReductionTime.Get());
    // The single point where a stun, death or interruption cancels the cast; the waits after it
    // are not followed by another test.
    if (!stats->Stunned.Get() && !stats->IsDead.Get() && !stats->WasInterruptedOnCast) {
        co_await engine::WaitForSeconds(skill.LaunchTime2);
        // Zero stands for one throw with no wait after it. A value of 3 with a LaunchTime2 of 0.2
        // throws at 0.2, 0.4 and 0.6 seconds after the wind-up, and the loop ends at 0.8.
        const int throws = skill.LaunchMultipleTimesValue == 0 ? 1 : skill.LaunchMultipleTimesValue;
        for (int i = 0; i < throws; ++i) {
            Throw(skill, position);
            if (skill.LaunchMultipleTimesValue != 0) co_await engine::WaitForSeconds(skill.LaunchTime2);
        }
        if (skill.ChangeCasterStats) stats->ChangeStatsBySelfSkill(skill);
        co_await engine::WaitForSeconds(skill.RecuperationTime);
    }

    // Reached by cancelled casts too, so an interrupted cast still leaves the busy state and still
    // uses up the potion.
    if (::SkillController* skills = player->SkillController.get()) skills->ReturnToLastState();
    else if (machine) machine->ReturnToLastState();
    player->CurrentPotion = static_cast<std::int16_t>(-1);
    if (!stats->IsEnemyIa) TargetLaunchPotion();
}

// Starts the object at the attack launch zone, or at the hero's own transform when there is none.
// The group made from the match id goes with it, and DontSpawnOnClients becomes KeepOnServer.
void PotionController::Throw(const Skill& skill, const engine::Vector3& position) {
    ::Player* player = Player.get();
    engine::GameObject* launch = player && player->AttackSystem ? player->AttackSystem->AttackLaunchZone.get() : nullptr;
    const engine::Transform& from = launch ? launch->transform() : transform();
    const std::string name = skill.SkillPrefab.str();
    SkillObjectLaunch at{.Template = name,
                         .Position = from.Position(),
                         .Rotation = from.Rotation(),
                         .Group = MatchExtensions::ToGuid(player->MatchId.Get().str()),
                         .KeepOnServer = skill.DontSpawnOnClients,
                         .Target = position};
    PlaceSkillObject(at, skill, *player->Stats);
}

void PotionController::TargetLaunchPotion() {
    if (SendTarget(&PotionController::TargetLaunchPotion)) return;
    if (!Player || !DataStore::DataUser) return;
    // The record is found by the hero's index in the user's data; when there is none, nothing is
    // changed or saved.
    if (HeroUnlocked* hero = DataStore::DataUser->GetHeroUnlocked(Player->HeroIndex.Get())) {
        hero->PotionEquipped = -1;
        DataStore::Save();
    }
}
