/*
 * Builds a running server with fighters and skill objects and lets a test move time on. A Field
 * registers the fighter and skill templates before it starts the session, then Fighter spawns the
 * combatants and Cast places a skill object in the match of its caster. Strike and the fighters'
 * stats are tuned together so that one hit takes 100 of 1000 life, which is what Hits divides by.
 * Time moves only through Advance, Frame and the session's pumps, so a test sets everything up
 * between steps. A remote client needs a Field made with host false, and JoinClient must come
 * before CopyOn.
 */
#pragma once
// Skill objects on a running server in one process: fighters of the real fighter templates on
// the fighters' layer, in two matches standing in one arena, a table of templates of every
// kind, and the skill values the cases vary.

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PrimitiveColliders.h"
#include "game/battle/AttackSystem.h"
#include "game/battle/HeroTemplates.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"
#include "game/battle/skills/AreaSkills.h"
#include "game/battle/skills/ForwardSkills.h"
#include "game/battle/skills/SkillObjects.h"
#include "game/battle/skills/SummonSkill.h"
#include "game/battle/skills/TrowAndExplodeSkill.h"
#include "game/data/tables/Hero.h"
#include "game/data/tables/SkillObject.h"
#include "game/net/MatchExtensions.h"
#include "tests/engine/net/NetKit.h"

namespace skilltest {

using Kind = SkillObject::SkillObjectKind;

// Every draw at the top of its range: a hit deals exactly its mitigated amount, never a
// critical one.
class Highest : public FightRandom {
public:
    Highest() : FightRandom(1) {}
    // Returning the upper bound without drawing makes damage repeatable, which the exact hit
    // counts in the tests depend on.
    float Range(float, float max) override { return max; }
};

// Fields not set here keep the defaults of SkillObject, so a row in TestRows shows just what sets
// it apart.
inline SkillObject Row(const char* name, Kind kind, float radius = 2.f) {
    SkillObject row;
    row.Name = engine::String(name);
    row.Kind = kind;
    row.DamageRadius = radius;
    return row;
}

// One template of each kind, named after it.
inline SkillObjectsDb TestRows() {
    SkillObjectsDb db;
    SkillObject zone = Row("test/DpsSkill", Kind::DpsSkill);
    // This is the one row with a progress bar; the test of a client's copy reads the bar's fill.
    zone.ProgressBar = true;
    db.SkillObjects.Add(zone);
    db.SkillObjects.Add(Row("test/DpsSkillOnlyOnServer", Kind::DpsSkillOnlyOnServer));
    SkillObject moving = Row("test/DpsSkillOnMovement", Kind::DpsSkillOnMovement);
    // The first damage pass waits 0.1 s: a test finds no pass after 0.11 s and one after 0.16 s,
    // while the zone already moves.
    moving.StartOvertimeDamage = 0.1f;
    db.SkillObjects.Add(moving);
    db.SkillObjects.Add(Row("test/HealDpsSkill", Kind::HealDpsSkill));
    // Two of these rows share the kind OneHitOnlyForwardSkill and differ only in
    // DestroyOnlyByTime: without it the shot ends at its first hit, with it the shot flies on and
    // hits all three enemies of the lane.
    for (auto [name, kind, byTime] : {std::tuple{"test/OneHitOnlyForwardSkill", Kind::OneHitOnlyForwardSkill, false},
                                      std::tuple{"test/OneHitPiercing", Kind::OneHitOnlyForwardSkill, true},
                                      std::tuple{"test/SimpleOneHitForwardSkill", Kind::SimpleOneHitForwardSkill, false},
                                      std::tuple{"test/SimpleOneTargetSkill", Kind::SimpleOneTargetSkill, false}}) {
        SkillObject row = Row(name, kind);
        row.LaunchForwardSkill = true;
        row.LaunchSpeed = 500.f;  // 10 m/s
        row.DestroyOnlyByTime = byTime;
        db.SkillObjects.Add(row);
    }
    SkillObject blast = Row("test/OneTimeExplosionDamageSkill", Kind::OneTimeExplosionDamageSkill);
    db.SkillObjects.Add(blast);
    // The same row goes in again under a second name and differs only by the delay, so the two
    // explosions can be compared directly.
    blast.Name = engine::String("test/DelayedExplosion");
    blast.TimeToStarDamage = 0.5f;
    db.SkillObjects.Add(blast);
    db.SkillObjects.Add(Row("test/OneTimeHealSkill", Kind::OneTimeHealSkill));
    db.SkillObjects.Add(Row("test/StopMovementAreaSkill", Kind::StopMovementAreaSkill));
    db.SkillObjects.Add(Row("test/TrapTypeSkill", Kind::TrapTypeSkill));
    SkillObject thrown = Row("test/TrowAndExplodeSkill", Kind::TrowAndExplodeSkill);
    // The follow-up skill is referred to by template name, so this text must match the name of a
    // row in this same table.
    thrown.OnExplodeSkill = engine::String("test/OneTimeExplosionDamageSkill");
    thrown.DestroyTime = 1.5f;
    db.SkillObjects.Add(thrown);
    thrown.Name = engine::String("test/ThrownSummon");
    thrown.OnExplodeSkill = engine::String("test/SummonSkill");
    db.SkillObjects.Add(thrown);
    SkillObject summon = Row("test/SummonSkill", Kind::SummonSkill);
    // Index 0 is the single enemy, Wolf, that the Field constructor puts in its enemies table.
    summon.EnemyIndex = 0;
    db.SkillObjects.Add(summon);
    summon.Name = engine::String("test/FixedLevelSummon");
    // With a fixed level the summon stays at level 1 instead of taking the caster's 7.
    summon.FixedLevel = true;
    db.SkillObjects.Add(summon);
    return db;
}

inline std::string Of(Kind kind) {
    // The enumerator's value is the index, so the names must stand in the order of
    // SkillObjectKind. A kind inserted in the middle of the enum without a name here shifts the
    // later ones to the wrong template, and one added at the end reads past the array.
    static const char* const names[] = {
        "DpsSkill", "DpsSkillOnlyOnServer", "DpsSkillOnMovement", "HealDpsSkill", "OneHitOnlyForwardSkill",
        "OneTimeExplosionDamageSkill", "OneTimeHealSkill", "SimpleOneHitForwardSkill", "SimpleOneTargetSkill",
        "StopMovementAreaSkill", "TrapTypeSkill", "TrowAndExplodeSkill", "SummonSkill"};
    return std::string("test/") + names[static_cast<int>(kind)];
}

// A damage skill of 100 % of the physical attack.
inline Skill Strike(float lifeTime = 1.f, float ticTime = 0.2f) {
    Skill s;
    // With an attack of 100, no defences and draws at their maximum, 100 % comes to exactly 100
    // life per hit, the unit Hits counts in.
    s.Damage = 100;
    s.LifeTime = lifeTime;
    s.DpsTicTime = ticTime;
    return s;
}

// A heal of 50 % of the magic attack.
inline Skill Mend(float lifeTime = 1.f, float ticTime = 0.2f) {
    Skill s = Strike(lifeTime, ticTime);
    // The physical part is cleared so that only the magic part counts; the timing stays that of
    // Strike.
    s.Damage = 0;
    s.MagicDamage = 50;
    return s;
}

inline const char* kMatchA = "MATCHA";
inline const char* kMatchB = "MATCHB";

// Fighters keep a pointer to the catalogue held here, so a Field must stay in place while its
// fighters are in use.
class Field {
public:
    nettest::Session net;
    HeroDB catalogue;
    HeroDB enemies;
    std::vector<std::string> templates;

    // With host true the server and a local client run together; with false only the server runs,
    // which is what a test with a remote client needs.
    explicit Field(bool host = true) {
        RegisterHeroTemplates();
        catalogue.Heroes.Add(Hero{});
        Hero summoned;
        summoned.HeroName = engine::String("Wolf");
        // The summon templates are built from this table, so it is filled before the registration
        // below.
        enemies.Heroes.Add(summoned);
        templates = RegisterSkillObjectTemplates(TestRows(), enemies);
        if (host) {
            net.StartHost();
            net.AllReady();
        } else {
            net.StartServer();
        }
    }

    // A fighter standing at `at`, of that match and team, with 1000 life, attack 100 and magic 100,
    // no defences.
    Stats& Fighter(const char* match, std::uint16_t team, engine::Vector3 at, bool monster = false) {
        engine::GameObject* g =
            engine::Templates::Instantiate(monster ? kMonsterTemplate : kHeroTemplate, at, engine::IdentityRotation());
        Player& player = *g->GetComponent<Player>();
        player.HeroDb = &catalogue;
        player.MatchId = engine::String(match);
        // The match is set twice, as the player's id and as the object's network group, and both
        // before Spawn, so the fighter is in its match from the moment it is spawned.
        SkillBase::PutInMatch(*g, MatchExtensions::ToGuid(match));
        net.server->Server()->Spawn(*g);
        Stats& s = *player.Stats;
        s.HeroTeam = team;
        s.MaxLifePoints = 1000;
        s.LifePoints = 1000;
        s.AttackPhysic = 100;
        s.AttackMagic = 100;
        // A level other than 1 lets the summon tests tell an inherited level from a fixed one.
        s.HeroLevel = 7;
        s.Random = std::make_shared<Highest>();
        return s;
    }

    // Damage taken so far, in hits of 100.
    static int Hits(const Stats& s) { return (1000 - s.LifePoints.Get()) / 100; }

    // A wall (shared arena geometry) of that size centred at `at`.
    engine::GameObject& Wall(engine::Vector3 at, engine::Vector3 size) {
        // The wall gets no network identity and no match, so it stands in the way of shots from
        // both matches.
        engine::GameObject& g = net.world.Create("Wall");
        g.transform().SetPosition(at);
        g.AddComponent<engine::BoxCollider>().SetSize(size);
        return g;
    }

    template <class T = SkillBase>
    T* Cast(const std::string& name, const Skill& skill, Stats& caster, engine::Vector3 at,
            std::optional<engine::Quaternion> rotation = engine::IdentityRotation(), bool keepOnServer = false,
            std::optional<engine::Vector3> target = std::nullopt) {
        // The group comes from the caster's own match id, so a test cannot place an object in a
        // match other than its caster's.
        const Player* p = caster.Player.get();
        SkillObjectLaunch launch{.Template = name,
                                 .Position = at,
                                 .Rotation = rotation,
                                 .Group = MatchExtensions::ToGuid(p->MatchId.Get().str()),
                                 .KeepOnServer = keepOnServer,
                                 .Target = target};
        // The result is null when nothing was placed or when the object is not a T. It is a plain
        // pointer, so a test that looks at the object after its end keeps an engine::Ptr beside
        // it.
        return dynamic_cast<T*>(PlaceSkillObject(launch, skill, caster));
    }

    // A remote client (of a dedicated server) that accepts the skill objects, its player object
    // in that match.
    engine::NetworkManager& JoinClient(const char* match) {
        engine::NetworkManager& client = net.MakeManager("Client" + std::to_string(net.clients.size()));
        // The client must know the template names before it starts, since it makes its copies of
        // spawned objects from them.
        for (const std::string& name : templates) client.SpawnTemplates.push_back(name);
        client.gameObject().GetComponent<engine::Transport>()->Port = net.server->ServerPort();
        client.StartClient();
        net.clients.push_back(&client);
        net.AllReady();
        // The group is set on the server's player object for this client, which exists only once
        // the client is ready; without it the client would not be in the match whose objects it
        // should see.
        net.ServerPlayerOf(client)->gameObject().GetComponent<engine::NetworkIdentity>()->SetGroup(
            MatchExtensions::ToGuid(match));
        // These rounds give the group change time to reach the client before the caller goes on.
        net.Pump(2);
        return client;
    }
    // The client's copy of a server object, or null.
    template <class T>
    T* CopyOn(engine::NetworkManager& client, const engine::Component& serverSide) {
        // The network id is the same on both sides, so it leads from the server's object to the
        // client's copy.
        return net.On<T>(client, serverSide.gameObject().GetComponent<engine::NetworkIdentity>()->NetId());
    }

    template <class T>
    static int Count() {
        int n = 0;
        // Objects already queued for destruction can still be found, so they are left out of the
        // count.
        for (T* t : engine::FindObjectsOfType<T>()) n += t->gameObject().IsDestroyQueued() ? 0 : 1;
        return n;
    }

    void Advance(float seconds) { net.world.Advance(seconds); }
    void Frame() { net.world.Frame(); }
};

}  // namespace skilltest
