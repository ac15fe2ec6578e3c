#pragma once
// The skill asset of one hero type: its basic attack and its skills.

#include <cstdint>

#include "engine/core/Nullable.h"
#include "game/data/tables/Skill.h"

struct HeroSkills {
    enum class TypeOfAttack : std::int32_t { Melee = 0, Range = 1 };

    TypeOfAttack AttackType = TypeOfAttack::Melee;
    float LaunchTime = 0.f;      // from the start of a basic attack to its hit or launch
    float AttackTime = 0.f;      // length of a basic attack
    float AttackLifeTime = 0.f;  // life of the launched attack object
    engine::String Attack;       // object template a ranged basic attack launches
    int AttackNumber = 1;        // projectiles per ranged attack
    float TimeBetweenMultipleAttacks = 0.f;
    engine::List<Skill> Skills;  // the position is the skill index

    template <class V>
    void Fields(V& v) {
        v("AttackType", AttackType);
        v("LaunchTime", LaunchTime);
        v("AttackTime", AttackTime);
        v("AttackLifeTime", AttackLifeTime);
        v("Attack", Attack);
        v("AttackNumber", AttackNumber);
        v("TimeBetweenMultipleAttacks", TimeBetweenMultipleAttacks);
        v("Skills", Skills);
    }
};
