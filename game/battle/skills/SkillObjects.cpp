/*
 * Turns rows of the skill-object table into templates and places objects made from them.
 * Registration stores a builder per row, which adds the network components and then the components
 * of the row's kind. PlaceSkillObject later instantiates such a template by name and fills in what
 * belongs to one cast: place, match, skill, caster and target. Its steps depend on their order,
 * because the match and the caster must be set before a summon is made or the object is spawned on
 * the network.
 */
#include "game/battle/skills/SkillObjects.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/gfx/WorldBar.h"
#include "engine/net/Network.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/PrimitiveColliders.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/Player.h"
#include "game/battle/ShotLooks.h"
#include "game/battle/Stats.h"
#include "game/battle/skills/AreaSkills.h"
#include "game/battle/skills/ForwardSkills.h"
#include "game/battle/skills/SummonSkill.h"
#include "game/battle/skills/TrowAndExplodeSkill.h"
#include "game/data/tables/GameData.h"

namespace {

using Kind = SkillObject::SkillObjectKind;

// The volume of a projectile: what its contacts start from.
constexpr float kProjectileRadius = 0.4f;

// A trigger reports contacts through OnTriggerEnter, where the contact skills decide whom to
// strike, and does not block what it touches.
engine::SphereCollider& Trigger(engine::GameObject& g, float radius) {
    auto& c = g.AddComponent<engine::SphereCollider>();
    c.SetRadius(radius);
    c.SetTrigger(true);
    return c;
}

engine::Rigidbody& Body(engine::GameObject& g) {
    auto& body = g.AddComponent<engine::Rigidbody>();
    body.SetMass(1.f);
    // Without gravity a projectile pushed forward does not sink on its way.
    body.SetUseGravity(false);
    return body;
}

// T needs the DamageRadius and SkillProgress fields. The bar is a child of the object, so it moves
// along with it, and it starts inactive; a row without ProgressBar leaves SkillProgress as T
// declares it.
template <class T>
T& Ticking(engine::GameObject& g, const SkillObject& row) {
    auto& zone = g.AddComponent<T>();
    zone.DamageRadius = row.DamageRadius;
    if (row.ProgressBar) {
        engine::GameObject& bar = engine::Runtime::Get().CreateObject("SkillProgress", &g);
        bar.transform().SetLocalPosition({0.f, 2.f, 0.f});
        zone.SkillProgress = &bar.AddComponent<engine::gfx::WorldBar>();
        bar.SetActive(false);
    }
    return zone;
}

// The builder for kinds that strike by contact. The body has to be handed over here, since
// ContactSkill::Start passes SkillRigidBody to the launch. The contact volume has the fixed
// projectile radius, whatever DamageRadius the row holds.
template <class T>
T& Launched(engine::GameObject& g, const SkillObject& row) {
    auto& skill = g.AddComponent<T>();
    skill.LaunchForwardSkill = row.LaunchForwardSkill;
    skill.LaunchSpeed = row.LaunchSpeed;
    skill.SkillRigidBody = &Body(g);
    Trigger(g, kProjectileRadius);
    AddShotLook(g, engine::palette::Azure, 0.25f);
    return skill;
}

// Adds neither a volume nor a body, unlike Launched: the kind receives its radius and no collider
// of its own.
template <class T>
T& OneTime(engine::GameObject& g, const SkillObject& row) {
    auto& area = g.AddComponent<T>();
    area.DamageRadius = row.DamageRadius;
    return area;
}

// Builds the hero record a summon starts from, with each of the hero's skills both unlocked and
// equipped: three skills give 0, 1, 2 in both lists. An index outside the table leaves the lists
// empty. Level 1 holds just for rows with FixedLevel, as SpawnEnemy otherwise puts the caster's
// level in its place.
HeroUnlocked SummonedRecord(const SkillObject& row, const HeroDB& enemies) {
    HeroUnlocked record;
    record.Index = static_cast<std::uint16_t>(row.EnemyIndex);
    record.Level = 1;
    record.UnlockedSkillsIndex = engine::List<std::uint16_t>::Empty();
    record.EquippedSkillsIndex = engine::List<std::uint16_t>::Empty();
    if (row.EnemyIndex >= 0 && static_cast<std::size_t>(row.EnemyIndex) < enemies.Heroes.size()) {
        const auto& skills = enemies.Heroes[static_cast<std::size_t>(row.EnemyIndex)].HeroSkills.Skills;
        for (std::size_t s = 0; s < skills.size(); ++s) {
            record.UnlockedSkillsIndex.Add(static_cast<std::uint16_t>(s));
            record.EquippedSkillsIndex.Add(static_cast<std::uint16_t>(s));
        }
    }
    return record;
}

// Each case adds one SkillBase component, the one PlaceSkillObject looks for. There is no default,
// so a new kind needs its case here; without it the template has no skill component and placing it
// fails with an error line.
void BuildKind(engine::GameObject& g, const SkillObject& row, const HeroUnlocked& summoned, const HeroDB* enemies) {
    switch (row.Kind) {
        case Kind::DpsSkill: Ticking<DpsSkill>(g, row); break;
        case Kind::DpsSkillOnlyOnServer: Ticking<DpsSkillOnlyOnServer>(g, row); break;
        case Kind::DpsSkillOnMovement: {
            auto& zone = Ticking<DpsSkillOnMovement>(g, row);
            zone.LaunchForwardSkill = row.LaunchForwardSkill;
            zone.LaunchSpeed = row.LaunchSpeed;
            zone.StartOvertimeDamage = row.StartOvertimeDamage;
            // This zone can travel, so it gets a body, but no trigger volume.
            zone.SkillRigidBody = &Body(g);
            break;
        }
        case Kind::HealDpsSkill: Ticking<HealDpsSkill>(g, row); break;
        case Kind::OneHitOnlyForwardSkill:
            // With the flag set, OneHitOnlyForwardSkill::Strike returns before it marks the hit,
            // so the projectile flies on and can strike further enemies until its timer ends it.
            Launched<OneHitOnlyForwardSkill>(g, row).DestroyOnlyByTime = row.DestroyOnlyByTime;
            break;
        case Kind::OneTimeExplosionDamageSkill:
            OneTime<OneTimeExplosionDamageSkill>(g, row).TimeToStarDamage = row.TimeToStarDamage;
            break;
        case Kind::OneTimeHealSkill: OneTime<OneTimeHealSkill>(g, row); break;
        case Kind::SimpleOneHitForwardSkill: Launched<SimpleOneHitForwardSkill>(g, row); break;
        case Kind::SimpleOneTargetSkill: Launched<SimpleOneTargetSkill>(g, row); break;
        case Kind::StopMovementAreaSkill: OneTime<StopMovementAreaSkill>(g, row); break;
        case Kind::TrapTypeSkill: {
            auto& trap = g.AddComponent<TrapTypeSkill>();
            trap.DamageRadius = row.DamageRadius;
            // The trap's contact volume is as wide as its damage radius, not the fixed projectile
            // size.
            Trigger(g, row.DamageRadius);
            break;
        }
        case Kind::TrowAndExplodeSkill: {
            auto& thrown = g.AddComponent<TrowAndExplodeSkill>();
            thrown.firingAngle = row.firingAngle;
            thrown.gravity = row.gravity;
            thrown.DestroyTime = row.DestroyTime;
            thrown.DontSpawnOnClients = row.DontSpawnOnClients;
            thrown.OnExplodeSkill = row.OnExplodeSkill.str();
            thrown.Projectile = &engine::Runtime::Get().CreateObject("Projectile", &g);
            AddShotLook(*thrown.Projectile, engine::palette::Emerald, 0.22f);
            thrown.ProjectileTransform = &engine::Runtime::Get().CreateObject("ProjectileTransform", &g);
            break;
        }
        case Kind::SummonSkill: {
            auto& summon = g.AddComponent<SummonSkill>();
            summon.FixedLevel = row.FixedLevel;
            summon.EnemyProperties = summoned;
            summon.EnemyDb = enemies;
            break;
        }
    }
}

}  // namespace

SkillBase* PlaceSkillObject(const SkillObjectLaunch& launch, const Skill& skill, Stats& caster) {
    // The record is copied once here; the object then shares that copy.
    return PlaceSkillObject(launch, std::make_shared<const Skill>(skill), caster);
}

SkillBase* PlaceSkillObject(const SkillObjectLaunch& launch, SharedSkill skill, Stats& caster) {
    engine::GameObject* object = launch.Rotation
                                     ? engine::Templates::Instantiate(launch.Template, launch.Position, *launch.Rotation)
                                     : engine::Templates::Instantiate(launch.Template);
    SkillBase* placed = object ? object->GetComponent<SkillBase>() : nullptr;
    if (!placed) {
        engine::Log::Error("The skill-object template \"" + std::string(launch.Template) + "\" makes no skill object");
        // A template without a skill component may still have produced an object, which would
        // otherwise be left in the arena.
        if (object) engine::Destroy(object);
        return nullptr;
    }
    // The form of Instantiate without a rotation takes no position either, so it is set
    // afterwards.
    if (!launch.Rotation) object->transform().SetPosition(launch.Position);
    if (launch.Parent) object->SetParent(launch.Parent, true);
    // The match comes first: InMatch compares fighters with this group, and the spawn below needs
    // it in place.
    SkillBase::PutInMatch(*object, launch.Group);
    // Before the summon, which reads the caster, and before the spawn, so the life time is already
    // set when the object goes out. The pointer is moved from here on and must not be used again.
    placed->SetSkill(std::move(skill), caster);
    if (auto* thrown = dynamic_cast<TrowAndExplodeSkill*>(placed); thrown && launch.Target)
        thrown->SetTargetPosition(*launch.Target);
    if (auto* summon = dynamic_cast<SummonSkill*>(placed)) {
        // A summoning object stays on the server, also when it is a thrown potion's explosion.
        if (const Player* p = caster.Player.get()) summon->GameManagerPvE = std::as_const(p->GameManager);
        // Needs the caster and the referee set above. The return that follows skips the network
        // spawn, whatever KeepOnServer says.
        summon->SpawnEnemy();
        return placed;
    }
    // A thrown object aimed at its own launch point explodes while it is spawned; outside a
    // frame it is then gone at once.
    const engine::Ptr<SkillBase> kept = placed;
    if (!launch.KeepOnServer) engine::NetworkServer::Spawn(*object);
    // The pointer kept above reads null once the object is gone, so a caller gets null, not a
    // dangling address, and has to check for it.
    return kept.get();
}

std::vector<std::string> RegisterSkillObjectTemplates(const SkillObjectsDb& table, const HeroDB& enemies) {
    std::vector<std::string> names;
    for (const SkillObject& row : table.SkillObjects) {
        const HeroUnlocked summoned = row.IsSummon() ? SummonedRecord(row, enemies) : HeroUnlocked{};
        // The builder runs long after this loop, so it holds its own copies of the row and the
        // summon record. The hero table is held by address alone.
        engine::Templates::Register(row.Name.str(), [row, summoned, db = &enemies](engine::GameObject& g) {
            g.SetLayer(kSkillObjectsLayer);
            g.AddComponent<engine::NetworkIdentity>();
            // With this component present, PutInMatch sets the group through SetMatchId and not on
            // the identity.
            g.AddComponent<engine::NetworkMatch>();
            BuildKind(g, row, summoned, db);
        });
        names.push_back(row.Name.str());
    }
    return names;
}

std::vector<std::string> RegisterSkillObjectTemplates() {
    const GameData& data = GameData::Current();
    // The enemy table's address stays in the templates, so these tables must remain loaded as long
    // as the templates are used.
    return RegisterSkillObjectTemplates(data.SkillObjectsDb(), data.EnemiesDB());
}
