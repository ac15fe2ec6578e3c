// The rewards panel of the main menu clicked by path on the game's own honor track: the badge on
// its button stands while an honor reward waits, each claim pays once and the records reloaded
// from disk hold it.

#include "engine/ui/Widgets.h"
#include "game/economy/EconomyScreens.h"
#include "tests/game/frontend/FrontendKit.h"

namespace {

const std::string kBadge = "MainMenu/RewardsButton/CallToActionImage";
// A tile's number and child are appended, so kTile + "0/CheckMark" ends in Reward0/CheckMark.
const std::string kTile = "RewardsPopup/Panel/HonorTrack/Rewards/Reward";

class RewardsPanel : public frontendtest::Client {
protected:
    RewardsPanel() {
        // Registers a menu with just a canvas and the economy's widgets, which LoadScene builds by
        // name.
        engine::SceneManager::Register("MainMenu", [](engine::Scene& scene) {
            engine::ui::CreateCanvas("MainMenu");
            EconomyScreens::AddToMainMenu(scene);
        });
    }
    void OpenMenu() {
        engine::SceneManager::LoadScene("MainMenu");
        w.Frames(2);
    }
    static bool Shown(const std::string& path) {
        // A path that finds no object counts as not shown, so a false result alone doesn't prove
        // that the object exists.
        engine::GameObject* g = At(path);
        return g && g->ActiveInHierarchy();
    }
    // Loading replaces the live record in DataStore, so the live pointer is kept aside and put
    // back once the stored values are copied. Without this, later checks of user() would read the
    // disk's copy.
    static DataUser Reloaded() {
        auto live = DataStore::DataUser;
        DataStore::LoadData();
        DataUser stored = DataStore::DataUser ? *DataStore::DataUser : DataUser{};
        DataStore::DataUser = live;
        return stored;
    }
    DataUser& user() { return *DataStore::DataUser; }
};

TEST_F(RewardsPanel, TheBadgeStandsWhileAnHonorRewardWaitsAndEachClaimPaysOnce) {
    user().HonorPoints = 650;  // the first two rewards reached: 500 coins, then 10 diamonds
    const int coins = user().Coins, diamonds = user().Diamonds;
    OpenMenu();
    EXPECT_TRUE(Shown(kBadge));
    Tap("MainMenu/RewardsButton");
    EXPECT_TRUE(Shown(kTile + "0/CallToAction"));
    EXPECT_FALSE(Shown(kTile + "2/RewardButton")) << "a reward above the rating stays locked";

    Tap(kTile + "0/RewardButton");
    EXPECT_TRUE(Shown(kBadge)) << "the second reward still waits";
    EXPECT_TRUE(Shown(kTile + "0/CheckMark"));
    EXPECT_FALSE(Shown(kTile + "0/CallToAction"));
    EXPECT_NE(Click(kTile + "0/RewardButton"), engine::ui::ClickResult::Clicked) << "a claimed reward has no button";

    Tap(kTile + "1/RewardButton");
    EXPECT_FALSE(Shown(kBadge)) << "nothing waits any more";
    // The same checks run on the live record and on the one read from disk, so a claim that paid
    // without saving fails here.
    for (const DataUser& u : {user(), Reloaded()}) {
        EXPECT_EQ(u.Coins, coins + 500);
        EXPECT_EQ(u.Diamonds, diamonds + 10);
        EXPECT_TRUE(u.BattlePassUnlocked(0) && u.BattlePassUnlocked(1) && !u.BattlePassUnlocked(2));
    }

    OpenMenu();
    EXPECT_FALSE(Shown(kBadge)) << "the next visit of the menu keeps it down";
}

TEST_F(RewardsPanel, ARewardTheRatingNoLongerReachesLosesItsMarkOnTheNextOpening) {
    user().HonorPoints = 350;
    OpenMenu();
    Tap("MainMenu/RewardsButton");
    EXPECT_TRUE(Shown(kTile + "0/CallToAction"));
    Tap("RewardsPopup/Panel/CloseButton");
    // The first reward's threshold lies between 250 and 350. The menu isn't loaded again, so the
    // tap on the button has to work out the tiles and the badge afresh.
    user().HonorPoints = 250;  // a lost match
    Tap("MainMenu/RewardsButton");
    EXPECT_FALSE(Shown(kTile + "0/CallToAction"));
    EXPECT_FALSE(Shown(kTile + "0/RewardButton"));
    EXPECT_FALSE(Shown(kBadge));
}

}  // namespace
