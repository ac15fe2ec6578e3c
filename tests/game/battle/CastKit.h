#pragma once
// Casting on a real arena: the fight fixture with the test skill objects registered, fighters
// armed with skills made to order, and what a cast left behind (objects, marks, cool-downs).

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "game/battle/SkillController.h"
#include "game/battle/skills/SkillBase.h"
#include "game/battle/skills/SkillObjects.h"
#include "game/battle/skills/TrowAndExplodeSkill.h"
#include "tests/game/battle/FightKit.h"
#include "tests/game/battle/skills/SkillKit.h"

namespace casttest {

using fighttest::Fight;
using fighttest::Kind;
using fighttest::S;
using Type = Skill::SkillLaunchType;

// The arena's open floor around its centre.
inline const engine::Vector3 kHere{-14.f, 0.f, 12.f};

// A skill of that type whose object (a long-lived damage zone unless told) keeps still.
inline Skill Cast(Type type, float launch = 0.5f, float recover = 0.4f, std::uint16_t coolDown = 10) {
    Skill s = skilltest::Strike(30.f, 5.f);
    s.LaunchType = type;
    s.LaunchTime = launch;
    s.LaunchTime2 = 0.3f;
    s.RecuperationTime = recover;
    s.CoolDown = coolDown;
    s.AllowedCastDistance = 8.f;
    s.SkillPrefab = engine::String(skilltest::Of(skilltest::Kind::DpsSkill));
    return s;
}

class Casting {
public:
    Fight f;
    HeroDB enemies;

    explicit Casting(bool host = false) : f(host) {
        Hero wolf;
        wolf.HeroName = engine::String("Wolf");
        enemies.Heroes.Add(wolf);
        for (const std::string& name : RegisterSkillObjectTemplates(skilltest::TestRows(), enemies))
            f.net.server->SpawnTemplates.push_back(name);
        f.net.server->SpawnTemplates.push_back(kMonsterTemplate);
    }

    // The fighter's hero type gets these skills and its record is built.
    static SkillController& Arm(Stats& s, const std::vector<Skill>& skills) {
        Player& p = *s.Player;
        p.HeroSkills.Skills = engine::List<Skill>::Empty();
        for (const Skill& skill : skills) p.HeroSkills.Skills.Add(skill);
        p.SkillController->AddPlayerSkills();
        return *p.SkillController;
    }
    static SkillController& Skills(const Stats& s) { return *s.Player->SkillController; }
    static float CoolDown(const Stats& s, std::uint16_t i = 0) { return Skills(s).HeroSkills.SkillCoolDowns[i]; }

    // The skill objects standing in the arena (the caster's own and every other).
    static std::vector<SkillBase*> Objects() {
        std::vector<SkillBase*> out;
        for (SkillBase* o : engine::FindObjectsOfType<SkillBase>())
            if (!o->gameObject().IsDestroyQueued()) out.push_back(o);
        return out;
    }
    static std::vector<TrowAndExplodeSkill*> Thrown() {
        std::vector<TrowAndExplodeSkill*> out;
        for (auto* o : engine::FindObjectsOfType<TrowAndExplodeSkill>())
            if (!o->gameObject().IsDestroyQueued()) out.push_back(o);
        return out;
    }
    // How far the caster's facing is from looking at the point, in the ground plane (0: straight at it).
    static float FacingError(const Stats& s, const engine::Vector3& point) {
        engine::Vector3 to = point - Fight::Where(s);
        engine::Vector3 fwd = s.transform().Forward();
        to.y = 0.f;
        fwd.y = 0.f;
        return 1.f - glm::dot(glm::normalize(to), glm::normalize(fwd));
    }
};

}  // namespace casttest
