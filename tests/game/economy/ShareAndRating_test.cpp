// The profile card, the share sequence with its first-share payment, and the rating prompt's
// counter, on the main menu without a window (the screen capture goes through its seam).

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>

#include "engine/io/Paths.h"
#include "engine/os/OpenAddress.h"
#include "engine/os/Process.h"
#include "engine/os/Share.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/economy/ShareAndRating.h"
#include "tests/game/economy/LiveKit.h"

namespace {

using engine::ui::ClickResult;

// Replaces the outward steps of sharing and rating: capture returns a prepared picture, the
// launcher records its arguments and the cache is a temporary directory. These hooks are static
// and two of them hold this fixture's address, so the destructor must take them away before the
// members go.
class Menu : public LiveMenu {
protected:
    Menu() {
        engine::Paths::SetCachePath(cache.Path());
        engine::os::Share::Reset();
        engine::os::SetLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
        // Copies the picture at the moment of capture, so a test can still change it after the
        // fixture is built.
        ShareOnSocialMedia::Capture = [this] { return picture; };
        picture.Width = 8, picture.Height = 4;
        // Four bytes a pixel: 8 by 4 pixels take 128 bytes.
        picture.Rgba.assign(8 * 4 * 4, 200);
    }
    ~Menu() override {
        ShareOnSocialMedia::Capture = nullptr;
        engine::os::SetLauncher(nullptr);
        engine::os::Share::Reset();
        engine::Paths::SetCachePath("");
    }
    static float PromptAlpha() { return On<engine::ui::CanvasGroup>("RatingPrompt").Alpha(); }
    // Hidden means transparent, not inactive, so the two input flags must follow the alpha: a
    // transparent prompt that still blocked raycasts would swallow the menu's clicks. Checking
    // them here covers each call.
    static bool PromptShown() {
        auto& g = On<engine::ui::CanvasGroup>("RatingPrompt");
        EXPECT_EQ(g.Interactable, g.Alpha() == 1.f);
        EXPECT_EQ(g.BlocksRaycasts, g.Alpha() == 1.f);
        return g.Alpha() == 1.f;
    }

    engine::test::TempDir cache;
    engine::gfx::Image picture;
    std::vector<std::vector<std::string>> launched;
};

TEST_F(Menu, TheCardShowsRankingPlayTimeAndLeague) {
    struct Case {
        int honor, maxHonor, rank;
        engine::TimeSpan played;
        const char *ranking, *time, *cup, *league;
    };
    using engine::TimeSpan;
    // A play time of four different parts, so a swapped or dropped field shows up in 01:02:03:04.
    const TimeSpan dhms = TimeSpan::FromDays(1) + TimeSpan::FromHours(2) + TimeSpan::FromMinutes(3) + TimeSpan::FromSeconds(4);
    // The rows sit on both sides of the league limits: 499 is Copper and 500 Bronze, then 1000,
    // 1500 and 2200 start the next ones. Rank counts from 0 and shows one higher, but a best honor
    // of 0 gives two dashes even at rank 7. Rank 65535 has to read 65536, so the addition must not
    // stay in 16 bits.
    for (const Case& c : {
             Case{499, 0, 7, TimeSpan(), "--", "00:00:00:00", "league/0", "Copper league"},
             Case{500, 1, 0, dhms, "1", "01:02:03:04", "league/1", "Bronze league"},
             Case{999, 999, 4, TimeSpan::FromHours(23), "5", "00:23:00:00", "league/1", "Bronze league"},
             Case{1000, 1200, 9, TimeSpan::FromDays(123), "10", "123:00:00:00", "league/2", "Silver league"},
             Case{1499, 1499, 0, TimeSpan(), "1", "00:00:00:00", "league/2", "Silver league"},
             Case{1500, 1500, 0, TimeSpan(), "1", "00:00:00:00", "league/3", "Gold league"},
             Case{2199, 2199, 0, TimeSpan(), "1", "00:00:00:00", "league/3", "Gold league"},
             Case{2200, 2200, 65535, TimeSpan(), "65536", "00:00:00:00", "league/4", "Crystal league"},
         }) {
        SCOPED_TRACE(c.honor);
        user().NickName = "Ann";
        user().HonorPoints = c.honor, user().MaxHonorPoint = c.maxHonor, user().Rank = static_cast<std::uint16_t>(c.rank);
        user().GameTime = c.played;
        user().OnlineGames = 12, user().OnlineGamesWon = 5;
        user().MissionsCompleted = {0, 1, 2};
        OpenMenu();
        ASSERT_EQ(Click("MainMenu/ProfileButton"), ClickResult::Clicked);
        const std::string card = "ProfilePopup/Panel/ProfileCard/";
        EXPECT_EQ(TextAt(card + "Name"), "Ann");
        EXPECT_EQ(TextAt(card + "ProfileMissions"), "3");
        EXPECT_EQ(TextAt(card + "ProfileHeroes"), "0");
        EXPECT_EQ(TextAt(card + "ProfileRanking"), c.ranking);
        EXPECT_EQ(TextAt(card + "ProfileHonor"), std::to_string(c.honor));
        EXPECT_EQ(TextAt(card + "ProfileBestHonor"), std::to_string(c.maxHonor));
        EXPECT_EQ(TextAt(card + "ProfileGames"), "12");
        EXPECT_EQ(TextAt(card + "ProfileGamesWon"), "5");
        EXPECT_EQ(TextAt(card + "ProfilePlayTime"), c.time);
        EXPECT_EQ(On<engine::ui::Image>(card + "CupImage").SpriteName, c.cup);
        EXPECT_EQ(TextAt(card + "LeagueName"), c.league);
    }
}

TEST_F(Menu, TheFirstSharePaysOnceAndTheSequenceComposesWritesSharesAndRestores) {
    user().Diamonds = 5;
    OpenMenu();
    ASSERT_EQ(Click("MainMenu/ProfileButton"), ClickResult::Clicked);
    EXPECT_TRUE(Shown("ProfilePopup/Panel/ShareFirstTimeButton"));
    EXPECT_FALSE(Shown("ProfilePopup/Panel/ShareButton"));

    ASSERT_EQ(Click("ProfilePopup/Panel/ShareFirstTimeButton"), ClickResult::Clicked);
    EXPECT_EQ(user().Diamonds, 15);
    EXPECT_TRUE(user().SharedOnSocialMedia);
    // The picture is composed: the buttons hidden, the card's brand line shown.
    EXPECT_FALSE(Shown("ProfilePopup/Panel/CloseButton"));
    EXPECT_FALSE(Shown("ProfilePopup/Panel/ShareFirstTimeButton"));
    EXPECT_TRUE(Shown("ProfilePopup/Panel/ShareBrand"));
    // A second press while the first share runs pays nothing more.
    On<ShareFirstTimeOnMedia>("MainMenu").Share();
    // The call above goes to the component because the button is hidden by now. The balance stays
    // at 15, so the hidden button isn't the only thing that stops a second payment.
    EXPECT_EQ(user().Diamonds, 15);
    w.Frame();

    const std::string path = cache.File("sharedImg.png");
    int width = 0, height = 0, channels = 0;
    // stbi_info reads the size and channel count from the header without decoding the pixels.
    ASSERT_TRUE(stbi_info(path.c_str(), &width, &height, &channels)) << path;
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 4);
    // The captured picture has four channels, the file three: alpha isn't written.
    EXPECT_EQ(channels, 3);
    EXPECT_EQ(engine::os::Share::Last().Path, std::filesystem::absolute(path).string());
    EXPECT_EQ(engine::os::Share::Last().Subject, "");
    EXPECT_EQ(engine::os::Share::Last().Text, "");
    EXPECT_TRUE(Shown("ProfilePopup/Panel/ShareBrand"));

    // Long enough for the sequence to end and put the screen back. The plain button then takes the
    // place of the first-time one.
    w.Advance(1.1f);
    EXPECT_TRUE(Shown("ProfilePopup/Panel/CloseButton"));
    EXPECT_FALSE(Shown("ProfilePopup/Panel/ShareBrand"));
    EXPECT_FALSE(Shown("ProfilePopup/Panel/ShareFirstTimeButton"));
    EXPECT_TRUE(Shown("ProfilePopup/Panel/ShareButton"));
    // Replaces the live record with the stored one, so the next two checks prove that payment and
    // flag reached the disk.
    DataStore::LoadData();
    EXPECT_EQ(user().Diamonds, 15);
    EXPECT_TRUE(user().SharedOnSocialMedia);

    // The plain button shares without paying; the next menu shows it from the start.
    OpenMenu();
    ASSERT_EQ(Click("MainMenu/ProfileButton"), ClickResult::Clicked);
    EXPECT_FALSE(Shown("ProfilePopup/Panel/ShareFirstTimeButton"));
    // Clears the first share's record; otherwise the path check below would pass even if this
    // press shared nothing.
    engine::os::Share::Reset();
    ASSERT_EQ(Click("ProfilePopup/Panel/ShareButton"), ClickResult::Clicked);
    w.Advance(1.1f);
    EXPECT_EQ(user().Diamonds, 15);
    EXPECT_FALSE(engine::os::Share::Last().Path.empty());
    EXPECT_TRUE(Shown("ProfilePopup/Panel/ShareButton"));
}

TEST_F(Menu, AFailedCaptureSharesNothingAndRestoresTheScreen) {
    // No pixels: the capture counts as failed. The press still pays, 20 to 30, but no file is
    // written and nothing is handed on.
    picture = {};
    user().Diamonds = 20;
    OpenMenu();
    ASSERT_EQ(Click("MainMenu/ProfileButton"), ClickResult::Clicked);
    ASSERT_EQ(Click("ProfilePopup/Panel/ShareFirstTimeButton"), ClickResult::Clicked);
    w.Advance(1.1f);
    EXPECT_EQ(user().Diamonds, 30);  // paid at the press, as the button promises
    EXPECT_TRUE(engine::os::Share::Last().Path.empty());
    EXPECT_FALSE(std::filesystem::exists(cache.File("sharedImg.png")));
    EXPECT_TRUE(w.Logged("nothing is shared"));
    EXPECT_TRUE(Shown("ProfilePopup/Panel/CloseButton"));
}

TEST_F(Menu, TheRatingPromptStepsThroughItsMissionsAndStops) {
    // The content asks after missions 3, 7 and 10.
    ASSERT_EQ(RatingPromptMissions(), (std::vector<int>{3, 7, 10}));
    // The stored counter is an index into the mission list. It starts at 0, so mission 3 is
    // awaited; Later moves it to 1 and mission 7 is next.
    user().MissionsCompleted = {3};
    OpenMenu();
    EXPECT_TRUE(PromptShown());
    ASSERT_EQ(Click("RatingPrompt/Panel/RateLaterButton"), ClickResult::Clicked);
    EXPECT_FALSE(PromptShown());
    EXPECT_EQ(engine::Preferences::GetInt(SimpleRatingSystem::RATE_KEY), 1);
    // Hidden, it lets clicks through to the menu.
    EXPECT_EQ(Click("MainMenu/ProfileButton"), ClickResult::Clicked);

    OpenMenu();
    EXPECT_FALSE(PromptShown());  // mission 7 is not done
    user().MissionsCompleted = {3, 7};
    OpenMenu();
    EXPECT_TRUE(PromptShown());
    ASSERT_EQ(Click("RatingPrompt/Panel/RateLaterButton"), ClickResult::Clicked);
    EXPECT_EQ(engine::Preferences::GetInt(SimpleRatingSystem::RATE_KEY), 2);

    // Rating without a store page only logs.
    user().MissionsCompleted = {3, 7, 10};
    OpenMenu();
    // From index 2, Rate now writes 10, the mark for done, rather than 3.
    ASSERT_EQ(Click("RatingPrompt/Panel/RateNowButton"), ClickResult::Clicked);
    EXPECT_TRUE(w.Logged("Editor setup"));
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(engine::Preferences::GetInt(SimpleRatingSystem::RATE_KEY), 10);
    OpenMenu();
    EXPECT_FALSE(PromptShown());
}

TEST_F(Menu, TheCounterEndsWithRatingRefusingOrRunningPastTheList) {
    struct Case {
        const char* button;
        int counter;
        bool opensStore;
    };
    engine::Settings::Set(LiveSettings::StorePageUrl, "https://store.example/app?id=cindervault");
    user().MissionsCompleted = {3, 7, 10};
    for (const Case& c : {Case{"RateNowButton", 10, true}, Case{"NoRateButton", 10, false}}) {
        SCOPED_TRACE(c.button);
        // A missing key puts the counter back to the first mission, so the second button meets the
        // prompt under the same conditions as the first.
        engine::Preferences::DeleteKey(SimpleRatingSystem::RATE_KEY);
        launched.clear();
        OpenMenu();
        ASSERT_TRUE(PromptShown());
        ASSERT_EQ(Click(std::string("RatingPrompt/Panel/") + c.button), ClickResult::Clicked);
        EXPECT_EQ(engine::Preferences::GetInt(SimpleRatingSystem::RATE_KEY), c.counter);
        EXPECT_EQ(launched.size(), c.opensStore ? 1u : 0u);
        if (c.opensStore) {
            EXPECT_EQ(launched[0].back(), "https://store.example/app?id=cindervault");
        }
        OpenMenu();
        EXPECT_FALSE(PromptShown());
    }
    // A counter beyond the list asks nothing; 9 does not mean done.
    for (int counter : {3, 9, -1}) {
        // The list has indexes 0 to 2, so 3 is the first value past its end, and -1 must be
        // refused as well, not used as an index. All three missions are done, so the counter alone
        // keeps the prompt away.
        engine::Preferences::SetInt(SimpleRatingSystem::RATE_KEY, counter);
        OpenMenu();
        EXPECT_FALSE(PromptShown()) << counter;
    }
}

TEST(StorePage, OnlyAnHttpsAddressIsASetting) {
    // Settings are static: the reset drops what earlier tests set, and Declare must follow it so
    // that the setting exists when it is set.
    engine::Settings::ResetForTesting();
    LiveSettings::Declare();
    std::string error;
    for (const auto& [value, fine] : {std::pair{"", true}, std::pair{"https://store.example/app", true},
                                      std::pair{"http://store.example/app", false}, std::pair{"file:///etc/passwd", false}}) {
        // A wrong address isn't expected to fail at this call; the scheme is judged in Validate,
        // which also fills the error.
        engine::Settings::Set(LiveSettings::StorePageUrl, value);
        EXPECT_EQ(engine::Settings::Validate(error), fine) << value << ": " << error;
    }
    engine::Settings::ResetForTesting();
}

}  // namespace
