/*
 * Throws a projectile along a ballistic arc and turns its landing into a blast. Both start hooks
 * run the same coroutine, which works out the launch speed from Target, moves the flying part a
 * step each frame and, on the server's copy, ends in DestroyAttack. That call places the blast
 * where the projectile is at that moment, then removes the thrown object. Since each copy computes
 * its own arc, Target must be set before the flight starts.
 */
#include "game/battle/skills/TrowAndExplodeSkill.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battle/Stats.h"
#include "game/battle/skills/SkillObjects.h"

namespace {
constexpr float kPi = 3.14159265358979f;
}

void TrowAndExplodeSkill::OnStartServer() {
    SkillBase::OnStartServer();
    StartCoroutine(Flight());
}

void TrowAndExplodeSkill::OnStartClient() {
    if (!IsServer()) StartCoroutine(Flight());
}

engine::Vector3 TrowAndExplodeSkill::ProjectilePosition() const {
    const engine::GameObject* p = Projectile.get();
    return p ? p->transform().Position() : transform().Position();
}

engine::Routine TrowAndExplodeSkill::Flight() {
    flying_ = true;
    engine::Transform& projectile = Projectile ? Projectile->transform() : transform();
    if (ProjectileTransform) projectile.SetPosition(ProjectileTransform->transform().Position());
    const engine::Vector3 target = Target;
    const float distance = engine::Distance(projectile.Position(), target);
    const float angle = firingAngle * kPi / 180.f;
    // The range formula solved for speed: v squared = distance * gravity / sin(2 * angle). For 10
    // units at 45 degrees and gravity 9.8, v is about 9.9, vx and vy are both 7, and the flight
    // lasts 10 / 7, about 1.43 seconds.
    const float speed = std::sqrt(distance / (std::sin(2.f * angle) / gravity));
    vx = speed * std::cos(angle);
    vy = speed * std::sin(angle);
    flightDuration = distance / vx;
    if (distance > 0.f) projectile.LookAt(target);
    elapseTime = 0.f;
    // A duration that is not above 0, or not a number, lands at once.
    if (flightDuration > 0.f) {
        do {
            const float frame = engine::Time::DeltaTime();
            projectile.Translate(engine::Vector3(0.f, (vy - gravity * elapseTime) * frame, vx * frame));
            elapseTime += frame;
            co_await engine::NextFrame();
        } while (elapseTime < flightDuration);
    }
    flying_ = false;
    // A client's copy waits for the network destruction.
    if (IsServerCopy()) DestroyAttack();
}

void TrowAndExplodeSkill::DestroyAttack() {
    // The landing and an early end can both arrive here; the flag, set before the blast is made,
    // keeps it to one blast and one removal.
    if (exploded_) return;
    exploded_ = true;
    Explode();
    Remove(false);
}

void TrowAndExplodeSkill::Explode() {
    Stats* caster = CasterStats.get();
    if (OnExplodeSkill.empty() || !caster) return;
    SkillObjectLaunch launch{
        .Template = OnExplodeSkill,
        .Position = ProjectilePosition(),
        .Rotation = std::nullopt,
        .Group = MatchGroup(),
        .KeepOnServer = DontSpawnOnClients,
        .Target = std::nullopt,
    };
    SkillBase* blast = PlaceSkillObject(launch, SharedSkillStats(), *caster);
    if (blast) blast->DestroyByForceTime(DestroyTime);
}

bool TrowAndExplodeSkill::OnSerialize(engine::Writer& w, bool initialState) {
    const bool wrote = SkillBase::OnSerialize(w, initialState);
    const std::uint64_t mask = initialState ? ~0ull : SyncVarDirtyBits();
    if (!initialState) w.WriteUInt64(mask);
    if (mask & Target.Bit()) {
        const engine::Vector3 t = Target;
        w.WriteFloat(t.x);
        w.WriteFloat(t.y);
        w.WriteFloat(t.z);
    }
    return wrote || initialState;
}

void TrowAndExplodeSkill::OnDeserialize(engine::Reader& r, bool initialState) {
    SkillBase::OnDeserialize(r, initialState);
    const std::uint64_t mask = initialState ? ~0ull : r.ReadUInt64();
    // The full form has every bit set, so only a mask read from the wire is checked: with two
    // fields, bit 2 or higher is refused before Target is read.
    if ((mask >> SyncVars().size()) != 0 && !initialState) throw engine::WireError("dirty bit of no field");
    if (mask & Target.Bit()) {
        const float x = r.ReadFloat();
        const float y = r.ReadFloat();
        const float z = r.ReadFloat();
        Target.SetWithoutSync(engine::Vector3(x, y, z));
    }
}
