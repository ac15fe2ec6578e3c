#pragma once
// What the skill tree decides, over the records alone: which nodes touch (left, right, above,
// below; rows do not wrap and diagonals never count), which locked nodes can be unlocked now,
// what a node costs and gains, and the unlock and the paid reset themselves. Every operation
// refuses (logged, nothing changed) a hero that is not owned or not in the catalogue, a node
// outside the tree and a node type outside its table; a flag list shorter than the tree reads its
// missing nodes as locked.

#include <cstdint>
#include <vector>

#include "game/data/tables/SkillSlotType.h"
#include "game/heroes/StatPreview.h"

struct DataUser;
struct Hero;
struct HeroDB;
struct HeroUnlocked;

namespace SkillTreeRules {

inline constexpr int kNodes = 64;
inline constexpr int kRow = 8;
inline constexpr int kResetPrice = 35;

// The nodes next to `node`, in the order right, left, above, below.
std::vector<int> Neighbours(int node, int nodeCount = kNodes);

bool Unlocked(const HeroUnlocked& hero, int node);
// Locked and next to an unlocked node.
bool CanBeUnlocked(const HeroUnlocked& hero, int node, int nodeCount = kNodes);
int UnlockedCount(const HeroUnlocked& hero);

// Skill points: 2 for a skill node, 1 for a stat node.
int Price(SkillSlotType::SlotType type);
// The five values a stat node adds (life ten times its amount); zeros for a skill node.
FiveValues Gain(const SkillSlotType& node);
// The node's type is one of the table's.
bool ValidType(SkillSlotType::SlotType type);

enum class UnlockResult { Unlocked, AlreadyUnlocked, NotReachable, NoSkillPoints, Refused };
// Unlocks `node` of the owned hero: the points paid, the flag set, a skill node's skill unlocked
// and, when it is active and at most two skills are equipped, equipped. Does not save.
UnlockResult Unlock(DataUser& user, const HeroDB& db, int heroIndex, int node);

enum class ResetResult { Reset, NoDiamonds, Refused };
// Only the start node stays unlocked, the skill lists keep only the start node's skill (equipped
// when it is active), the points are given back (level - 1) and 35 diamonds are paid. Does not save.
ResetResult Reset(DataUser& user, const HeroDB& db, int heroIndex);

// The catalogue entry and owned record of a hero that both exist and whose tree is well formed;
// null (logged) otherwise.
struct OwnedHero {
    HeroUnlocked* Record = nullptr;
    const Hero* Catalogue = nullptr;
    explicit operator bool() const { return Record && Catalogue; }
};
OwnedHero Find(DataUser& user, const HeroDB& db, int heroIndex, const char* what);

}  // namespace SkillTreeRules
