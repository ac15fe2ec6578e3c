#pragma once
// One entry of the party's shortcut bar; -1 and -1 make an empty entry.

struct ShortcutSkill {
    int HeroIndex = 0;
    int SkillIndex = 0;

    ShortcutSkill() = default;
    ShortcutSkill(int heroIndex, int skillIndex) : HeroIndex(heroIndex), SkillIndex(skillIndex) {}

    template <class V>
    void Fields(V& v) {
        v("HeroIndex", HeroIndex);
        v("SkillIndex", SkillIndex);
    }

    bool operator==(const ShortcutSkill&) const = default;
};
