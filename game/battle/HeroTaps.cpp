// The owning client's half of the hero's state machine: a tap on an enemy becomes an attack
// order, a tap on walkable ground a move order, and a mark shows what the tap was taken for.

#include <string>

#include "engine/core/Input.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/ui/EventSystem.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/HeroStateMachine.h"
#include "game/battle/MeshPoints.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/SkillController.h"
#include "game/battle/Stats.h"

namespace {

constexpr float kTapReach = 100.f;
constexpr float kMarkLift = 0.1f;
constexpr float kMeshSearch = 100.f;

void PlayMark(engine::gfx::ParticleSystem* mark, const engine::Vector3& at) {
    if (!mark) return;
    // The small lift along y keeps the mark from lying level with the ground it is placed on.
    mark->transform().SetPosition(at + engine::Vector3(0.f, kMarkLift, 0.f));
    mark->Play();
}

}  // namespace

SkillController* HeroStateMachine::Skills() const { return gameObject().GetComponent<SkillController>(); }

bool HeroStateMachine::IsPointerOverUiObject() { return engine::ui::EventSystem::IsPointerOverUi(); }

// True if any hero of the party is choosing a place for a skill, not just this one, because that
// same press would otherwise also be read as a move or attack order. Empty slots in the party are
// skipped.
bool HeroStateMachine::CheckIfPlayerAreSelectingSkillPosition() const {
    const ::PlayerParty* party = Player ? Player->PlayerParty.get() : nullptr;
    if (!party) return false;
    for (const engine::Ptr<::Player>& hero : party->HeroesPlayerComponent) {
        const ::HeroStateMachine* machine = hero ? hero->HeroStateMachine.get() : nullptr;
        const SkillController* skills = machine ? machine->Skills() : nullptr;
        if (skills && skills->SelectingSkillPosition) return true;
    }
    return false;
}

// Turns one press into at most one order. The cheap checks on the hero and the interface come
// before the ray, and every failed check drops the press; nothing is kept for a later frame.
void HeroStateMachine::Taps() {
    const ::Stats* stats = Player ? Player->Stats.get() : nullptr;
    if (!stats || stats->IsDead) return;
    // The camera may not exist yet when the hero appears, so it is looked up here until found. A
    // press in the frame of the lookup is ignored.
    if (!MainCamera) {
        MainCamera = engine::gfx::Camera::Main();
        return;
    }
    // Each owned hero runs this method, so the Selected test is what keeps one press from ordering
    // all of them.
    if (!stats->CanSendOrders || !Player->Selected || !engine::Input::GetMouseButtonDown(0)) return;
    if (IsPointerOverUiObject()) return;
    if (const SkillController* skills = Skills(); skills && skills->SelectingSkillPosition) return;
    if (CheckIfPlayerAreSelectingSkillPosition()) return;
    const engine::Ray ray = MainCamera->ScreenPointToRay(engine::Input::MousePosition());
    engine::RaycastHit hit;
    const engine::NetworkIdentity* id = Identity();
    // Limits the ray to colliders in this hero's own network group; a hero without an identity
    // tests against all groups.
    const engine::GroupFilter group = id ? engine::GroupFilter(id->Group()) : engine::GroupFilter::All();
    // Flying shots and hit volumes do not swallow a tap.
    if (!engine::Physics::Raycast(ray, hit, kTapReach, ClickedLayerMask, group, engine::TriggerQuery::Ignore)) return;
    if (!stats->CanControl || !hit.gameObject()) return;
    TapOn(*hit.gameObject(), hit.Point);
}

// Relies on Taps having checked Player and its Stats; this method and TapOnHero use both without a
// test.
void HeroStateMachine::TapOn(engine::GameObject& hit, const engine::Vector3& point) {
    const ::Stats& stats = *Player->Stats;
    if (hit.Tag() == "Player") {
        TapOnHero(hit);
        return;
    }
    if (hit.Tag() == "WalkArea" && stats.CanMoveToPosition() && !stats.Feared) {
        MoveMarkToPosition(point);
        CmdMoveToPosition(point);
        return;
    }
    // Covers presses that became no order. A feared hero pressing on walkable ground gets the
    // refusal mark, while a hero free to move that presses on some other object gets no mark at
    // all.
    const bool cannotMove = !stats.CanMove || stats.Stunned || stats.Feared || stats.IsDead;
    if (cannotMove) DontAllowedMarkToPosition(point);
}

void HeroStateMachine::TapOnHero(engine::GameObject& hero) {
    const ::Stats& own = *Player->Stats;
    ::Stats* target = hero.GetComponent<::Stats>();
    // Pressing on a teammate or on the hero itself ends here, without a move order or a mark.
    if (!target || target->HeroTeam == own.HeroTeam) return;
    if (::AttackSystem* attack = Player->AttackSystem.get()) {
        // Recorded on this client's copy before the order is sent, and also when only a move order
        // follows.
        attack->CurrentTarget = &hero;
        attack->CurrentTargetStats = target;
    }
    const engine::Vector3 at = hero.transform().Position();
    if (!target->Invisibility && target->LifePoints > 0 && own.CanLaunchAttack()) {
        const engine::NetworkIdentity* id = hero.GetComponent<engine::NetworkIdentity>();
        AttackMarkToPosition(at);
        // An enemy without a network identity is sent as id 0.
        CmdAttackEnemy(id ? id->NetId() : 0u);
        return;
    }
    // Fallback when the target is invisible or has no life left, or when this hero cannot launch
    // an attack: it walks to where the target stands now and does not follow it.
    if (own.CanMove) {
        MoveMarkToPosition(at);
        CmdMoveToPosition(at);
    }
}

// --- marks ---

void HeroStateMachine::AttackMarkToPosition(const engine::Vector3& position) {
    const ::PlayerParty* party = Player ? Player->PlayerParty.get() : nullptr;
    if (party) PlayMark(party->AttackMarkParticleSystem.get(), position);
}

void HeroStateMachine::MoveMarkToPosition(const engine::Vector3& position) {
    const ::PlayerParty* party = Player ? Player->PlayerParty.get() : nullptr;
    // Only the mark is snapped to the navigation mesh; TapOn sends the pressed point itself in the
    // order.
    if (party) PlayMark(party->MoveMarkParticleSystem.get(), CorrectPosition(position));
}

void HeroStateMachine::DontAllowedMarkToPosition(const engine::Vector3& position) {
    const ::PlayerParty* party = Player ? Player->PlayerParty.get() : nullptr;
    if (party) PlayMark(party->NoAllowedMarkParticleSystem.get(), position);
}

void HeroStateMachine::MoveExtraMarkToPosition(const engine::Vector3& position, int markIndex) {
    const ::PlayerParty* party = Player ? Player->PlayerParty.get() : nullptr;
    // An index outside the list is ignored: with two marks, 0 and 1 are accepted, and -1 or 2 do
    // nothing.
    if (!party || markIndex < 0 || markIndex >= static_cast<int>(party->AllieMoveMarkParticleSystem.size())) return;
    engine::gfx::ParticleSystem* mark = party->AllieMoveMarkParticleSystem[static_cast<std::size_t>(markIndex)].get();
    if (!mark) return;
    // Turned like the main move mark, so both face the same way on the ground.
    if (const engine::gfx::ParticleSystem* main = party->MoveMarkParticleSystem.get())
        mark->transform().SetRotation(main->transform().Rotation());
    PlayMark(mark, CorrectPosition(position));
}

engine::Vector3 HeroStateMachine::CorrectPosition(const engine::Vector3& position) const {
    engine::NavMeshHit hit;
    // When no mesh lies within the search distance, the given point is returned unchanged.
    return engine::Navigation::SamplePosition(position, hit, kMeshSearch) ? hit.Position : position;
}

engine::Vector3 HeroStateMachine::GetRandomPoint(FightRandom& source, const engine::Vector3& center,
                                                 float maxDistance) {
    // Falls back to the centre when no mesh point is found, so callers always get a usable
    // position.
    return battle::RandomMeshPoint(source, center, maxDistance).value_or(center);
}
