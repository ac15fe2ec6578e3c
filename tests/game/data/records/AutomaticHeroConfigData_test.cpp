/*
 * Checks the stored automatic-play choices: each hero's skill switches, found again by hero and
 * skill and changed in place, and the guild war selection, a single value that the next choice
 * replaces whole.
 */
#include "game/data/records/AutomaticHeroConfigData.h"

#include <gtest/gtest.h>

namespace {

TEST(AutomaticHeroConfigData, SwitchesAreLookedUpBeforeTheyAreAppended) {
    AutomaticHeroConfigData a;
    EXPECT_FALSE(a.IsAutomaticSkillActive(4, 2));
    a.ActiveAutomaticSkill(4, 2, true);
    ASSERT_EQ(a.AutomaticHeroes.size(), 1u);
    EXPECT_FALSE(a.AutomaticHeroes[0].AutomaticOnSelect);
    // Skill 0 is new for hero 4 and is appended behind skill 2; the next two calls flip skill 2
    // where it stands, so the list ends as {2, true}, {0, false}.
    a.ActiveAutomaticSkill(4, 0, false);
    a.ActiveAutomaticSkill(4, 2, false);
    a.ActiveAutomaticSkill(4, 2, true);
    a.ActiveAutomaticSkill(1, 2, false);
    ASSERT_EQ(a.AutomaticHeroes.size(), 2u);
    EXPECT_EQ(a.AutomaticHeroes[0].AutomaticSkills,
              (engine::List<AutomaticSkill>{AutomaticSkill{2, true}, AutomaticSkill{0, false}}));
    struct Case {
        int hero, skill;
        bool active;
    };
    // Skill 1 of hero 4 and hero 9 have no entry; both read as false, just like a stored switch
    // that is off.
    for (Case c : {Case{4, 2, true}, Case{4, 0, false}, Case{4, 1, false}, Case{1, 2, false}, Case{9, 2, false}})
        EXPECT_EQ(a.IsAutomaticSkillActive(c.hero, c.skill), c.active) << c.hero << " " << c.skill;
}

TEST(AutomaticHeroConfigData, GuildWarChoiceReplacesThePreviousOne) {
    AutomaticHeroConfigData a;
    a.AddHeroesOnGuildWar({1, 2}, 2, 5);
    a.AddHeroesOnGuildWar({0, 1, 2, 3, 4, 5}, 3, 12);
    ASSERT_TRUE(a.HeroesOnGuildWars);
    EXPECT_EQ(a.HeroesOnGuildWars->GuildWarId, 12);
    EXPECT_EQ(a.HeroesOnGuildWars->GuildWarHeroSlot, 3);
    EXPECT_EQ(a.HeroesOnGuildWars->HeroIndex, (engine::List<int>{0, 1, 2, 3, 4, 5}));
}

}  // namespace
