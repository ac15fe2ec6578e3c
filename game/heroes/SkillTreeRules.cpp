/*
 * Applies the skill tree's rules to the player's records and the hero catalogue, without touching
 * the screen. Unlock and Reset both begin with Find, which validates the hero and the entire tree,
 * and finish their other tests before the first write, so a refusal leaves the records as they
 * were. Neighbours feeds CanBeUnlocked, which Unlock consults for reachability. Changes go through
 * the record that Find returns, and saving is left to the caller.
 */
#include "game/heroes/SkillTreeRules.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/tables/Hero.h"

namespace SkillTreeRules {

namespace {

void Refuse(const char* what, const std::string& why) {
    engine::Log::Warning(engine::Format("Skill tree: {0} refused: {1}", what, why));
}

// Only a skill node uses SkillIndex as an index into the hero's skills; in a stat node the same
// field is an amount, so it has no range to meet here.
bool SkillNodeFits(const Hero& hero, const SkillSlotType& node) {
    return node.Type != SkillSlotType::SlotType::Skill ||
           (node.SkillIndex >= 0 && node.SkillIndex < hero.HeroSkills.Skills.Count());
}

}  // namespace

// Treats the node numbers as a flat grid of kRow columns. Node 7 ends the first row and gives 6
// and 15; node 8 begins the second and gives 9, 0 and 16. Without the modulo tests 7 and 8 would
// touch.
std::vector<int> Neighbours(int node, int nodeCount) {
    std::vector<int> out;
    if (node < 0 || node >= nodeCount) return out;
    if ((node + 1) % kRow != 0 && node + 1 < nodeCount) out.push_back(node + 1);
    if (node % kRow != 0) out.push_back(node - 1);
    if (node >= kRow) out.push_back(node - kRow);
    if (node + kRow < nodeCount) out.push_back(node + kRow);
    return out;
}

bool Unlocked(const HeroUnlocked& hero, int node) {
    return node >= 0 && node < hero.SkillTreeNodesUnlocked.Count() && hero.SkillTreeNodesUnlocked[node];
}

bool CanBeUnlocked(const HeroUnlocked& hero, int node, int nodeCount) {
    if (node < 0 || node >= nodeCount || Unlocked(hero, node)) return false;
    for (int n : Neighbours(node, nodeCount))
        if (Unlocked(hero, n)) return true;
    return false;
}

int UnlockedCount(const HeroUnlocked& hero) {
    int count = 0;
    // Adds a flag as 0 or 1 and stops at kNodes, so surplus entries in a longer list do not count.
    for (int n = 0; n < kNodes; ++n) count += Unlocked(hero, n);
    return count;
}

// Relies on Skill being the first enumerator and MagicDefense the last.
bool ValidType(SkillSlotType::SlotType type) {
    return type >= SkillSlotType::SlotType::Skill && type <= SkillSlotType::SlotType::MagicDefense;
}

int Price(SkillSlotType::SlotType type) { return type == SkillSlotType::SlotType::Skill ? 2 : 1; }

FiveValues Gain(const SkillSlotType& node) {
    FiveValues g{};
    if (node.Type == SkillSlotType::SlotType::Skill || !ValidType(node.Type)) return g;
    // The stat types follow Skill in the order of the five values, so subtracting one turns a type
    // into an index: Life becomes 0. A Life amount of 5 gives 50.
    const int v = static_cast<int>(node.Type) - 1;
    g[v] = node.Type == SkillSlotType::SlotType::Life ? node.SkillIndex * 10 : node.SkillIndex;
    return g;
}

OwnedHero Find(DataUser& user, const HeroDB& db, int heroIndex, const char* what) {
    HeroUnlocked* record = user.GetHeroUnlocked(heroIndex);
    if (!record) {
        Refuse(what, engine::Format("hero {0} is not owned", heroIndex));
        return {};
    }
    if (heroIndex < 0 || heroIndex >= db.Heroes.Count()) {
        Refuse(what, engine::Format("hero {0} is not in the catalogue", heroIndex));
        return {};
    }
    const Hero& hero = db.Heroes[heroIndex];
    if (hero.SkillTreeConfig.Count() < kNodes) {
        Refuse(what, engine::Format("hero {0} has {1} tree nodes, not {2}", heroIndex, hero.SkillTreeConfig.Count(), kNodes));
        return {};
    }
    // One bad node refuses the hero altogether, even if the caller asks about another node.
    // Callers count on this when they read nodes and skills without further tests.
    for (int n = 0; n < kNodes; ++n)
        if (!ValidType(hero.SkillTreeConfig[n].Type) || !SkillNodeFits(hero, hero.SkillTreeConfig[n])) {
            Refuse(what, engine::Format("node {0} of hero {1} is outside its tables", n, heroIndex));
            return {};
        }
    return {record, &hero};
}

UnlockResult Unlock(DataUser& user, const HeroDB& db, int heroIndex, int node) {
    OwnedHero owned = Find(user, db, heroIndex, "unlock");
    if (!owned) return UnlockResult::Refused;
    HeroUnlocked& hero = *owned.Record;
    if (node < 0 || node >= kNodes) {
        Refuse("unlock", engine::Format("node {0} is outside the tree", node));
        return UnlockResult::Refused;
    }
    if (Unlocked(hero, node)) return UnlockResult::AlreadyUnlocked;
    if (!CanBeUnlocked(hero, node)) {
        Refuse("unlock", engine::Format("node {0} touches no unlocked node", node));
        return UnlockResult::NotReachable;
    }
    const SkillSlotType& slot = owned.Catalogue->SkillTreeConfig[node];
    const int price = Price(slot.Type);
    // The last test before anything is written. It also keeps the unsigned subtraction below from
    // wrapping: a skill node costs 2, so 1 point is not enough.
    if (hero.SkillsPoints < price) return UnlockResult::NoSkillPoints;
    if (slot.Type == SkillSlotType::SlotType::Skill) {
        const auto skill = static_cast<std::uint16_t>(slot.SkillIndex);
        user.UnlockSkill(skill, heroIndex);
        // With two skills equipped a new active one becomes the third; with three it is unlocked
        // but not equipped.
        if (owned.Catalogue->HeroSkills.Skills[skill].TypeOfSkill == Skill::SkillType::ActiveSkill &&
            user.GetEquippedSkills(static_cast<std::uint16_t>(heroIndex)).Count() <= 2)
            user.SetHeroSkillOnActiveSkillList(skill, heroIndex);
    }
    // A short list has no element to write for a later node: with 10 flags, node 12 would be out
    // of range. The list is rebuilt at 64 entries, keeping the old flags and locking the rest.
    if (hero.SkillTreeNodesUnlocked.Count() < kNodes) {
        engine::List<bool> flags = engine::List<bool>::Empty();
        for (int n = 0; n < kNodes; ++n) flags.push_back(Unlocked(hero, n));
        hero.SkillTreeNodesUnlocked = flags;
    }
    hero.SkillTreeNodesUnlocked[node] = true;
    hero.SkillsPoints = static_cast<std::uint16_t>(hero.SkillsPoints - price);
    return UnlockResult::Unlocked;
}

ResetResult Reset(DataUser& user, const HeroDB& db, int heroIndex) {
    OwnedHero owned = Find(user, db, heroIndex, "reset");
    if (!owned) return ResetResult::Refused;
    if (user.Diamonds < kResetPrice) return ResetResult::NoDiamonds;
    HeroUnlocked& hero = *owned.Record;
    const Hero& catalogue = *owned.Catalogue;
    const int start = catalogue.StartSkillTreeSlot;
    engine::List<bool> flags = engine::List<bool>::Empty();
    for (int n = 0; n < kNodes; ++n) flags.push_back(n == start);
    hero.SkillTreeNodesUnlocked = flags;
    // The lists keep the start node's skill only: after a swap in the tavern the first equipped
    // entry may be a skill whose node has just been locked.
    hero.UnlockedSkillsIndex = engine::List<std::uint16_t>::Empty();
    hero.EquippedSkillsIndex = engine::List<std::uint16_t>::Empty();
    if (start >= 0 && start < kNodes && catalogue.SkillTreeConfig[start].Type == SkillSlotType::SlotType::Skill) {
        const auto skill = static_cast<std::uint16_t>(catalogue.SkillTreeConfig[start].SkillIndex);
        hero.UnlockedSkillsIndex.push_back(skill);
        if (catalogue.HeroSkills.Skills[skill].TypeOfSkill == Skill::SkillType::ActiveSkill)
            hero.EquippedSkillsIndex.push_back(skill);
    }
    // Sets the points from the level instead of adding up what was spent: level 10 gives 9. Level
    // 0 is handled apart, as minus one would wrap to 65535 in 16 bits.
    hero.SkillsPoints = static_cast<std::uint16_t>(hero.Level > 0 ? hero.Level - 1 : 0);
    user.Diamonds -= kResetPrice;
    return ResetResult::Reset;
}

}  // namespace SkillTreeRules
