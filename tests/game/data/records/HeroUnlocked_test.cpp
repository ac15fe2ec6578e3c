/*
 * Checks the two ways a hero record comes into being. The long constructor makes a gained hero
 * with a 64-node skill tree, in which the start node is opened if it lies within the tree, and
 * with its equipment slots filled from the arguments. The default constructor makes a blank record
 * whose tree is still null, so code that reads nodes must not expect 64 entries there.
 */
#include "game/data/records/HeroUnlocked.h"

#include <gtest/gtest.h>

namespace {

int UnlockedNodes(const HeroUnlocked& h) {
    int n = 0;
    for (bool b : h.SkillTreeNodesUnlocked) n += b ? 1 : 0;
    return n;
}

TEST(HeroUnlocked, GainedHeroUnlocksOnlyItsStartNodeAndPrefersPotionZero) {
    struct Case {
        int start;
        int unlocked;
    };
    // Valid nodes run from 0 to 63. For 64 and -1 the tree still has its 64 entries, all closed.
    for (Case c : {Case{5, 1}, Case{0, 1}, Case{63, 1}, Case{64, 0}, Case{-1, 0}}) {
        HeroUnlocked h(7, 2, 3, 1, c.start, 4, 0, -1, -1, 2, 5, -1, -1);
        ASSERT_EQ(h.SkillTreeNodesUnlocked.size(), 64u) << c.start;
        EXPECT_EQ(UnlockedNodes(h), c.unlocked) << c.start;
        if (c.unlocked) {
            EXPECT_TRUE(h.SkillTreeNodesUnlocked.Items()[static_cast<std::size_t>(c.start)]);
        }
        EXPECT_EQ(h.PotionEquipped, -1);
        EXPECT_EQ(h.FavoritePotion, 0);
        EXPECT_EQ(h.Index, 7);
        EXPECT_EQ(h.Level, 2);
        EXPECT_EQ(h.CurrentEquipWeapon, 3);
        EXPECT_EQ(h.CurrentEquipWeaponNumberInStock, 1);
        EXPECT_EQ(h.RingEquipped, 4);
        EXPECT_EQ(h.BeltEquipped, 2);
        EXPECT_EQ(h.BeltEquippedNumberInStock, 5);
        EXPECT_EQ(h.BackEquipped, -1);
        EXPECT_FALSE(h.Training);
        EXPECT_EQ(h.SkillsPoints, 0);
        EXPECT_TRUE(h.UnlockedSkillsIndex.HasValue() && h.UnlockedSkillsIndex.empty());
        EXPECT_TRUE(h.GemsEquipped.HasValue() && h.GemsEquipped.empty());
    }
}

TEST(HeroUnlocked, ReaderRecordHasEmptySlotsAndNoTreeYet) {
    HeroUnlocked h;
    EXPECT_TRUE(h.SkillTreeNodesUnlocked.IsNull());
    EXPECT_EQ(h.RingEquipped, -1);
    // The stock number is 0 here although the slot itself is -1, so emptiness must be read from
    // the slot.
    EXPECT_EQ(h.RingEquippedNumberInStock, 0);
    EXPECT_EQ(h.PotionEquipped, -1);
    EXPECT_EQ(h.FavoritePotion, -1);
    EXPECT_TRUE(h.EquippedSkillsIndex.HasValue() && h.EquippedSkillsIndex.empty());
}

}  // namespace
