// The achievement rules, the unlock list, the toast and the panel order.

#include <gtest/gtest.h>

#include <functional>

#include "game/economy/AchievementsManager.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {

using A = AchievementsDb::Achievement;

// Row i gets id i, so a row's position and its id are interchangeable in these tests. Setup i runs
// after the defaults are filled in and may therefore override them. The number of setups is the
// number of rows, and an empty setup leaves a row with no requirement.
AchievementsDb TableOf(std::vector<std::function<void(A&)>> setups) {
    AchievementsDb db;
    db.Achievements.Ensure();
    for (std::size_t i = 0; i < setups.size(); ++i) {
        A a;
        a.AchievementId = static_cast<std::uint16_t>(i);
        a.AchievementDescription = "Achievement" + std::to_string(i);
        a.AchievementIcon = "icon" + std::to_string(i);
        setups[i](a);
        db.Achievements.push_back(a);
    }
    return db;
}

HeroUnlocked HeroAt(std::uint16_t level) {
    HeroUnlocked h;
    h.Level = level;
    return h;
}

// The tests count on the fixture starting the user with the unlock list {9999}: a count of 1 means
// nothing new was unlocked, and a count of 2 means one achievement was.
class AchievementsTest : public EconomyTest {};

// Each case is a table of one row, id 0. `need` sets the row's requirement, `have` puts the user
// in a state, and `test` makes the one manager call that should or should not unlock it.
TEST_F(AchievementsTest, EachRuleUnlocksAtItsRequirementNotBelowNorWithoutIt) {
    struct Case {
        const char* what;
        std::function<void(A&)> need;
        std::function<void(DataUser&)> have;
        std::function<void(AchievementsManager&)> test;
        bool unlocks;
    };
    // One call tests both currencies, so the coin and the diamond cases share it.
    auto coins = [](AchievementsManager& m) { m.CheckForAchievementCoinDiamonds(); };
    // The returned function holds copies of n and level, as it runs long after this call has
    // ended.
    auto heroes = [](int n, std::uint16_t level) {
        return [=](DataUser& u) {
            u.UnlockedHeroes.Ensure();
            for (int i = 0; i < n; ++i) u.UnlockedHeroes.push_back(HeroAt(level));
        };
    };
    // Limits are inclusive and probed from both sides: 500 coins meet a need of 500, 499 do not. A
    // requirement left at its default never unlocks, however much the user has. Quests need every
    // listed id in whatever order, so {4, 3} meets {3, 4} and {3} does not, while an empty list
    // counts as no requirement. A hero counts as a master from level 45.
    const Case cases[] = {
        {"coins at", [](A& a) { a.GoldNeeds = 500; }, [](DataUser& u) { u.Coins = 500; }, coins, true},
        {"coins below", [](A& a) { a.GoldNeeds = 500; }, [](DataUser& u) { u.Coins = 499; }, coins, false},
        {"coins not needed", [](A&) {}, [](DataUser& u) { u.Coins = 1000; }, coins, false},
        {"diamonds at", [](A& a) { a.DiamondsNeeds = 20; }, [](DataUser& u) { u.Diamonds = 20; }, coins, true},
        {"diamonds below", [](A& a) { a.DiamondsNeeds = 20; }, [](DataUser& u) { u.Diamonds = 19; }, coins, false},
        {"quests done", [](A& a) { a.QuestIdNeeds = {3, 4}; }, [](DataUser& u) { u.MissionsCompleted = {4, 3}; },
         [](AchievementsManager& m) { m.CheckForAchievementQuests(); }, true},
        {"quests partly", [](A& a) { a.QuestIdNeeds = {3, 4}; }, [](DataUser& u) { u.MissionsCompleted = {3}; },
         [](AchievementsManager& m) { m.CheckForAchievementQuests(); }, false},
        {"no quest listed", [](A& a) { a.QuestIdNeeds = engine::List<std::uint16_t>::Empty(); },
         [](DataUser& u) { u.MissionsCompleted = {3}; }, [](AchievementsManager& m) { m.CheckForAchievementQuests(); },
         false},
        {"waves at", [](A& a) { a.WaveCount = 10; }, [](DataUser&) {},
         [](AchievementsManager& m) { m.CheckForAchievementWaveCount(10); }, true},
        {"waves below", [](A& a) { a.WaveCount = 10; }, [](DataUser&) {},
         [](AchievementsManager& m) { m.CheckForAchievementWaveCount(9); }, false},
        {"waves not needed", [](A&) {}, [](DataUser&) {},
         [](AchievementsManager& m) { m.CheckForAchievementWaveCount(50); }, false},
        {"masters at 45", [](A& a) { a.MaxHeroes = 2; }, heroes(2, 45),
         [](AchievementsManager& m) { m.CheckForHeroLevels(); }, true},
        {"masters at 44", [](A& a) { a.MaxHeroes = 2; }, heroes(2, 44),
         [](AchievementsManager& m) { m.CheckForHeroLevels(); }, false},
        {"heroes owned", [](A& a) { a.Heroes = 3; }, heroes(3, 1),
         [](AchievementsManager& m) { m.CheckForHeroQuantity(); }, true},
        {"heroes short", [](A& a) { a.Heroes = 3; }, heroes(2, 1),
         [](AchievementsManager& m) { m.CheckForHeroQuantity(); }, false},
        {"honor at", [](A& a) { a.HonorNeeds = 1200; }, [](DataUser& u) { u.HonorPoints = 1200; },
         [](AchievementsManager& m) { m.CheckForHonor(); }, true},
        {"honor below", [](A& a) { a.HonorNeeds = 1200; }, [](DataUser& u) { u.HonorPoints = 1199; },
         [](AchievementsManager& m) { m.CheckForHonor(); }, false},
        {"gem of the rarity",
         [](A& a) {
             a.GemQuantity = 5;
             a.GemRarity = Gem::GemRarity::Epic;
         },
         [](DataUser&) {}, [](AchievementsManager& m) { m.CheckForGem(Gem::GemRarity::Epic); }, true},
        {"gem of another rarity",
         [](A& a) {
             // Differs from the case before only in the rarity reported, so the rarity alone
             // decides.
             a.GemQuantity = 5;
             a.GemRarity = Gem::GemRarity::Epic;
         },
         [](DataUser&) {}, [](AchievementsManager& m) { m.CheckForGem(Gem::GemRarity::Rare); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new user for each case keeps coins, heroes and unlocks from leaking into the next one.
        DataStore::DataUser = std::make_shared<DataUser>();
        user().AchievementsUnlocked = {9999};
        const AchievementsDb db = TableOf({c.need});
        // The manager lives for one pass of the loop. It has to be gone before the next is built,
        // because a second manager beside a live one does not act.
        AchievementsManager manager(db);
        c.have(user());
        c.test(manager);
        // The list and the toast must agree: an unlock shows in both, a refusal in neither.
        EXPECT_EQ(manager.AchievementComplete(0), c.unlocks);
        EXPECT_EQ(manager.CurrentToast().Shown, c.unlocks);
    }
}

TEST_F(AchievementsTest, TwoUnlocksAppendInTableOrderAndTheToastShowsTheSecond) {
    // Row 1 has no requirement and must be passed over, so the one call below unlocks 0 and then
    // 2.
    const AchievementsDb db = TableOf({[](A& a) { a.GoldNeeds = 10; }, [](A&) {},
                                       [](A& a) { a.DiamondsNeeds = 5; }});
    AchievementsManager manager(db);
    user().Coins = 10;
    user().Diamonds = 5;
    manager.CheckForAchievementCoinDiamonds();
    EXPECT_EQ(std::vector<std::uint16_t>(user().AchievementsUnlocked.begin(), user().AchievementsUnlocked.end()),
              (std::vector<std::uint16_t>{9999, 0, 2}));
    // Both unlocks happen in the same call and there is one toast, so the later id replaces the
    // earlier.
    EXPECT_EQ(manager.CurrentToast().Id, 2);
    EXPECT_EQ(manager.CurrentToast().Text, "Achievement2");
    // The coin test saves after its unlocks.
    EXPECT_EQ(Reloaded().AchievementsUnlocked.Count(), 3);
}

TEST_F(AchievementsTest, AnAchievementMetTwiceOrHeldAlreadyStandsOnceWithoutAToast) {
    // Both requirements sit on the same row and are met in the same call, which gives the row two
    // chances to unlock. The count of 2 is 9999 plus a single 0.
    const AchievementsDb db = TableOf({[](A& a) {
        a.GoldNeeds = 10;
        a.DiamondsNeeds = 10;
    }});
    AchievementsManager manager(db);
    user().Coins = user().Diamonds = 10;
    manager.CheckForAchievementCoinDiamonds();
    EXPECT_EQ(user().AchievementsUnlocked.Count(), 2);

    // Runs the first toast out, so that one raised by the repeated unlock below could not be
    // mistaken for it.
    manager.Update(AchievementsManager::kToastSeconds);
    manager.UnlockAchievement(0);
    EXPECT_EQ(user().AchievementsUnlocked.Count(), 2);
    EXPECT_FALSE(manager.CurrentToast().Shown);
}

// Timeline in seconds: id 0 unlocks at 0, id 1 at 6. At 12 the toast still shows although the
// first would have ended at 9. At 14.9 it shows, and at 15.1, past 6 + 9, it is hidden.
TEST_F(AchievementsTest, TheToastHidesNineSecondsAfterTheLatestUnlock) {
    const AchievementsDb db = TableOf({[](A&) {}, [](A&) {}});
    AchievementsManager manager(db);
    manager.UnlockAchievement(0);
    manager.Update(6.f);
    manager.UnlockAchievement(1);  // the earlier hide is cancelled
    manager.Update(6.f);
    EXPECT_TRUE(manager.CurrentToast().Shown);
    EXPECT_EQ(manager.CurrentToast().Id, 1);
    manager.Update(2.9f);
    EXPECT_TRUE(manager.CurrentToast().Shown);
    manager.Update(0.2f);
    EXPECT_FALSE(manager.CurrentToast().Shown);
}

TEST_F(AchievementsTest, BadIdsAbsentListsAndSecondCopiesChangeNothing) {
    const AchievementsDb db = TableOf({[](A& a) { a.GoldNeeds = 1; }});
    AchievementsManager manager(db);
    // 9999 is already in the user's list and 7 is beyond the one-row table. Neither adds an entry,
    // and the log names 7.
    manager.UnlockAchievement(9999);
    manager.UnlockAchievement(7);
    EXPECT_EQ(user().AchievementsUnlocked.Count(), 1);
    EXPECT_TRUE(log.Contains("Achievement 7 is not in the achievement table"));

    // `manager` is still alive, so the copy is not the live one: its test does nothing even though
    // 5 coins exceed the need of 1.
    AchievementsManager copy(db);
    EXPECT_FALSE(copy.Live());
    user().Coins = 5;
    copy.CheckForAchievementCoinDiamonds();
    EXPECT_FALSE(manager.AchievementComplete(0));

    // A null list is not an empty one. The coins still meet the requirement and the live manager
    // runs, yet it must leave the list null instead of creating it.
    user().AchievementsUnlocked.SetNull();
    manager.CheckForAchievementCoinDiamonds();
    EXPECT_FALSE(manager.AchievementComplete(0));
    EXPECT_TRUE(user().AchievementsUnlocked.IsNull());
}

TEST_F(AchievementsTest, TheDeveloperKeyRefreshesTheHeaderAndSavesUnlessTyping) {
    const AchievementsDb db = TableOf({[](A&) {}});
    AchievementsManager manager(db);
    // The argument says whether the user is typing. While it is true the key neither refreshes the
    // header nor writes a save.
    manager.DeveloperKey(true);
    EXPECT_EQ(header.refreshes, 0);
    EXPECT_FALSE(DataStore::ExistSaved());
    manager.DeveloperKey(false);
    EXPECT_EQ(header.refreshes, 1);
    EXPECT_TRUE(DataStore::ExistSaved());
}

TEST_F(AchievementsTest, ThePanelListsUnlockedRowsFirstHighestPositionFirst) {
    const AchievementsDb db = TableOf({[](A&) {}, [](A&) {}, [](A&) {}, [](A&) {}});
    AchievementsManager manager(db);
    user().AchievementsUnlocked = {9999, 3, 1};
    const AchievementColors colors;
    const auto rows = FillAchievements(manager, colors);
    std::vector<int> order;
    for (const auto& r : rows) order.push_back(r.Id);
    // The unlocked ids 3 and 1 come first, from high to low, then the locked 0 and 2 in table
    // order. 9999 has no row in the table and so adds none to the panel.
    EXPECT_EQ(order, (std::vector<int>{3, 1, 0, 2}));
    EXPECT_EQ(rows[0].TextColor, colors.ActiveColor);
    EXPECT_EQ(rows[0].IconTint, engine::Color(1, 1, 1, 1));
    // Row 2 of the panel is id 0, the first locked one.
    EXPECT_EQ(rows[2].TextColor, colors.DeactivateColor);
    EXPECT_EQ(rows[2].IconTint, engine::Color(0, 0, 0, 1));
}

}  // namespace
