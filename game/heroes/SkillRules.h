#pragma once
// What the skill tab decides, over the records alone: the active skills a hero may swap in, the
// party's equipped active skills offered for the two shortcut slots, and which stored shortcuts
// still fit the team.

#include <array>
#include <vector>

#include "game/data/records/ShortcutSkill.h"

struct Hero;
struct HeroDB;
struct HeroUnlocked;
struct Skill;

namespace SkillRules {

inline const ShortcutSkill kEmptyShortcut{-1, -1};

// The catalogue skill of a hero index and skill index; none when either is outside the catalogue.
const Skill* SkillOf(const HeroDB& db, int heroIndex, int skillIndex);

// The hero's active skills that have a skill node in its tree, in skill order.
std::vector<int> SwapCandidates(const Hero& hero);

// The equipped active skills of the party, team order first, then each hero's equipped order;
// passive entries and entries outside the catalogue are skipped.
std::vector<ShortcutSkill> PickList(const HeroDB& db, const std::vector<HeroUnlocked*>& party);

// The two slots after testing the stored entries against the party: an entry stays when a party
// hero of that index has that skill equipped, else its slot empties; a slot without a stored
// entry keeps what it held.
std::array<ShortcutSkill, 2> CheckShortcuts(const HeroDB& db, const std::vector<HeroUnlocked*>& party,
                                            const std::vector<ShortcutSkill>& stored,
                                            std::array<ShortcutSkill, 2> slots);

}  // namespace SkillRules
