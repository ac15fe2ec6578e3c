// The hall's hire rules on a small catalogue: the offers by the number of heroes owned and the
// starter, the price, diamonds at and below it, the team and the shortcuts a hire fills, the start
// node of type skill or not, and the saved record.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Random.h"
#include "game/data/tables/Hero.h"
#include "game/economy/HeroHiring.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {

// Checks the hire rules without a screen, on 18 made-up heroes of which 16 can be hired. Own puts
// heroes into the user record, and Hiring builds a new rule object over the same catalogue and
// record for each call, so a change to either counts at once. Offers takes a random source with a
// fixed seed; where its order is not part of the rule, the result goes through Sorted or just its
// size is compared. Hire changes the record in memory and on disk, and Reloaded reads the latter
// back.
class HiringTest : public EconomyTest {
protected:
    HiringTest() {
        DataStore::ItemData = std::make_shared<ItemData>();
        // 18 heroes: 10, 11 and 12 heal, 13 and 17 are not for hire.
        for (int i = 0; i < 18; ++i) {
            Hero h;
            h.WeaponDb.BdWeaponType = Weapon::WeaponType::Sword;
            h.HeroInitialStats.IsHealer = i >= 10 && i <= 12;
            h.CantBeHire = i == 13 || i == 17;
            // Slot 1 is the second node of the tree below: a skill node giving skill 2, except for
            // hero 5, whose second node is a stat node and gives no skill.
            h.StartSkillTreeSlot = 1;
            SkillSlotType stat, skill;
            stat.Type = SkillSlotType::SlotType::Attack;
            skill.Type = SkillSlotType::SlotType::Skill;
            skill.SkillIndex = 2;
            h.SkillTreeConfig = {stat, i == 5 ? stat : skill};
            db.Heroes.push_back(h);
        }
    }
    void Own(std::vector<int> heroes) {
        for (int h : heroes) user().UnlockHero(static_cast<std::uint16_t>(h), 3, 0, Weapon::WeaponType::Sword, 1);
    }
    std::vector<int> Sorted(std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    HeroHiring Hiring() { return HeroHiring(db, user()); }

    HeroDB db;
    engine::RandomSource random{3};
};

TEST_F(HiringTest, OffersFollowTheNumberOfHeroesOwned) {
    EXPECT_EQ(Sorted(Hiring().Offers(random)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16}));
    Own({2});
    EXPECT_EQ(Sorted(Hiring().Offers(random)), (std::vector<int>{10, 11, 12})) << "one hero: healers only";
    Own({12});
    // Compared unsorted, so with two heroes owned the order of the list is part of the rule.
    EXPECT_EQ(Hiring().Offers(random), (std::vector<int>{1, 6, 14, 15}));
    Own({14});
    // Heroes 2, 12 and 14 are owned, which leaves 16 - 3 = 13 from the whole catalogue.
    EXPECT_EQ(Sorted(Hiring().Offers(random)).size(), 13u);

    user().UnlockedHeroes.clear();
    Own({8, 16});
    EXPECT_EQ(Hiring().Offers(random), (std::vector<int>{0, 9})) << "an archer starter's list, without owned heroes";
    user().UnlockedHeroes.clear();
    // With no healer in the catalogue the one-hero rule has nothing to offer, so the list falls
    // back to the 16 hireable heroes less the owned one.
    for (int i = 10; i <= 12; ++i) db.Heroes[i].HeroInitialStats.IsHealer = false;
    Own({2});
    EXPECT_EQ(Hiring().Offers(random).size(), 15u) << "no healer to offer: every hero";
}

TEST_F(HiringTest, TwoHiresAreFreeThenTwentyDiamondsAHeroOwned) {
    // The price depends on the heroes owned before the hire: nothing up to two, then 20 each, so 3
    // gives 60 and 10 gives 200.
    const struct {
        int owned, price;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 60}, {10, 200}};
    for (const auto& c : cases) EXPECT_EQ(HeroHiring::Price(c.owned), c.price);
    Own({0, 1, 2});
    user().Diamonds = 59;
    // The whole record is copied, so the comparison shows that a refused hire leaves no trace in
    // it, not just that the diamonds stay at 59.
    const DataUser before = user();
    EXPECT_EQ(Hiring().Hire(4), HireOutcome::NotEnoughDiamonds);
    EXPECT_EQ(user(), before);
    user().Diamonds = 60;
    EXPECT_EQ(Hiring().Hire(4), HireOutcome::Hired);
    EXPECT_EQ(user().Diamonds, 0);
    // Four heroes are owned and no diamonds are left, yet the answer is NotOffered: whether the
    // hero can be hired is decided before the price.
    EXPECT_EQ(Hiring().Hire(4), HireOutcome::NotOffered) << "an owned hero is not hired twice";
    EXPECT_EQ(Hiring().Hire(13), HireOutcome::NotOffered);
    const DataUser stored = Reloaded();
    EXPECT_EQ(stored.Diamonds, 0);
    EXPECT_EQ(stored.UnlockedHeroes.Count(), 4);
}

TEST_F(HiringTest, AHireJoinsATeamWithRoomWithItsStartSkillAndFillsAFreeShortcut) {
    Own({0});
    // One hero owned makes this hire free, and a team of one has room. The new hero starts at
    // level 1 with the skill of its start node both unlocked and equipped.
    user().HeroesOnTeams = {0};
    ASSERT_EQ(Hiring().Hire(10), HireOutcome::Hired);
    const HeroUnlocked& hired = *user().GetHeroUnlocked(10);
    EXPECT_EQ(hired.Level, 1);
    EXPECT_EQ(hired.UnlockedSkillsIndex, (engine::List<std::uint16_t>{2}));
    EXPECT_EQ(hired.EquippedSkillsIndex, (engine::List<std::uint16_t>{2}));
    EXPECT_TRUE(hired.SkillTreeNodesUnlocked[1]);
    EXPECT_EQ(user().HeroesOnTeams, (engine::List<std::uint16_t>{0, 10}));
    ASSERT_EQ(user().ShortcutSkills.Count(), 1);
    EXPECT_EQ(user().ShortcutSkills[0].HeroIndex, 10);

    // A start node of another type: no skill and no shortcut.
    ASSERT_EQ(Hiring().Hire(5), HireOutcome::Hired);
    EXPECT_TRUE(user().GetHeroUnlocked(5)->UnlockedSkillsIndex.empty());
    EXPECT_EQ(user().ShortcutSkills.Count(), 1);
    EXPECT_EQ(user().HeroesOnTeams, (engine::List<std::uint16_t>{0, 10, 5}));

    // A full team and full shortcuts stay; one empty shortcut takes the new skill.
    user().Diamonds = 1000;
    // The second shortcut is empty, marked by -1. Hero 6 leaves it so because the team already has
    // three; hero 7 fills it once the team is cut back to one.
    user().ShortcutSkills = {ShortcutSkill(0, 1), ShortcutSkill(-1, -1)};
    ASSERT_EQ(Hiring().Hire(6), HireOutcome::Hired);
    EXPECT_EQ(user().HeroesOnTeams, (engine::List<std::uint16_t>{0, 10, 5}));
    EXPECT_EQ(user().ShortcutSkills[1].SkillIndex, -1) << "a full team takes no shortcut";
    user().HeroesOnTeams = {0};
    ASSERT_EQ(Hiring().Hire(7), HireOutcome::Hired);
    EXPECT_EQ(user().ShortcutSkills[1].HeroIndex, 7);
    EXPECT_EQ(user().ShortcutSkills[1].SkillIndex, 2);
    // Room in the team again, but no empty shortcut: hero 8 joins, and the list neither grows nor
    // loses an entry.
    user().HeroesOnTeams = {0};
    ASSERT_EQ(Hiring().Hire(8), HireOutcome::Hired);
    EXPECT_EQ(user().ShortcutSkills.Count(), 2) << "both shortcuts set: nothing changes";
    EXPECT_EQ(user().ShortcutSkills[0].HeroIndex, 0);
}

TEST_F(HiringTest, AllHeroesAreUnlockedWhenEveryHireableOneIsOwned) {
    std::vector<int> all;
    for (int i = 0; i < 18; ++i)
        if (i != 13 && i != 17) all.push_back(i);
    // Fifteen of the sixteen hireable heroes; hero 16 is still missing. Heroes 13 and 17 stay
    // unowned to the end and must not hold the answer at false.
    Own(std::vector<int>(all.begin(), all.end() - 1));
    EXPECT_FALSE(Hiring().AllHeroAreUnlocked());
    Own({all.back()});
    EXPECT_TRUE(Hiring().AllHeroAreUnlocked());
    EXPECT_TRUE(Hiring().Offers(random).empty());
}

}  // namespace
