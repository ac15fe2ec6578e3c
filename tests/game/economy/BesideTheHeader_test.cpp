// What the economy puts beside the currency header of a lobby, the hall and the main menu: the
// bar of the energy that refills under the header's own energy count, and the achievements the
// screen's callers report to (the header's coin and diamond test, a match's end whose arena loads
// beside the lobby), with their toast. On the game's own tables, clicked and read by path.

#include <functional>

#include "engine/io/Clock.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/economy/EconomyScreens.h"
#include "game/frontend/FrontendScenes.h"
#include "game/frontend/Wealth.h"
#include "game/net/screens/MatchDisplay.h"
#include "tests/game/frontend/FrontendKit.h"
#include "tests/game/net/ConnectKit.h"

namespace {

using engine::TimeSpan;

const std::string kBar = "Lobby/CurrencyHeader/Energy/EnergyBar";
const std::string kCount = "Lobby/CurrencyHeader/Energy/Value";

class BesideTheHeader : public frontendtest::Client {
protected:
    BesideTheHeader() {
        engine::Clock::SetForTesting(engine::DateTime(2025, 3, 10, 12, 0, 0, engine::DateTimeKind::Utc));
        DataStore::DataUser->NickName = "Ann";
        DataStore::DataUser->AchievementsUnlocked = {9999};
        // A screen with the game's header, as a lobby, the hall and the main menu build it.
        const auto screen = [](const char* canvas, void (*add)(engine::Scene&)) {
            return [canvas, add](engine::Scene& scene) {
                FrontendScenes::CurrencyHeader(engine::ui::CreateCanvas(canvas));
                add(scene);
            };
        };
        engine::SceneManager::Register("Lobby", screen("Lobby", EconomyScreens::AddToLobby));
        engine::SceneManager::Register("Hall", screen("Lobby", EconomyScreens::AddToHall));
        engine::SceneManager::Register("MainMenu", screen("MainMenu", EconomyScreens::AddToMainMenu));
    }
    ~BesideTheHeader() override { engine::Clock::ResetForTesting(); }
    void Open(const std::string& scene) {
        engine::SceneManager::LoadScene(scene);
        w.Frames(3);
    }
    static bool Shown(const std::string& path) {
        engine::GameObject* g = At(path);
        return g && g->ActiveInHierarchy();
    }
    static float BarValue(const std::string& path) {
        engine::GameObject* g = At(path);
        auto* bar = g ? g->GetComponent<engine::ui::ProgressBar>() : nullptr;
        return bar ? bar->Value() : -1.f;
    }
    // Every text of the open screens that reads `text`.
    static int TextsReading(const std::string& text) {
        int n = 0;
        for (engine::ui::Text* t : engine::FindObjectsOfType<engine::ui::Text>())
            n += t->gameObject().ActiveInHierarchy() && t->GetText() == text ? 1 : 0;
        return n;
    }
    static DataUser Reloaded() { return *connecttest::Device::SavedUser(); }
    DataUser& user() { return *DataStore::DataUser; }
};

TEST_F(BesideTheHeader, TheEnergyBarRunsUnderTheHeadersOnlyCountInTheLobbyTheHallAndTheMainMenu) {
    for (const char* scene : {"Lobby", "Hall", "MainMenu"}) {
        SCOPED_TRACE(scene);
        const std::string canvas = scene == std::string("MainMenu") ? "MainMenu" : "Lobby";
        const std::string bar = canvas + "/CurrencyHeader/Energy/EnergyBar";
        user().Energy = 7;
        user().EnergyTimer = engine::Clock::Now() - TimeSpan::FromMinutes(3);
        DataStore::Save();
        Open(scene);
        // Half the period has run: the bar shows it, and the points are the header's to show.
        ASSERT_TRUE(Shown(bar));
        EXPECT_NEAR(BarValue(bar), 3.f / 6.001f, 1e-3f);
        EXPECT_EQ(TextAt(canvas + "/CurrencyHeader/Energy/Value"), "7/15");
        EXPECT_EQ(TextsReading("7/15"), 1);
        // The period completes: a point, counted by the header and kept on disk; a new period.
        engine::Clock::AdvanceForTesting(TimeSpan::FromMinutes(3));
        w.Advance(0.2f);
        EXPECT_EQ(user().Energy, 8);
        EXPECT_EQ(Reloaded().Energy, 8);
        EXPECT_EQ(TextAt(canvas + "/CurrencyHeader/Energy/Value"), "8/15");
        EXPECT_LT(BarValue(bar), 0.01f);
        // Full: the bar goes.
        user().Energy = 15;
        w.Advance(0.2f);
        EXPECT_FALSE(Shown(bar));
        EXPECT_TRUE(Shown(canvas + "/CurrencyHeader/Energy/Value"));
    }
}

TEST_F(BesideTheHeader, AMatchEndInTheLobbyUnlocksAtItsRequirementOnlyAndShowsTheToast) {
    Open("Lobby");
    struct Case {
        const char* name;
        std::function<void(DataUser&, MatchAchievements&)> run;
        std::vector<std::uint16_t> unlocked;
    };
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
        w.Advance(10.f);  // the last toast has gone
        ASSERT_FALSE(Shown("AchievementToast"));
        DataUser& user = *DataStore::DataUser;
        user = DataUser{};
        user.AchievementsUnlocked = {9999};
        MatchAchievements* seam = MatchAchievements::Instance();
        ASSERT_NE(seam, nullptr);
        c.run(user, *seam);
        EXPECT_EQ(std::vector<std::uint16_t>(user.AchievementsUnlocked.begin(), user.AchievementsUnlocked.end()),
                  c.unlocked);
        w.Frame();
        EXPECT_EQ(Shown("AchievementToast"), c.unlocked.size() > 1);
    }
}

TEST_F(BesideTheHeader, TheHeadersCoinTestUnlocksInTheHallAndItsToastHidesNineSecondsLater) {
    Open("Hall");
    EXPECT_EQ(MatchAchievements::Instance(), nullptr) << "no match ends in the hall";
    user().Coins = 1500;
    ShowEconomyStats::ShowEconomyStatsInstance()->UpdateEconomy();
    w.Frame();
    ASSERT_EQ(user().AchievementsUnlocked.Count(), 2);
    EXPECT_EQ(Reloaded().AchievementsUnlocked.Count(), 2);
    EXPECT_TRUE(Shown("AchievementToast"));
    EXPECT_FALSE(TextAt("AchievementToast/Panel/Text").empty());
    w.Advance(8.8f);
    EXPECT_TRUE(Shown("AchievementToast"));
    w.Advance(0.4f);
    EXPECT_FALSE(Shown("AchievementToast"));
}

TEST_F(BesideTheHeader, TheSeamsReadAbsentOnceTheLobbyIsGone) {
    Open("Lobby");
    ASSERT_NE(MatchAchievements::Instance(), nullptr);
    ASSERT_NE(CoinDiamondAchievements::Instance(), nullptr);
    Open("Hall");
    EXPECT_EQ(MatchAchievements::Instance(), nullptr);
}

}  // namespace
