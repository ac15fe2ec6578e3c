#pragma once
// The templates of the objects that skills leave in the arena (zones, projectiles, traps,
// explosions, thrown bombs, summonings): one authored row per template, named as the skills'
// SkillPrefab names it. The battle code registers a template of each row's kind from it.

#include <cstdint>
#include <string_view>

#include "engine/core/Nullable.h"

struct SkillObject {
    enum class SkillObjectKind : std::int32_t {
        DpsSkill = 0,
        DpsSkillOnlyOnServer = 1,
        DpsSkillOnMovement = 2,
        HealDpsSkill = 3,
        OneHitOnlyForwardSkill = 4,
        OneTimeExplosionDamageSkill = 5,
        OneTimeHealSkill = 6,
        SimpleOneHitForwardSkill = 7,
        SimpleOneTargetSkill = 8,
        StopMovementAreaSkill = 9,
        TrapTypeSkill = 10,
        TrowAndExplodeSkill = 11,
        SummonSkill = 12,
    };
    static constexpr int kLastKind = 12;

    engine::String Name;  // the template name, e.g. "skill/isolde/meteor"
    SkillObjectKind Kind = SkillObjectKind::OneTimeExplosionDamageSkill;
    // Kinds with an area: the sphere's radius in metres.
    float DamageRadius = 1.f;
    // The delayed explosion: seconds after its start.
    float TimeToStarDamage = 0.f;
    // Projectiles and the moving zone: pushed once at start in the physics default force mode.
    bool LaunchForwardSkill = false;
    float LaunchSpeed = 0.f;
    // The moving zone: seconds before its first tick.
    float StartOvertimeDamage = 0.f;
    bool DestroyOnlyByTime = false;
    // The ticking zones show their remaining time to clients.
    bool ProgressBar = false;
    // The thrown kind: its arc, its explosion template, the explosion's latest removal, and
    // whether the explosion stays on the server (no client is sent it).
    float firingAngle = 45.f;
    float gravity = 9.8f;
    engine::String OnExplodeSkill;
    float DestroyTime = 0.f;
    bool DontSpawnOnClients = false;
    // The summoning kind: the summoned fighter's body model and its entry in the enemy table.
    engine::String Enemy;
    int EnemyIndex = -1;
    bool FixedLevel = false;

    bool IsThrown() const { return Kind == SkillObjectKind::TrowAndExplodeSkill; }
    bool IsSummon() const { return Kind == SkillObjectKind::SummonSkill; }
    bool HasArea() const {
        switch (Kind) {
            case SkillObjectKind::OneHitOnlyForwardSkill:
            case SkillObjectKind::SimpleOneHitForwardSkill:
            case SkillObjectKind::SimpleOneTargetSkill:
            case SkillObjectKind::TrowAndExplodeSkill:
            case SkillObjectKind::SummonSkill:
                return false;
            default:
                return true;
        }
    }

    template <class V>
    void Fields(V& v) {
        v("Name", Name);
        v("Kind", Kind);
        v("DamageRadius", DamageRadius);
        v("TimeToStarDamage", TimeToStarDamage);
        v("LaunchForwardSkill", LaunchForwardSkill);
        v("LaunchSpeed", LaunchSpeed);
        v("StartOvertimeDamage", StartOvertimeDamage);
        v("DestroyOnlyByTime", DestroyOnlyByTime);
        v("ProgressBar", ProgressBar);
        v("firingAngle", firingAngle);
        v("gravity", gravity);
        v("OnExplodeSkill", OnExplodeSkill);
        v("DestroyTime", DestroyTime);
        v("DontSpawnOnClients", DontSpawnOnClients);
        v("Enemy", Enemy);
        v("EnemyIndex", EnemyIndex);
        v("FixedLevel", FixedLevel);
    }
};

struct SkillObjectsDb {
    engine::List<SkillObject> SkillObjects;

    // The row of that template name; none when there is no such row.
    const SkillObject* Find(std::string_view name) const {
        for (const SkillObject& row : SkillObjects)
            if (row.Name == name) return &row;
        return nullptr;
    }

    template <class V>
    void Fields(V& v) {
        v("SkillObjects", SkillObjects);
    }
};
