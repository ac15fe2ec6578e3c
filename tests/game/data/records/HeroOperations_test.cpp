// Heroes, party, skills and the shortcut bar on the player record.

#include <gtest/gtest.h>

#include "game/data/records/DataUser.h"

namespace {

using WT = Weapon::WeaponType;

// Keeps the pairs' order and repeats, so a test can name a record by its position. {{3, 1}, {7,
// 2}, {3, 5}} gives two records of hero 3, at positions 0 and 2. The casts narrow to sixteen bits,
// so 65535 is the highest level that can be passed.
DataUser WithHeroes(std::initializer_list<std::pair<int, int>> indexAndLevel) {
    DataUser d;
    for (auto [index, level] : indexAndLevel)
        d.UnlockedHeroes.Add(HeroUnlocked(static_cast<std::uint16_t>(index), static_cast<std::uint16_t>(level), 0, 0,
                                          0, -1, -1, -1, -1, -1, -1, -1, -1));
    return d;
}

TEST(HeroOperations, LookupsTakeTheFirstRecordAndChangesActOnEveryRecordOfTheIndex) {
    DataUser d = WithHeroes({{3, 1}, {7, 2}, {3, 5}});
    EXPECT_TRUE(d.HeroIsUnlocked(7));
    EXPECT_FALSE(d.HeroIsUnlocked(4));
    // Addresses are compared here and two lines below, not values: callers get the stored record
    // and the stored list, so what they change through them changes the player.
    EXPECT_EQ(d.GetHeroUnlocked(3), &d.UnlockedHeroes[0]);
    EXPECT_EQ(d.GetHeroUnlocked(4), nullptr);
    EXPECT_EQ(&d.GetHeroesUnlocked(), &d.UnlockedHeroes);

    // The repeated call shows there is no duplicate check. Both records of hero 3 end with {2, 2},
    // while hero 7 gets nothing.
    d.UnlockSkill(2, 3);
    d.UnlockSkill(2, 3);
    EXPECT_EQ(d.UnlockedHeroes[0].UnlockedSkillsIndex, (engine::List<std::uint16_t>{2, 2}));
    EXPECT_EQ(d.UnlockedHeroes[2].UnlockedSkillsIndex, (engine::List<std::uint16_t>{2, 2}));
    EXPECT_TRUE(d.SkillIsUnlocked(2, 3));
    EXPECT_FALSE(d.SkillIsUnlocked(2, 7));
    // Hero 9 has no record at all, and the answer is a plain false.
    EXPECT_FALSE(d.SkillIsUnlocked(2, 9));

    // Only the second record gets skill 4, which makes the two lists differ. Appending skill 1
    // then gives {1} and {4, 1}, so the old entry survives and the new one goes to the end.
    d.UnlockedHeroes[2].EquippedSkillsIndex = {4};
    d.SetHeroSkillOnActiveSkillList(1, 3);
    EXPECT_EQ(d.UnlockedHeroes[0].EquippedSkillsIndex, (engine::List<std::uint16_t>{1}));
    EXPECT_EQ(d.UnlockedHeroes[2].EquippedSkillsIndex, (engine::List<std::uint16_t>{4, 1}));
    // The list lookup sees the first record only; the test looks at every record of the index.
    EXPECT_FALSE(d.GetEquippedSkills(3).Contains(4));
    EXPECT_TRUE(d.SkillIsEquipped(3, 4));
    EXPECT_FALSE(d.SkillIsEquipped(3, 9));
    EXPECT_FALSE(d.SkillIsEquipped(3, -1));

    d.SetHeroOnTraining(3, true);
    EXPECT_TRUE(d.UnlockedHeroes[0].Training && d.UnlockedHeroes[2].Training);
    EXPECT_FALSE(d.UnlockedHeroes[1].Training);
    // The result is the hero's index, 3, and not the position of its record, 0. It is -1 when no
    // hero is training.
    EXPECT_EQ(d.GetTrainingHero(), 3);
    d.SetHeroOnTraining(3, false);
    EXPECT_EQ(d.GetTrainingHero(), -1);
    // Without a record of hero 9 there is nowhere to keep the flag, so the call changes nothing.
    d.SetHeroOnTraining(9, true);
    EXPECT_EQ(d.GetTrainingHero(), -1);
}

TEST(HeroOperations, SkillListsAreTheStoredOnesAndAFreshEmptyListForAHeroNotOwned) {
    DataUser d = WithHeroes({{1, 1}});
    // The getters hand out references to the lists inside the record, so an Add on the result must
    // show up in UnlockedHeroes.
    d.GetUnlockedSkills(1).Add(5);
    d.GetEquippedSkills(1).Add(6);
    EXPECT_EQ(d.UnlockedHeroes[0].UnlockedSkillsIndex, (engine::List<std::uint16_t>{5}));
    EXPECT_EQ(d.UnlockedHeroes[0].EquippedSkillsIndex, (engine::List<std::uint16_t>{6}));
    // The 9 goes into a list that belongs to no record. The next call has to give an empty list
    // again, or skills of one missing hero would turn up in a later lookup.
    d.GetUnlockedSkills(2).Add(9);
    EXPECT_TRUE(d.GetUnlockedSkills(2).empty());
    EXPECT_TRUE(d.GetEquippedSkills(2).empty());
}

TEST(HeroOperations, PartyInTeamOrderLeavesOutHeroesNotOwned) {
    struct Case {
        engine::List<std::uint16_t> team;
        std::vector<int> expected;  // positions in UnlockedHeroes
    };
    // The player owns heroes 3 and 5, at positions 0 and 1. Team {3, 7, 5} skips hero 7 and gives
    // {0, 1}; {5, 3} gives {1, 0}, so the team's order counts and not that of the records; {3, 3}
    // gives the same record twice. An empty and a null team both give an empty party.
    const Case cases[] = {
        {{3, 7, 5}, {0, 1}},
        {{5, 3}, {1, 0}},
        {{3, 3}, {0, 0}},
        {{7}, {}},
        {engine::List<std::uint16_t>::Empty(), {}},
        {engine::List<std::uint16_t>::Null(), {}},
    };
    for (const Case& c : cases) {
        DataUser d = WithHeroes({{3, 1}, {5, 1}});
        d.SetHeroesOnTeam(c.team);
        // The team is stored as given, unowned heroes included. They are left out when the party
        // is read, not when the team is set.
        EXPECT_EQ(d.HeroesOnTeams, c.team);
        std::vector<HeroUnlocked*> party = d.GetHeroOnParty();
        // The size has to stop the test when it differs, because the loop below uses the party's
        // size to index c.expected.
        ASSERT_EQ(party.size(), c.expected.size());
        for (std::size_t i = 0; i < party.size(); ++i)
            EXPECT_EQ(party[i], &d.UnlockedHeroes[static_cast<std::size_t>(c.expected[i])]);
    }
}

TEST(HeroOperations, LevelUpRaisesThePlayerLevelOneStepAtMostPerRecord) {
    struct Case {
        int heroLevel, globalLevel, hero, expectedLevel, expectedGlobal, expectedPoints;
    };
    // The player level rises by one when the hero's new level is above it. With hero 3 and player
    // 3 the hero reaches 4, so the player goes to 4; with hero 2 and player 5 the hero reaches 3
    // and the player stays at 5. A skill point is added in both cases, and also when the hero's
    // level is already at its top.
    const Case cases[] = {
        {3, 3, 0, 4, 4, 1},
        {2, 5, 0, 3, 5, 1},
        {9, 3, 0, 10, 4, 1},  // one step, not up to the hero's level
        {3, 3, 1, 3, 3, 0},   // not owned: nothing
        {65535, 3, 0, 65535, 4, 1},  // the level stops at its top instead of wrapping to 0
    };
    for (const Case& c : cases) {
        DataUser d = WithHeroes({{0, c.heroLevel}});
        d.PlayerGlobalLevel = c.globalLevel;
        d.LevelUpHero(c.hero);
        EXPECT_EQ(d.UnlockedHeroes[0].Level, c.expectedLevel) << c.heroLevel;
        EXPECT_EQ(d.PlayerGlobalLevel, c.expectedGlobal) << c.heroLevel;
        EXPECT_EQ(d.UnlockedHeroes[0].SkillsPoints, c.expectedPoints) << c.heroLevel;
    }
    // Both records go from 3 to 4. The first lifts the player to 4; the second is then no longer
    // above the player, so the result is 4 and not 5.
    DataUser twice = WithHeroes({{0, 3}, {0, 3}});
    twice.PlayerGlobalLevel = 3;
    twice.LevelUpHero(0);
    EXPECT_EQ(twice.UnlockedHeroes[1].Level, 4);
    EXPECT_EQ(twice.PlayerGlobalLevel, 4);

    // Level 1 is the floor: the first record stays there, while the second still goes from 2 to 1.
    DataUser down = WithHeroes({{0, 1}, {0, 2}});
    down.LevelDownHero(0);
    EXPECT_EQ(down.UnlockedHeroes[0].Level, 1);
    EXPECT_EQ(down.UnlockedHeroes[1].Level, 1);
}

TEST(HeroOperations, UnlockHeroAddsTheWeaponCopyItHolds) {
    DataUser d;
    // Copies are numbered per weapon index and type. Bow 0 has copies 0 and 1, so the hero's bow
    // becomes copy 2; the sword's number 5 plays no part.
    d.UnlockedWeapons = {WeaponUnlocked(0, WT::Bow, 0), WeaponUnlocked(0, WT::Bow, 1), WeaponUnlocked(0, WT::Sword, 5)};
    d.UnlockHero(4, 1, 0, WT::Bow, 3);
    ASSERT_EQ(d.UnlockedWeapons.size(), 4u);
    EXPECT_EQ(d.UnlockedWeapons[3], WeaponUnlocked(0, WT::Bow, 2));
    ASSERT_EQ(d.UnlockedHeroes.size(), 1u);
    const HeroUnlocked& h = d.UnlockedHeroes[0];
    // The fourth argument is the number of the copy just added, which ties the hero to that one
    // bow among the three.
    EXPECT_EQ(h, HeroUnlocked(4, 1, 0, 2, 3, -1, -1, -1, -1, -1, -1, -1, -1));
    EXPECT_EQ(h.RingEquippedNumberInStock, -1);
    EXPECT_TRUE(h.SkillTreeNodesUnlocked.Items()[3]);
    // No test for a hero already owned: a second record and a second copy.
    d.UnlockHero(4, 1, 0, WT::Bow, 3);
    EXPECT_EQ(d.UnlockedHeroes.size(), 2u);
    // Bow copies 0, 1 and 2 exist by now, so the second record holds copy 3.
    EXPECT_EQ(d.UnlockedHeroes[1].CurrentEquipWeaponNumberInStock, 3);
}

TEST(HeroOperations, ChangingAnActiveSkillKeepsItsSlot) {
    struct Case {
        engine::List<std::uint16_t> before;
        std::uint16_t oldSkill, newSkill;
        engine::List<std::uint16_t> after;
    };
    // Only the first match is replaced, in place: {5, 2, 2} with 2 changed to 6 gives {5, 6, 2}.
    // When the old skill is not in the list, the new one is not added either.
    const Case cases[] = {
        {{5, 2, 2}, 2, 6, {5, 6, 2}},
        {{5, 3}, 2, 6, {5, 3}},
        {engine::List<std::uint16_t>::Empty(), 2, 6, engine::List<std::uint16_t>::Empty()},
    };
    for (const Case& c : cases) {
        DataUser d = WithHeroes({{1, 1}, {1, 1}});
        d.UnlockedHeroes[0].EquippedSkillsIndex = c.before;
        // The second record of the same hero holds {2} in every case, so it must become {6} even
        // when the first record has no match.
        d.UnlockedHeroes[1].EquippedSkillsIndex = {2};
        d.ChangeSkillOnActiveSkillList(c.oldSkill, c.newSkill, 1);
        EXPECT_EQ(d.UnlockedHeroes[0].EquippedSkillsIndex, c.after);
        EXPECT_EQ(d.UnlockedHeroes[1].EquippedSkillsIndex, (engine::List<std::uint16_t>{6}));
    }
}

TEST(HeroOperations, ShortcutSlots) {
    DataUser d;
    d.ShortcutSkills = engine::List<ShortcutSkill>::Empty();
    d.SetShortcutSkill(ShortcutSkill(1, 2));
    // A pair of -1 is stored as an entry like the others, which is why the size below is 3.
    d.SetShortcutSkill(ShortcutSkill(-1, -1));
    d.SetShortcutSkill(ShortcutSkill(1, 2));  // no count or duplicate check
    EXPECT_EQ(d.GetShortcutSkills().size(), 3u);
    EXPECT_EQ(&d.GetShortcutSkills(), &d.ShortcutSkills);

    // The new list replaces the old one: the three entries from above are gone and two remain.
    d.AddFullShortcutList({ShortcutSkill(4, 0), ShortcutSkill(5, 1)});
    EXPECT_EQ(d.ShortcutSkills, (engine::List<ShortcutSkill>{ShortcutSkill(4, 0), ShortcutSkill(5, 1)}));
    d.AddFullShortcutList(d.ShortcutSkills);  // the stored list itself keeps its entries
    EXPECT_EQ(d.ShortcutSkills.size(), 2u);
    d.AddFullShortcutList(engine::List<ShortcutSkill>::Empty());
    // Replacing with an empty list leaves a list that is present and empty, not a null one.
    EXPECT_TRUE(d.ShortcutSkills.HasValue() && d.ShortcutSkills.empty());
}

}  // namespace
