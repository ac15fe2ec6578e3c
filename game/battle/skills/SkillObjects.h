#pragma once
// The skill objects' templates, one per row of the skill-object table, and the launcher's steps
// that put one into the arena.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/net/Guid.h"

class SkillBase;
namespace engine {
class GameObject;
}
class Stats;
struct Skill;
struct SkillObjectsDb;
struct HeroDB;

// A skill record as a cast and the objects it leaves share it, read-only: handing it on copies
// no texts.
using SharedSkill = std::shared_ptr<const Skill>;

struct SkillObjectLaunch {
    std::string_view Template;
    engine::Vector3 Position{0.f};
    // None: the template's own rotation.
    std::optional<engine::Quaternion> Rotation;
    // The caster's match.
    engine::Guid Group;
    // The skill keeps the object on the server (no network spawn).
    bool KeepOnServer = false;
    // A thrown object's landing point.
    std::optional<engine::Vector3> Target;
    // The object moves with this one (a caster carrying its skill); none: it stands alone.
    engine::GameObject* Parent = nullptr;
};

// Creates the object from its template at the point, puts it into the match, hands it the skill
// and the caster (a thrown object also its target) and network-spawns it unless it is kept on
// the server. A summoning object always stays on the server, takes the caster's referee and
// makes its summon at once. Null (and an error line) when the template makes no skill object.
SkillBase* PlaceSkillObject(const SkillObjectLaunch& launch, SharedSkill skill, Stats& caster);
// The same with a copy of `skill`.
SkillBase* PlaceSkillObject(const SkillObjectLaunch& launch, const Skill& skill, Stats& caster);

// Registers one template per row (again: the same builders), summons built from `enemies`,
// which must outlive the templates; returns
// their names, which clients must accept as spawnable.
std::vector<std::string> RegisterSkillObjectTemplates(const SkillObjectsDb& table, const HeroDB& enemies);
// The same from the game's current tables.
std::vector<std::string> RegisterSkillObjectTemplates();
