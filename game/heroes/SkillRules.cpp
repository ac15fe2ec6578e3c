/*
 * Joins the saved hero records with the hero catalogue by index, without touching the screen or
 * the store. SkillOf does the bounds checks for the party rules, so a stale or empty index gives
 * null there. Returned skill pointers point into the catalogue.
 */
#include "game/heroes/SkillRules.h"

#include "game/data/records/HeroUnlocked.h"
#include "game/data/tables/Hero.h"

namespace SkillRules {

const Skill* SkillOf(const HeroDB& db, int heroIndex, int skillIndex) {
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index; the
    // empty shortcut {-1, -1} thus yields none.
    if (heroIndex < 0 || heroIndex >= db.Heroes.Count()) return nullptr;
    const auto& skills = db.Heroes[static_cast<std::size_t>(heroIndex)].HeroSkills.Skills;
    if (skillIndex < 0 || skillIndex >= skills.Count()) return nullptr;
    return &skills[static_cast<std::size_t>(skillIndex)];
}

std::vector<int> SwapCandidates(const Hero& hero) {
    std::vector<int> out;
    const auto& skills = hero.HeroSkills.Skills;
    for (int i = 0; i < skills.Count(); ++i) {
        if (skills[static_cast<std::size_t>(i)].TypeOfSkill != Skill::SkillType::ActiveSkill) continue;
        for (const SkillSlotType& node : hero.SkillTreeConfig)
            if (node.Type == SkillSlotType::SlotType::Skill && node.SkillIndex == i) {
                out.push_back(i);
                // One matching node is enough; without the break a skill with two nodes would be
                // listed twice.
                break;
            }
    }
    return out;
}

std::vector<ShortcutSkill> PickList(const HeroDB& db, const std::vector<HeroUnlocked*>& party) {
    std::vector<ShortcutSkill> out;
    for (const HeroUnlocked* h : party)
        for (std::uint16_t s : h->EquippedSkillsIndex) {
            const Skill* skill = SkillOf(db, h->Index, s);
            if (skill && skill->TypeOfSkill == Skill::SkillType::ActiveSkill) out.emplace_back(h->Index, s);
        }
    return out;
}

std::array<ShortcutSkill, 2> CheckShortcuts(const HeroDB& db, const std::vector<HeroUnlocked*>& party,
                                            const std::vector<ShortcutSkill>& stored,
                                            std::array<ShortcutSkill, 2> slots) {
    for (std::size_t i = 0; i < slots.size() && i < stored.size(); ++i) {
        const ShortcutSkill& entry = stored[i];
        bool fits = false;
        // The sign test must precede the cast, since -1 would become 65535. With stored {2,5} and
        // {4,1} and hero 4 gone from the party, {2,5} can stay and the second slot becomes
        // {-1,-1}.
        for (const HeroUnlocked* h : party)
            if (h->Index == entry.HeroIndex && entry.SkillIndex >= 0 &&
                h->EquippedSkillsIndex.Contains(static_cast<std::uint16_t>(entry.SkillIndex)) &&
                SkillOf(db, entry.HeroIndex, entry.SkillIndex))
                fits = true;
        slots[i] = fits ? entry : kEmptyShortcut;
    }
    return slots;
}

}  // namespace SkillRules
