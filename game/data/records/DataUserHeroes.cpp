// Owned heroes, the party, the heroes' skills and the shortcut bar.

#include <limits>

#include "game/data/records/DataUser.h"

namespace {

// A fresh empty list for lookups of a hero that is not owned; it belongs to no record.
engine::List<std::uint16_t>& NoSkills() {
    static engine::List<std::uint16_t> none;
    // Callers get a reference they can write to, so whatever an earlier one added must be dropped
    // before the list is handed out again.
    none = engine::List<std::uint16_t>::Empty();
    return none;
}

// Hero levels and skill points stop at the top of their 16 bits instead of wrapping to 0.
std::uint16_t OneMore(std::uint16_t value) {
    return value == std::numeric_limits<std::uint16_t>::max() ? value : static_cast<std::uint16_t>(value + 1);
}

}  // namespace

bool DataUser::HeroIsUnlocked(int heroIndex) const {
    for (const HeroUnlocked& h : UnlockedHeroes) {
        if (h.Index == heroIndex) return true;
    }
    return false;
}

// The pointer leads into UnlockedHeroes itself: writes through it change the owned hero. Don't
// hold it across a change of that list, such as UnlockHero, which may move the records.
HeroUnlocked* DataUser::GetHeroUnlocked(int heroIndex) {
    for (HeroUnlocked& h : UnlockedHeroes) {
        if (h.Index == heroIndex) return &h;
    }
    return nullptr;
}

void DataUser::UnlockHero(std::uint16_t heroIndex, std::uint16_t heroLevel, std::uint16_t equipWeapon,
                          Weapon::WeaponType weaponType, int startCardPosition) {
    // The weapon comes first because the hero's record stores the number of this new copy. With
    // copies 0 and 1 already known, the hero is given copy 2, not one of the older ones.
    WeaponUnlocked copy = UnlockWeapon(equipWeapon, weaponType);
    UnlockedHeroes.Add(HeroUnlocked(heroIndex, heroLevel, equipWeapon,
                                    static_cast<std::uint16_t>(copy.WeaponNumberInStock), startCardPosition, -1, -1,
                                    -1, -1, -1, -1, -1, -1));
}

void DataUser::SetHeroesOnTeam(engine::List<std::uint16_t> heroes) { HeroesOnTeams = std::move(heroes); }

std::vector<HeroUnlocked*> DataUser::GetHeroOnParty() {
    std::vector<HeroUnlocked*> party;
    // Party order comes from HeroesOnTeams, not from the order of unlocking. The result can be
    // shorter than the team list, so a position in it need not be the team slot.
    for (std::uint16_t index : HeroesOnTeams) {
        if (HeroUnlocked* h = GetHeroUnlocked(index)) party.push_back(h);
    }
    return party;
}

void DataUser::SetHeroOnTraining(int heroIndex, bool training) {
    for (HeroUnlocked& h : UnlockedHeroes) {
        if (h.Index == heroIndex) h.Training = training;
    }
}

// The first hero flagged wins. The result for none is -1 because 0 can be a hero index.
int DataUser::GetTrainingHero() const {
    for (const HeroUnlocked& h : UnlockedHeroes) {
        if (h.Training) return h.Index;
    }
    return -1;
}

void DataUser::LevelUpHero(int heroIndex) {
    for (HeroUnlocked& h : UnlockedHeroes) {
        if (h.Index != heroIndex) continue;
        // The level must rise before the comparison below, which uses the new value: with a global
        // level of 5, a hero going from 5 to 6 lifts it to 6, and one going from 8 to 9 also lifts
        // it only to 6.
        h.Level = OneMore(h.Level);
        h.SkillsPoints = OneMore(h.SkillsPoints);
        // One step, not up to the hero's level.
        if (PlayerGlobalLevel < h.Level) PlayerGlobalLevel += 1;
    }
}

void DataUser::LevelDownHero(int heroIndex) {
    for (HeroUnlocked& h : UnlockedHeroes) {
        // Level 1 is the floor, and a stored 0 stays 0 instead of wrapping to 65535. Skill points
        // and the global level are left as they are.
        if (h.Index == heroIndex && h.Level > 1) h.Level = static_cast<std::uint16_t>(h.Level - 1);
    }
}

bool DataUser::SkillIsUnlocked(std::uint16_t skillIndex, int heroIndex) const {
    for (const HeroUnlocked& h : UnlockedHeroes) {
        // The first record with this index decides, even when the skill is missing there;
        // SkillIsEquipped below goes on to later records instead.
        if (h.Index == heroIndex) return h.UnlockedSkillsIndex.Contains(skillIndex);
    }
    return false;
}

void DataUser::UnlockSkill(std::uint16_t skillsIndex, int heroIndex) {
    for (HeroUnlocked& h : UnlockedHeroes) {
        if (h.Index == heroIndex) h.UnlockedSkillsIndex.Add(skillsIndex);
    }
}

// For an owned hero this is the live list, so a change to it changes the hero.
engine::List<std::uint16_t>& DataUser::GetUnlockedSkills(std::uint16_t heroIndex) {
    if (HeroUnlocked* h = GetHeroUnlocked(heroIndex)) return h->UnlockedSkillsIndex;
    return NoSkills();
}

void DataUser::SetHeroSkillOnActiveSkillList(std::uint16_t skillsIndex, int heroIndex) {
    for (HeroUnlocked& h : UnlockedHeroes) {
        if (h.Index == heroIndex) h.EquippedSkillsIndex.Add(skillsIndex);
    }
}

void DataUser::ChangeSkillOnActiveSkillList(std::uint16_t oldSkillsIndex, std::uint16_t newSkillIndex,
                                            int heroIndex) {
    for (HeroUnlocked& h : UnlockedHeroes) {
        if (h.Index != heroIndex) continue;
        int slot = h.EquippedSkillsIndex.IndexOf(oldSkillsIndex);
        // The new skill takes the place of the old one, so the other skills keep their positions:
        // 3, 7, 9 with 7 changed to 2 becomes 3, 2, 9. When the old skill is not equipped, nothing
        // is added.
        if (slot >= 0) h.EquippedSkillsIndex[static_cast<std::size_t>(slot)] = newSkillIndex;
    }
}

engine::List<std::uint16_t>& DataUser::GetEquippedSkills(std::uint16_t heroIndex) {
    if (HeroUnlocked* h = GetHeroUnlocked(heroIndex)) return h->EquippedSkillsIndex;
    return NoSkills();
}

bool DataUser::SkillIsEquipped(std::uint16_t heroIndex, int skillIndex) const {
    // Must come before the cast below, which would turn 65539 into 3 and report a different skill
    // as equipped.
    if (skillIndex < 0 || skillIndex > std::numeric_limits<std::uint16_t>::max()) return false;
    for (const HeroUnlocked& h : UnlockedHeroes) {
        if (h.Index == heroIndex && h.EquippedSkillsIndex.Contains(static_cast<std::uint16_t>(skillIndex))) return true;
    }
    return false;
}

void DataUser::SetShortcutSkill(ShortcutSkill shortcutSkill) { ShortcutSkills.Add(shortcutSkill); }

void DataUser::AddFullShortcutList(const engine::List<ShortcutSkill>& shortcutSkills) {
    // Copy first: the caller may pass the stored list itself.
    std::vector<ShortcutSkill> entries = shortcutSkills.Items();
    // The new list replaces the whole bar, in the order given; an empty one leaves the bar empty.
    ShortcutSkills.Clear();
    for (const ShortcutSkill& s : entries) ShortcutSkills.Add(s);
}
