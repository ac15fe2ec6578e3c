#pragma once
// One node of a hero's skill tree (64 nodes in rows of 8).

#include <cstdint>

struct SkillSlotType {
    enum class SlotType : std::int32_t { Skill = 0, Life = 1, Attack = 2, MagicAttack = 3, Defense = 4, MagicDefense = 5 };

    int SkillIndex = 0;  // the skill index of a skill node, the bonus amount of a stat node
    SlotType Type = SlotType::Skill;

    template <class V>
    void Fields(V& v) {
        v("SkillIndex", SkillIndex);
        v("Type", Type);
    }
};
