#pragma once
// One rule for casting a hero's skill automatically; a hero type holds one rule per skill, the
// rule of skill i at position i. Every fighter works on its own copies.

#include <cstdint>

#include "game/data/tables/Skill.h"

struct AutomaticSkills {
    enum class TargetType : std::int32_t {
        CurrentTarget = 0,
        RandomTarget = 1,
        HealerTarget = 2,
        SelfTarget = 3,
        RandomTargetNoCurrent = 4,
        RandomTargetNoCurrentMultiple = 5,
        Allie = 6,
    };

    bool Active = false;
    bool CanNotBeAutomatic = false;
    Skill::SkillLaunchType SkillLaunchType = Skill::SkillLaunchType::SimpleAttack;
    std::uint16_t SkillIndex = 0;
    TargetType TargetSkillType = TargetType::CurrentTarget;
    float MinDistance = 0.f;
    float MaxDistance = 0.f;
    bool ResearchTarget = false;
    bool Locked = false;
    bool CheckForLife = false;
    int LifeLessThan = 0;

    template <class V>
    void Fields(V& v) {
        v("Active", Active);
        v("CanNotBeAutomatic", CanNotBeAutomatic);
        v("SkillLaunchType", SkillLaunchType);
        v("SkillIndex", SkillIndex);
        v("TargetSkillType", TargetSkillType);
        v("MinDistance", MinDistance);
        v("MaxDistance", MaxDistance);
        v("ResearchTarget", ResearchTarget);
        v("Locked", Locked);
        v("CheckForLife", CheckForLife);
        v("LifeLessThan", LifeLessThan);
    }
};
