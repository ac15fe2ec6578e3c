#pragma once
// The summoning skill object: it lives on the server only and makes one summoned fighter, built
// like a mission monster but fighting for the caster's team. While it lives it ties the summon
// to its caster: the summon attacks what a hero caster attacks and dies with the caster or at
// the skill's life time.

#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/battle/EnemyCounter.h"
#include "game/battle/HeroTemplates.h"
#include "game/battle/skills/SkillBase.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/net/screens/ScreenSlot.h"

class Player;
struct HeroDB;

// What a summoning object asks of its summon's search for enemies (the monsters' detection
// component implements it): a search radius, and to start searching.
class EnemySearch {
public:
    virtual ~EnemySearch() = default;
    virtual void SetSearchRadius(float radius) = 0;
    virtual void SetSearchActive(bool active) = 0;
};

class SummonSkill : public SkillBase {
public:
    // --- fields, in declaration order, after the base's ---
    bool Active = false;
    std::string Enemy = kMonsterTemplate;  // the summoned fighter's template
    ComponentRef<EnemyCounter> GameManagerPvE;
    bool FixedLevel = false;
    HeroUnlocked EnemyProperties;
    // The catalogue the summon is built from (the template's); the enemy table when none.
    const HeroDB* EnemyDb = nullptr;
    engine::Ptr<::Player> Summon;

    // Server: makes the summon near the object and activates the object.
    void SpawnEnemy();
    // A walkable point near `center`: a random point of the sphere of `maxDistance` drawn from
    // the caster's match, moved to the nearest walkable point within `maxDistance` (infinite
    // when none is found).
    engine::Vector3 GetRandomPoint(const engine::Vector3& center, float maxDistance);

    // Server, every frame while active: the caster's death or disappearance kills the summon
    // and ends the object, the summon's death ends it, and a hero caster's living target
    // becomes the summon's.
    void Update() override;
    // Deactivates the object, kills a living summon, and removes the object.
    void DestroyAttack() override;

private:
    engine::Vector3 InsideUnitSphere();
    void KillSummon();
    void FollowCasterTarget(Stats& caster, ::Player& summon);
};
