#pragma once
// The networked base of every object a skill leaves in the arena: the skill and the caster it
// was handed, its synchronised life time, its match, and what every kind shares: who counts as
// an enemy or an ally, the area pass, the removal and the effect shown where it ends.
//
// The launcher creates the object, puts it into the caster's match (PutInMatch), calls SetSkill
// and network-spawns it unless the skill keeps it on the server. Only the server's object has a
// caster: a client's copy never applies damage or healing.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/net/Guid.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/SyncVar.h"
#include "engine/physics/LayerMask.h"
#include "game/data/tables/Skill.h"

class Stats;
namespace engine {
class GameObject;
}

// The layer the fighters' colliders are on: what the area passes look at.
inline constexpr int kFightersLayer = 0;
// The layer of the skill objects' own volumes, which no area pass looks at.
inline constexpr int kSkillObjectsLayer = 9;

class SkillBase : public engine::NetworkBehaviour {
public:
    // --- fields, in declaration order ---
    // Server only: the skill it was handed (a default skill before); shared with the cast.
    const Skill& SkillStats() const;
    engine::SyncVar<float> SkillLifeTime{this};        // bit 0
    engine::Ptr<::Stats> CasterStats;                  // server only
    std::string OnDestroyEffect;                       // template of the effect where it ends; empty for none

    void Awake() override;
    void OnStartServer() override;

    // Server: the skill and its caster; the removal after the skill's life time.
    void SetSkill(std::shared_ptr<const Skill> skillSettings, Stats& casterStats);
    const std::shared_ptr<const Skill>& SharedSkillStats() const { return skill_; }
    // A further removal after `time` seconds; whichever comes first removes the object.
    void DestroyByForceTime(float time);
    // Removes the object (once; later calls do nothing).
    virtual void DestroyAttack() = 0;
    // Runs when the object is destroyed: the local copy of OnDestroyEffect where it ends, except
    // for a networked object on a dedicated server.
    virtual void OnSkillDestroyed();
    void OnDestroy() override { OnSkillDestroyed(); }

    // Full form: SkillLifeTime as f32. Changes: the 64-bit dirty mask, then SkillLifeTime as f32
    // when bit 0 is set. A kind with fields of its own appends its block after this one.
    bool OnSerialize(engine::Writer& w, bool initialState) override;
    void OnDeserialize(engine::Reader& r, bool initialState) override;

    // The match the object belongs to: its identity's interest group.
    const engine::Guid& MatchGroup() const;
    // Gives the object and its volumes the match's group (before it is spawned).
    static void PutInMatch(engine::GameObject& object, const engine::Guid& group);

    // A fighter of this object's match.
    bool InMatch(const Stats& candidate) const;
    // Of this match and of another team than the caster; false without a caster.
    bool IsEnemy(const Stats& candidate) const;
    // Of this match and of the caster's team, the caster included; false without a caster.
    bool IsAlly(const Stats& candidate) const;

    // The skill form of the damage, with the caster's current attack values.
    void HitEnemy(Stats& enemy);
    // A heal kind's heal of one ally: the skill's fixed amount then its changes, or the heal
    // with the caster's attack values.
    void HealAlly(Stats& ally);

    enum class AreaEffect { Damage, Heal };
    // Every fighter of this match within `radius` on the layers of `mask`, in the order the
    // physics engine returns them: enemies take the hit (Damage), allies the heal (Heal).
    void AreaPass(float radius, engine::LayerMask mask, AreaEffect effect);

protected:
    // Network-spawned by this process acting as server.
    bool IsServerCopy() const;
    // This object is the server's (a server-only object included).
    bool ServerProcess() const;
    // The object was handed a caster that is gone since: it ends itself (true: stop here).
    bool EndsForMissingCaster();
    bool Removed() const { return removed_; }
    // This process's object was handed a caster (the server's object).
    bool HadCaster() const { return hadCaster_; }
    // The removal shared by the kinds: first deactivated (unless told not to), then destroyed
    // on the network (a server-only object is destroyed the same way). True the first time.
    bool Remove(bool deactivateFirst = true);

private:
    struct MatchSeen {
        std::string Code;
        engine::Guid Group;
        bool Same = false;
        bool Known = false;
    };
    mutable MatchSeen matchSeen_;
    std::shared_ptr<const Skill> skill_;
    bool hadCaster_ = false;
    bool removed_ = false;
    bool dedicatedServerCopy_ = false;
};
