// The achievements a match's end reports to in a scene where matches are played, on the game's
// own table: each test reaches the live manager through the match's seam.

#include <functional>

#include "game/economy/EconomyScreens.h"
#include "game/net/screens/MatchDisplay.h"
#include "tests/game/frontend/FrontendKit.h"

namespace {

class ArenaAchievements : public frontendtest::Client {
protected:
    // The unlock list is set before the arena's objects are added, and one frame runs before a
    // test asks for the seam.
    ArenaAchievements() {
        DataStore::DataUser->AchievementsUnlocked = {9999};
        EconomyScreens::AddToArena();
        w.Frame();
    }
};

TEST_F(ArenaAchievements, EachTestOfAMatchEndUnlocksAtItsRequirementOnly) {
    struct Case {
        const char* name;
        std::function<void(DataUser&, MatchAchievements&)> run;
        std::vector<std::uint16_t> unlocked;
    };
    // The expected ids belong to the game's own table: 1000 honor gives 13, ten waves give 21 and
    // mission 3 gives 1. A change to those rows has to be carried over here.
    const Case cases[] = {
        {"honor reached", [](DataUser& u, MatchAchievements& a) { u.HonorPoints = 1000, a.CheckForHonor(); }, {9999, 13}},
        {"honor one short", [](DataUser& u, MatchAchievements& a) { u.HonorPoints = 999, a.CheckForHonor(); }, {9999}},
        {"ten waves", [](DataUser&, MatchAchievements& a) { a.CheckForAchievementWaveCount(10); }, {9999, 21}},
        {"nine waves", [](DataUser&, MatchAchievements& a) { a.CheckForAchievementWaveCount(9); }, {9999}},
        {"mission completed",
         [](DataUser& u, MatchAchievements& a) { u.CompleteMission(3), a.CheckForAchievementQuests(); },
         {9999, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataUser& user = *DataStore::DataUser;
        // The record is overwritten in place, so DataStore keeps pointing to the same object. This
        // also wipes the unlock list, which is why it is set again straight after.
        user = DataUser{};
        user.AchievementsUnlocked = {9999};
        MatchAchievements* seam = MatchAchievements::Instance();
        ASSERT_NE(seam, nullptr);
        c.run(user, *seam);
        EXPECT_EQ(std::vector<std::uint16_t>(user.AchievementsUnlocked.begin(), user.AchievementsUnlocked.end()),
                  c.unlocked);
    }
}

TEST_F(ArenaAchievements, TheSeamReadsAbsentOnceTheArenaIsGone) {
    // Destruction is queued, so a frame has to pass before the seam can read as absent.
    engine::Destroy(At("ArenaAchievements"));
    w.Frame();
    EXPECT_EQ(MatchAchievements::Instance(), nullptr);
}

}  // namespace
