// The skill tree's rules over the records: which nodes touch, what a node costs and gains, the
// unlock with its automatic equip, and the paid reset, on a 64-node tree of HeroKit's hero.
#include <algorithm>

#include "game/heroes/SkillTreeRules.h"
#include "tests/game/heroes/HeroKit.h"

namespace {

using T = SkillSlotType::SlotType;

std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(SkillTreeNeighbours, TouchLeftRightAboveAndBelowWithoutRowWrapOrDiagonals) {
    struct Case {
        int node;
        std::vector<int> touching;
    };
    // The tree is 8 nodes wide, so above and below are 8 away and left and right 1 away: node 27
    // gives 19, 35, 26 and 28. Numbers outside 0 to 63 have no neighbours.
    const Case cases[] = {
        {8, {0, 9, 16}},      // the start of row 1 does not touch the end of row 0 (node 7)
        {15, {7, 14, 23}},    // the end of row 1 does not touch the start of row 2 (node 16)
        {0, {1, 8}},          {7, {6, 15}},
        {56, {48, 57}},       {63, {55, 62}},
        {27, {19, 26, 28, 35}},
        {-1, {}},             {64, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Sorted(SkillTreeRules::Neighbours(c.node)), c.touching) << "node " << c.node;
}

TEST(SkillTreeNodes, CostTwoPointsForASkillAndOneForAStatAndGainTheirValue) {
    EXPECT_EQ(SkillTreeRules::Price(T::Skill), 2);
    for (T t : {T::Life, T::Attack, T::MagicAttack, T::Defense, T::MagicDefense}) EXPECT_EQ(SkillTreeRules::Price(t), 1);
    // A node is written as amount, then type. Life counts tenfold, so an amount of 4 gives 40,
    // while the other stats give the amount itself. For a skill node the number is a skill index,
    // so it adds nothing, and neither does type 6.
    const std::pair<SkillSlotType, FiveValues> gains[] = {
        {{4, T::Life}, {40, 0, 0, 0, 0}},   {{4, T::Defense}, {0, 0, 0, 4, 0}},
        {{2, T::Attack}, {0, 2, 0, 0, 0}},  {{3, T::MagicAttack}, {0, 0, 3, 0, 0}},
        {{5, T::MagicDefense}, {0, 0, 0, 0, 5}}, {{1, T::Skill}, {0, 0, 0, 0, 0}},
        {{1, static_cast<T>(6)}, {0, 0, 0, 0, 0}},
    };
    for (const auto& [node, gain] : gains) EXPECT_EQ(SkillTreeRules::Gain(node), gain) << static_cast<int>(node.Type);
}

// Node 0 starts unlocked and holds the active skill 0; nodes 1 and 2 hold the active skills 1 and 2,
// node 9 the passive skill 3, node 10 the active skill 4; every other node is a life node of 2.
class Tree : public herotest::Kit {
protected:
    Tree() {
        for (int s = 0; s < 5; ++s) AddSkill(0.f, s == 3);
        for (int n = 0; n < 64; ++n) Node(T::Life, 2, false);
        auto& config = db.Heroes[0].SkillTreeConfig;
        const std::pair<int, int> skillNodes[] = {{0, 0}, {1, 1}, {2, 2}, {9, 3}, {10, 4}};
        // Overwrites five of the life nodes, so this has to follow the loop that creates them. The
        // first field now holds a skill index instead of an amount.
        for (auto [node, skill] : skillNodes) config[node] = SkillSlotType{skill, T::Skill};
        db.Heroes[0].StartSkillTreeSlot = 0;
        user->UnlockHero(0, 12, 0, Weapon::WeaponType::Sword, 0);
        owned().UnlockedSkillsIndex = {0};
        owned().EquippedSkillsIndex = {0};
        // Set directly, not earned: a level 12 hero is due 11 points, and the reset test relies on
        // that difference.
        owned().SkillsPoints = 20;
    }
    HeroUnlocked& owned() { return user->UnlockedHeroes[0]; }
    SkillTreeRules::UnlockResult Unlock(int node) { return SkillTreeRules::Unlock(*user, db, 0, node); }
    // Gives the indices of the set flags in rising order, so a test states the whole unlocked set
    // at once and an extra node would fail it.
    std::vector<int> Flags() {
        std::vector<int> on;
        for (int n = 0; n < owned().SkillTreeNodesUnlocked.Count(); ++n)
            if (owned().SkillTreeNodesUnlocked[n]) on.push_back(n);
        return on;
    }
    static std::vector<std::uint16_t> Of(const engine::List<std::uint16_t>& l) { return {l.begin(), l.end()}; }
};

using R = SkillTreeRules::UnlockResult;

TEST_F(Tree, OnePointUnlocksAStatNodeButNotASkillNode) {
    owned().SkillsPoints = 1;
    // Node 1 touches the start node but costs 2, so the single point is refused and kept; node 8
    // costs 1 and takes the balance to 0.
    EXPECT_EQ(Unlock(1), R::NoSkillPoints);
    EXPECT_EQ(Flags(), (std::vector<int>{0}));
    EXPECT_EQ(owned().SkillsPoints, 1);
    EXPECT_EQ(Unlock(8), R::Unlocked);
    EXPECT_EQ(Flags(), (std::vector<int>{0, 8}));
    EXPECT_EQ(owned().SkillsPoints, 0);
}

TEST_F(Tree, AnActiveSkillIsEquippedWhileAtMostTwoAreAndAPassiveOnlyUnlocked) {
    EXPECT_EQ(Unlock(1), R::Unlocked);
    EXPECT_EQ(Of(owned().EquippedSkillsIndex), (std::vector<std::uint16_t>{0, 1}));
    EXPECT_EQ(Unlock(9), R::Unlocked);  // next to node 1
    EXPECT_EQ(Of(owned().EquippedSkillsIndex), (std::vector<std::uint16_t>{0, 1})) << "a passive is not equipped";
    EXPECT_EQ(Unlock(2), R::Unlocked);
    EXPECT_EQ(Of(owned().EquippedSkillsIndex), (std::vector<std::uint16_t>{0, 1, 2})) << "two equipped: the third goes in";
    EXPECT_EQ(Unlock(10), R::Unlocked);
    EXPECT_EQ(Of(owned().EquippedSkillsIndex), (std::vector<std::uint16_t>{0, 1, 2})) << "three equipped: only unlocked";
    // The list is in unlock order, 3 before 2, because node 9 was opened before node 2. Four skill
    // nodes at 2 points each take 20 down to 12.
    EXPECT_EQ(Of(owned().UnlockedSkillsIndex), (std::vector<std::uint16_t>{0, 1, 3, 2, 4}));
    EXPECT_EQ(owned().SkillsPoints, 12);
}

TEST_F(Tree, RefusalsChangeNothing) {
    const HeroUnlocked before = owned();
    const int diamonds = user->Diamonds;
    EXPECT_EQ(Unlock(0), R::AlreadyUnlocked);
    EXPECT_EQ(Unlock(63), R::NotReachable) << "no unlocked neighbour";
    EXPECT_EQ(Unlock(7), R::NotReachable) << "rows do not wrap";
    EXPECT_EQ(Unlock(64), R::Refused);
    EXPECT_EQ(SkillTreeRules::Unlock(*user, db, 5, 1), R::Refused) << "not owned";
    // Node 20 is neither node 1 nor next to it, so the refusal shows that the check covers more of
    // the tree than the requested node. The type is put back below so that the next refusal can
    // come only from the skill index, 40 among 5 skills.
    db.Heroes[0].SkillTreeConfig[20].Type = static_cast<T>(9);
    EXPECT_EQ(Unlock(1), R::Refused) << "a node type outside its table";
    EXPECT_EQ(SkillTreeRules::Reset(*user, db, 0), SkillTreeRules::ResetResult::Refused);
    db.Heroes[0].SkillTreeConfig[20].Type = T::Life;
    db.Heroes[0].SkillTreeConfig[2].SkillIndex = 40;
    EXPECT_EQ(Unlock(1), R::Refused) << "a skill outside the hero's skills";
    EXPECT_EQ(owned(), before);
    EXPECT_EQ(user->Diamonds, diamonds);
}

TEST_F(Tree, AShortFlagListReadsItsMissingNodesAsLockedAndGrowsOnUnlock) {
    // Only nodes 0 and 1 have a flag. Node 9 touches 1, 8, 10 and 17, which are locked or have no
    // flag, while node 8 touches the unlocked node 0.
    owned().SkillTreeNodesUnlocked = {true, false};
    EXPECT_FALSE(SkillTreeRules::CanBeUnlocked(owned(), 9));
    EXPECT_TRUE(SkillTreeRules::CanBeUnlocked(owned(), 8));
    EXPECT_EQ(Unlock(8), R::Unlocked);
    EXPECT_EQ(owned().SkillTreeNodesUnlocked.Count(), 64);
    EXPECT_EQ(Flags(), (std::vector<int>{0, 8}));
}

TEST_F(Tree, ResetKeepsTheStartNodeGivesBackEveryPointAndCosts35Diamonds) {
    // The order matters: each node must touch one opened earlier, as 16 touches 8. The five cost 2
    // + 2 + 2 + 1 + 1 = 8 points and leave 12.
    for (int n : {1, 2, 9, 8, 16}) ASSERT_EQ(Unlock(n), R::Unlocked) << n;
    user->Diamonds = 34;
    const HeroUnlocked before = owned();
    EXPECT_EQ(SkillTreeRules::Reset(*user, db, 0), SkillTreeRules::ResetResult::NoDiamonds);
    EXPECT_EQ(owned(), before);
    EXPECT_EQ(user->Diamonds, 34);
    user->Diamonds = 35;
    EXPECT_EQ(SkillTreeRules::Reset(*user, db, 0), SkillTreeRules::ResetResult::Reset);
    EXPECT_EQ(user->Diamonds, 0);
    EXPECT_EQ(Flags(), (std::vector<int>{0}));
    EXPECT_EQ(SkillTreeRules::UnlockedCount(owned()), 1);
    // Handing back the 8 spent points would give 20. The result is 11, one less than the level, so
    // the balance is not a refund added to what was left.
    EXPECT_EQ(owned().SkillsPoints, 11) << "level 12: every point ever earned";
    EXPECT_EQ(Of(owned().UnlockedSkillsIndex), (std::vector<std::uint16_t>{0}));
    EXPECT_EQ(Of(owned().EquippedSkillsIndex), (std::vector<std::uint16_t>{0}));
}

TEST_F(Tree, ResetAfterATavernSwapLeavesOnlyTheStartSkillEquipped) {
    ASSERT_EQ(Unlock(1), R::Unlocked);
    // Skill 1 stands first here, so keeping the first entry of the list would leave the wrong
    // skill.
    owned().EquippedSkillsIndex = {1, 0};  // the tavern put skill 1 first
    user->Diamonds = 100;
    ASSERT_EQ(SkillTreeRules::Reset(*user, db, 0), SkillTreeRules::ResetResult::Reset);
    EXPECT_EQ(Of(owned().EquippedSkillsIndex), (std::vector<std::uint16_t>{0}));
}

TEST_F(Tree, ResetOfAHeroWithEmptyListsAndAStatStartNode) {
    // The start node now names no skill: its 3 is an attack amount and must not end up in the
    // lists as skill 3.
    db.Heroes[0].SkillTreeConfig[0] = SkillSlotType{3, T::Attack};
    owned().UnlockedSkillsIndex = engine::List<std::uint16_t>::Empty();
    owned().EquippedSkillsIndex = engine::List<std::uint16_t>::Empty();
    user->Diamonds = 35;
    ASSERT_EQ(SkillTreeRules::Reset(*user, db, 0), SkillTreeRules::ResetResult::Reset);
    EXPECT_TRUE(owned().UnlockedSkillsIndex.empty());
    EXPECT_TRUE(owned().EquippedSkillsIndex.empty());
    EXPECT_EQ(Flags(), (std::vector<int>{0}));
}

}  // namespace
