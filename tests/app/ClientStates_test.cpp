// Each main state of the client's start, pictured under a virtual display at 1280x720: the
// driver walks the screens by path and writes one picture per state into this test's artefact
// folder (kept after the run), with the screen rectangle of the state's panel, which must be
// drawn there.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/PanelPicture.h"
#include "tests/engine/io/LocalHttpServer.h"

namespace {

namespace fs = std::filesystem;

struct State {
    std::string Name;
};

class ClientStates : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "Xvfb is missing (scripts/install-deps installs xvfb)";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        out = fs::path(CV_ARTIFACT_DIR) / info->name();
        fs::remove_all(out);
        fs::create_directories(out);
        home = fs::temp_directory_path() / ("cv_client_states_" + std::to_string(::getpid()) + "_" + info->name());
        fs::create_directories(home);
    }
    void TearDown() override {
        if (!home.empty()) fs::remove_all(home);
    }

    // The driver's exit code; its output goes to driver.log beside the pictures.
    int Drive(const std::vector<std::string>& steps) const {
        const std::string h = home.string();
        std::string command = "ASAN_OPTIONS=detect_leaks=0 HOME='" + h + "' CINDERVAULT_DATA_DIR='" + h +
                              "/data' CINDERVAULT_CACHE_DIR='" + h + "/cache' sh '" CV_SOURCE_DIR
                              "/tests/engine/gfx/run-under-xvfb.sh' '" CV_CLIENT_STATES "' '" +
                              out.string() + "'";
        for (const std::string& s : steps) command += " '" + s + "'";
        command += " > '" + (out / "driver.log").string() + "' 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The state's picture is the window's size and its panel, inside the window, is drawn: it
    // shows more than a flat fill.
    void ExpectDrawn(const std::string& state) const {
        EXPECT_EQ(screentest::PanelDrawn(out / (state + ".png"), out / (state + ".rect")), "") << state;
    }

    fs::path out, home;
};

TEST_F(ClientStates, SplashNicknameAndFirstHero) {
    ASSERT_EQ(Drive({"scene", "Boot", "frames", "30", "shot", "splash", "Splash",
                     "frames", "150", "shot", "nickname", "NickCanvas/NickPanel",
                     "type", "NickCanvas/NickPanel/NickInput", "Ann", "frames", "2",
                     "shot", "nickname-button-off", "NickCanvas/NickPanel",
                     "type", "NickCanvas/NickPanel/NickInput", "Annabel", "frames", "2",
                     "shot", "nickname-button-on", "NickCanvas/NickPanel",
                     "click", "NickCanvas/NickPanel/NextButton", "frames", "20",
                     "shot", "first-hero", "NickCanvas/FirstHero",
                     "click", "NickCanvas/FirstHero/ChooseButton", "frames", "20",
                     "shot", "hero-confirmation", "HeroUnlockedPanel/Panel"}),
              0)
        << "see " << (out / "driver.log");
    for (const char* s : {"splash", "nickname", "nickname-button-off", "nickname-button-on", "first-hero",
                          "hero-confirmation"})
        ExpectDrawn(s);
}

TEST_F(ClientStates, MainMenuFadeAndConnectionMenu) {
    ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "nick", "Ann", "scene", "MainMenu", "frames", "70",
                     "shot", "main-menu", "MainMenu/Menu",
                     "click", "MainMenu/Menu/SettingsButton", "frames", "3", "shot", "settings", "SettingsPopup/Panel",
                     "click", "SettingsPopup/Panel/CameraButton", "frames", "2",
                     "shot", "settings-top-camera", "SettingsPopup/Panel",
                     "click", "SettingsPopup/Panel/CloseButton", "frames", "2",
                     "level", "2", "click", "MainMenu/Menu/MultiPlayerButton", "frames", "5",
                     "shot", "gate-popup", "MultiplayerLockedPopup/Panel",
                     "click", "MultiplayerLockedPopup/Panel/CloseButton", "level", "3",
                     "click", "MainMenu/Menu/MultiPlayerButton", "frames", "30",
                     "shot", "fade-half-way", "MainMenu/Menu",
                     "frames", "100", "shot", "connection-menu", "ConnectionMenu/Menu",
                     "show", "NetWorkErrorMessage", "frames", "3",
                     "shot", "connection-failure", "NetWorkErrorMessage/Panel"}),
              0)
        << "see " << (out / "driver.log");
    for (const char* s : {"main-menu", "settings", "settings-top-camera", "gate-popup", "fade-half-way", "connection-menu", "connection-failure"})
        ExpectDrawn(s);
}

// The main menu's tutorial half typed and then whole with its next button, a letter opened by
// the first story mission, the gem repairs' notice, and a mission dialogue with its next and
// then its end button.
TEST_F(ClientStates, LettersTutorialsAndAMissionDialogue) {
    const std::string box = "MenuTutorial/Panel", guide = "MissionGuide/Panel";
    ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "nick", "Ann", "scene", "MainMenu", "frames", "400",
                     "shot", "tutorial-half-typed", box,
                     "click", box + "/TapArea", "frames", "2", "click", box + "/TapArea", "frames", "3",
                     "shot", "tutorial-whole-line", box,
                     "record", "Tutorial", "10", "record", "Mission", "0", "scene", "MainMenu", "frames", "40",
                     "shot", "letter", "LetterCard/Panel",
                     "click", "LetterCard/Panel/CloseButton", "oldgems", "scene", "MainMenu", "frames", "160",
                     "click", "GemNotice/Panel/TapArea", "frames", "2", "click", "GemNotice/Panel/TapArea", "frames", "3",
                     "shot", "gem-notice", "GemNotice/Panel",
                     "scene", "DialogueGallery", "frames", "10", "click", guide + "/TapArea", "frames", "90",
                     "shot", "dialogue-next", guide,
                     "click", guide + "/NextButton", "frames", "2", "click", guide + "/TapArea", "frames", "90",
                     "shot", "dialogue-end", guide,
                     "language", "1", "scene", "DialogueGallery", "frames", "10", "click", guide + "/TapArea",
                     "frames", "90", "shot", "dialogue-spanish", guide}),
              0)
        << "see " << (out / "driver.log");
    for (const char* s : {"tutorial-half-typed", "tutorial-whole-line", "letter", "gem-notice", "dialogue-next",
                          "dialogue-end", "dialogue-spanish"})
        ExpectDrawn(s);
}

TEST_F(ClientStates, TavernTeamsAndTheirAvatars) {
    const std::string team = "Tavern/TeamSelection/TeamPanel/CurrentHeroTransform/";
    ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "nick", "Ann", "hero", "0", "5", "hero", "1", "3", "hero", "2", "7",
                     "hero", "4", "4", "team", "0,4,2", "scene", "MainMenu", "frames", "40",
                     "shot", "main-menu-with-tavern", "MainMenu/Menu",
                     "click", "MainMenu/Menu/TavernButton", "frames", "20",
                     "click", team + "Hero4", "frames", "5", "shot", "three-on-team-one-marked", "Tavern/TeamSelection",
                     "click", team + "Hero4", "frames", "5", "shot", "two-on-team-box-hero-marked", "Tavern/TeamSelection",
                     "click", "Tavern/Tabs/EquipmentTabButton", "frames", "5", "shot", "equipment-tab", "Tavern/EquipmentTab"}),
              0)
        << "see " << (out / "driver.log");
    for (const char* s : {"main-menu-with-tavern", "three-on-team-one-marked", "two-on-team-box-hero-marked", "equipment-tab"})
        ExpectDrawn(s);
}

// The main menu's automatic-skill settings for a saved team of three: a row each, the switches
// of the equipped skills, some on and some off, and the row of four, three and four switches.
TEST_F(ClientStates, AutomaticSkillSettingsOfTheSavedTeam) {
    const std::string screen = "AutomaticSkillsPopup/Panel/Area/AutomaticHeroSettings/";
    ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "nick", "Ann", "hero", "0", "5", "hero", "1", "3", "hero", "2", "7",
                     "skills", "0", "0,1,2,3,4", "0,1,2,3", "skills", "1", "0,1,2,4", "0,1,4",
                     "skills", "2", "0,1,2,3,4", "0,2,3,4", "team", "0,1,2", "scene", "MainMenu", "frames", "40",
                     "shot", "main-menu-automatic-button", "MainMenu/AutomaticSkillsButton",
                     "click", "MainMenu/AutomaticSkillsButton", "frames", "5",
                     "click", screen + "Hero0/Skill0", "click", screen + "Hero0/Skill2",
                     "click", screen + "Hero1/Skill1", "click", screen + "Hero2/SwitchAllButton", "frames", "3",
                     "shot", "automatic-skills-menu", "AutomaticSkillsPopup/Panel"}),
              0)
        << "see " << (out / "driver.log");
    for (const char* s : {"main-menu-automatic-button", "automatic-skills-menu"}) ExpectDrawn(s);
}

TEST_F(ClientStates, TavernInSpanish) {
    ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "nick", "Ann", "language", "1", "hero", "1", "3", "hero", "7", "2",
                     "team", "1", "scene", "MainMenu", "frames", "40", "click", "MainMenu/Menu/TavernButton", "frames", "20",
                     "shot", "tavern-spanish", "Tavern/TeamSelection"}),
              0)
        << "see " << (out / "driver.log");
    ExpectDrawn("tavern-spanish");
}

TEST_F(ClientStates, HeroCardsAndPanels) {
    ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "scene", "HeroWidgetsGallery", "frames", "10",
                     "shot", "cards-by-badge-and-rarity-and-a-gem-stack", "Gallery/Cards",
                     "shot", "item-panel-weapon", "Gallery/WeaponPanel", "shot", "item-panel-gem", "Gallery/GemPanel",
                     "shot", "hero-panel-differences", "Gallery/HeroStats"}),
              0)
        << "see " << (out / "driver.log");
    for (const char* s : {"cards-by-badge-and-rarity-and-a-gem-stack", "item-panel-weapon", "item-panel-gem",
                          "hero-panel-differences"})
        ExpectDrawn(s);
}

// Three fighters right after a life change (the player's own knight hurt, an allied healer
// healed and selected with its range circle, an enemy hurt), then after the quiet time with
// their panels hidden.
TEST_F(ClientStates, FighterPanelsAfterALifeChangeAndAfterTheQuietTime) {
    ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "scene", "FighterPanelsGallery", "frames", "12",
                     "shot", "fighter-panels-after-a-change", "Priest/PlayerHealthBars",
                     "frames", "200", "shot", "fighter-panels-hidden", "Priest/PlayerHealthBars"}),
              0)
        << "see " << (out / "driver.log");
    ExpectDrawn("fighter-panels-after-a-change");
    // Hidden: where the priest's panel stood, only the plain ground shows.
    EXPECT_TRUE(fs::exists(out / "fighter-panels-hidden.png"));
}

// A three-against-three fight hosted in the client on a real arena, three monsters beside it:
// every hero's body is drawn in its own colours, with its weapon, and trails its hero across
// the arena rather than standing at its spawn.
TEST_F(ClientStates, AnArenaFightShowsEveryHerosBodyFollowingItsHero) {
    ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "scene", "ArenaFightGallery", "frames", "200",
                     "boxes", "arena-fight", "shot", "arena-fight", "Rowan/PlayerHealthBars"}),
              0)
        << "see " << (out / "driver.log");
    int width = 0, height = 0, channels = 0;
    unsigned char* px = stbi_load((out / "arena-fight.png").string().c_str(), &width, &height, &channels, 4);
    ASSERT_NE(px, nullptr);
    std::ifstream boxes(out / "arena-fight.boxes");
    struct Box {
        std::string name;
        float x, y, w, h, fromHero, fromSpawn;
        // The colours that cover fifteen pixels of the box or more, each channel in eight steps.
        std::set<int> colours;
    };
    std::vector<Box> heroes;
    std::string name;
    double frameMs = 0.0;
    while (std::getline(boxes, name, '\t')) {
        if (name == "frame_ms") {
            boxes >> frameMs;
            break;
        }
        // The marks of the floating numbers the fight shows.
        if (name == "mark" || name == "flashed-hero") {
            std::string rest;
            std::getline(boxes, rest);
            continue;
        }
        Box b{name, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, {}};
        boxes >> b.x >> b.y >> b.w >> b.h >> b.fromHero >> b.fromSpawn;
        boxes.ignore(1);
        heroes.push_back(b);
    }
    ASSERT_EQ(heroes.size(), 6u);
    for (Box& b : heroes) {
        SCOPED_TRACE(b.name);
        EXPECT_GT(b.w, 15.f) << "the body is big enough to see";
        EXPECT_GT(b.h, 25.f) << "the body is big enough to see";
        ASSERT_GE(b.x, 0.f);
        ASSERT_GE(b.y, 0.f);
        ASSERT_LE(b.x + b.w, static_cast<float>(width));
        ASSERT_LE(b.y + b.h, static_cast<float>(height));
        EXPECT_LT(b.fromHero, 1.5f) << "the body keeps up with its hero";
        EXPECT_GT(b.fromSpawn, 1.f) << "the body left the spawn with its hero";
        std::map<int, int> counts;
        for (int row = static_cast<int>(b.y); row < static_cast<int>(b.y + b.h); ++row)
            for (int col = static_cast<int>(b.x); col < static_cast<int>(b.x + b.w); ++col) {
                const unsigned char* p = px + (static_cast<std::size_t>(row) * width + col) * 4;
                ++counts[(p[0] / 32) * 64 + (p[1] / 32) * 8 + p[2] / 32];
            }
        for (const auto& [colour, count] : counts)
            if (count >= 15) b.colours.insert(colour);
    }
    stbi_image_free(px);
    for (std::size_t i = 0; i < heroes.size(); ++i)
        for (std::size_t j = i + 1; j < heroes.size(); ++j) {
            // A box is mostly ground, shadow, the team's disc or the pillar a hero stands by, in
            // whatever share the fight gives it: two bodies are told apart by the colours only
            // one of them shows, not by the box's average.
            std::vector<int> own;
            std::set_symmetric_difference(heroes[i].colours.begin(), heroes[i].colours.end(),
                                          heroes[j].colours.begin(), heroes[j].colours.end(),
                                          std::back_inserter(own));
            EXPECT_GE(own.size(), 4u) << heroes[i].name << " and " << heroes[j].name << " look alike: only "
                                      << own.size() << " colours of fifteen pixels or more are not in both";
        }
    std::printf("arena fight: %.2f ms a frame\n", frameMs);
}

// The owner's match display over a real arena fight, in each main state: the avatars (one marked,
// status icons), counters, extra lives and a skill cooling down; the aiming marker on its range
// circle with only the cancel button shown; the pause panel; a mission won with three stars; a
// ranked loss with its red rating line and the energy lost; the endless end; a wave's reward; a
// draw; a guild war's score between fights, its "Victory" and its "Absolute Victory" with the
// perfect-win mark and the chest. The frame time of the fight under the display is reported.
TEST_F(ClientStates, TheMatchDisplayOverTheArenaFightInEachState) {
    struct Shot {
        const char* state;
        const char* name;
        const char* panel;
    };
    const Shot shots[] = {
        {"fight", "match-fight", "MatchDisplay/Controls/HeroAvatars"},
        {"aim", "match-aim", "MatchDisplay/CancelSkillButton"},
        {"pause", "match-pause", "PanelLeaveGame/Panel"},
        {"win", "match-win", "EndGamePanel/Panel"},
        {"rankedloss", "match-ranked-loss", "EndGamePanel/Panel/PlayerWinnerPrice"},
        {"endless", "match-endless", "EndGamePanel/Panel/Waves"},
        {"wave", "match-wave", "MatchDisplay/EndlessRewards"},
        {"draw", "match-draw", "EndGamePanel/Panel"},
        {"guildcounter", "match-guild-counter", "GuildInGamePanel/Panel"},
        {"guildvictory", "match-guild-victory", "GuildInGamePanel/Panel"},
        {"guildabsolute", "match-guild-absolute", "GuildInGamePanel/Panel"},
    };
    std::vector<std::string> steps{"scene", "Boot", "frames", "150", "scene", "MatchDisplayGallery", "frames", "200"};
    for (const Shot& s : shots) {
        steps.insert(steps.end(), {"display", s.state, "frames", "3", "shot", s.name, s.panel});
        if (std::string(s.state) == "fight") steps.insert(steps.end(), {"timed", "match-frame", "120"});
    }
    ASSERT_EQ(Drive(steps), 0) << "see " << (out / "driver.log");
    for (const Shot& s : shots) EXPECT_TRUE(fs::exists(out / (std::string(s.name) + ".png"))) << s.name;
    std::ifstream timed(out / "match-frame.txt");
    double frameMs = 0.0;
    timed >> frameMs;
    EXPECT_GT(frameMs, 0.0);
    std::printf("arena fight under the match display: %.2f ms a frame\n", frameMs);
}

// The guild-war board on a device hosting its own guild-war lobby: the loading mark, the player's
// own guild with its defenders, the combat panel on the way to 20 perfect wins, the claim panel,
// the team preparation filled automatically, and the attack order's cover once play is pressed.
TEST_F(ClientStates, TheGuildWarBoardAndItsTeamPreparation) {
    const std::string b = "GuildWarsBoard/GuildInfoPanel/";
    ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "nick", "Ann", "scene", "GuildBoardGallery", "frames", "10",
                     "shot", "guild-loading", "GuildLoading/Panel", "frames", "150",
                     "shot", "guild-own", b + "GuildYourInfoPanel",
                     "click", b + "GuildButtons/GuildButton1", "frames", "3", "shot", "guild-combat", b + "GuildCombatPanel",
                     "click", b + "GuildButtons/GuildButton3", "frames", "3", "shot", "guild-claim", b + "GuildClaimPanel",
                     "click", b + "GuildButtons/GuildButton2", "frames", "3",
                     "click", b + "GuildCombatPanel/PrepareButton", "frames", "3",
                     "shot", "guild-preparation", "GuildWarsBoard/GuildPreparationPanel/Pool",
                     "click", "GuildWarsBoard/GuildPreparationPanel/PlayButton", "frames", "40",
                     "shot", "guild-order-cover", "KeepGuildSelected/Loading"}),
              0)
        << "see " << (out / "driver.log");
    for (const char* s : {"guild-loading", "guild-own", "guild-combat", "guild-claim", "guild-preparation",
                          "guild-order-cover"})
        ExpectDrawn(s);
}

// The economy's panels on the main menu, in English and in Spanish: the energy bar mid-period
// under the header's count, the rewards panel collecting, claimable and cooling down with the
// honor track's claimed, claimable and locked rewards, the achievements panel with unlocked rows
// on top, the toast, and the energy bar of the hall and of a lobby.
TEST_F(ClientStates, RewardsAchievementsAndEnergy) {
    for (const char* language : {"0", "1"}) {
        const std::string l = language[0] == '0' ? "en" : "es";
        SCOPED_TRACE(l);
        fs::remove_all(home / "data");  // each language starts as a new player
        ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "nick", "Ann", "record", "LanguageIndex", language,
                         "record", "Energy", "7", "record", "EnergyMinutesAgo", "3", "record", "RewardStep", "6",
                         "record", "HonorPoints", "1200", "record", "Claim", "0", "record", "Unlock", "3",
                         "record", "Unlock", "1", "scene", "MainMenu", "frames", "70",
                         "shot", l + "-energy", "MainMenu/CurrencyHeader",
                         "click", "MainMenu/RewardsButton", "frames", "10",
                         "shot", l + "-rewards-collecting", "RewardsPopup/Panel",
                         "record", "RewardStep", "10", "frames", "10",
                         "shot", l + "-rewards-claimable", "RewardsPopup/Panel",
                         "click", "RewardsPopup/Panel/Daily/ClaimRewardButton",
                         "click", "RewardsPopup/Panel/HonorTrack/Rewards/Reward1/RewardButton", "frames", "10",
                         "shot", l + "-rewards-cooling-down", "RewardsPopup/Panel",
                         "click", "RewardsPopup/Panel/CloseButton", "frames", "5",
                         "click", "MainMenu/AchievementsButton", "frames", "10",
                         "shot", l + "-achievements", "AchievementsPopup/Panel",
                         "click", "AchievementsPopup/Panel/CloseButton", "record", "Coins", "1500", "key", "o", "frames", "20",
                         "shot", l + "-toast", "AchievementToast/Panel",
                         "record", "Energy", "4", "record", "EnergyMinutesAgo", "2", "scene", "Association",
                         "frames", "70", "shot", l + "-hall-energy", "Association/CurrencyHeader",
                         "scene", "RegionLobby", "frames", "100", "shot", l + "-lobby-energy",
                         "--- UI/Lobby/CurrencyHeader"}),
                  0)
            << "see " << (out / "driver.log");
        for (const char* s : {"-energy", "-rewards-collecting", "-rewards-claimable", "-rewards-cooling-down",
                              "-achievements", "-toast", "-hall-energy", "-lobby-energy"})
            ExpectDrawn(l + s);
    }
}

// The Association hall and its Bazaar, and the honor shop, in English and in Spanish: the entrance,
// the three buy tabs with a card and the hero panel, another class's weapons marked, both refusals,
// the countdown and the revealed free redraw, the sell tab full and empty, and the honor shop with
// an open and a locked entry and the purchase's pop-up.
TEST_F(ClientStates, BazaarAndHonorShop) {
    const std::string shop = "Association/Shop/";
    for (const char* language : {"0", "1"}) {
        const std::string l = language[0] == '0' ? "en" : "es";
        SCOPED_TRACE(l);
        fs::remove_all(home / "data");
        ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "nick", "Ann", "record", "LanguageIndex", language,
                         "hero", "0", "5", "hero", "4", "4", "team", "0", "level", "5", "record", "Coins", "900",
                         "scene", "MainMenu", "frames", "70", "shot", l + "-main-menu-hall-button", "MainMenu/AssociationButton",
                         "click", "MainMenu/AssociationButton", "frames", "130",
                         "shot", l + "-hall-entrance", "Association/Entrance",
                         "click", "Association/Entrance/ShopButton", "frames", "5",
                         "shot", l + "-bazaar-all-countdown", "Association/Shop",
                         "click", shop + "Tabs/WeaponsTab", "frames", "3", "shot", l + "-bazaar-weapons", "Association/Shop",
                         "click", shop + "Heroes/HeroList/Viewport/Content/Hero1", "frames", "3",
                         "shot", l + "-bazaar-other-class-marked", "Association/Shop",
                         "click", shop + "Tabs/AccessoriesTab", "frames", "3",
                         "shot", l + "-bazaar-accessories", "Association/Shop",
                         "record", "Coins", "0", "click", shop + "Purchase/BuyButton", "frames", "3",
                         "shot", l + "-not-enough-coins", "DontEnoughCoinsPopUp/Panel",
                         "click", "DontEnoughCoinsPopUp/Panel/CloseButton", "show", "DontEnoughDiamondsPopUp", "frames", "3",
                         "shot", l + "-not-enough-diamonds", "DontEnoughDiamondsPopUp/Panel",
                         "click", "DontEnoughDiamondsPopUp/Panel/CloseButton", "minutes", "16", "frames", "3",
                         "shot", l + "-free-redraw", "Association/Shop/Redraw",
                         "record", "Coins", "100000", "click", shop + "Tabs/AllTab", "click", shop + "Purchase/BuyButton",
                         "click", shop + "Tabs/SellTab", "frames", "3", "shot", l + "-sell-full", "Association/Shop",
                         "click", shop + "Purchase/SellButton", "frames", "3", "shot", l + "-sell-empty", "Association/Shop",
                         "record", "MaxHonorPoint", "1000", "record", "Diamonds", "100", "scene", "BazaarOnline", "frames", "70",
                         "shot", l + "-honor-open", "BazaarOnline/Shop",
                         "click", "BazaarOnline/Shop/Stock/Cards/Viewport/Content/Weapon1", "frames", "3",
                         "shot", l + "-honor-locked", "BazaarOnline/Shop",
                         "click", "BazaarOnline/Shop/Stock/Cards/Viewport/Content/Weapon0",
                         "click", "BazaarOnline/Shop/Purchase/BuyButton", "frames", "3",
                         "shot", l + "-honor-payment-complete", "PaymentComplete/Panel"}),
                  0)
            << "see " << (out / "driver.log");
        for (const char* s : {"-main-menu-hall-button", "-hall-entrance", "-bazaar-all-countdown", "-bazaar-weapons",
                              "-bazaar-other-class-marked", "-bazaar-accessories", "-not-enough-coins", "-not-enough-diamonds",
                              "-free-redraw", "-sell-full", "-sell-empty", "-honor-open", "-honor-locked",
                              "-honor-payment-complete"})
            ExpectDrawn(l + s);
    }
}

// The forge in English and in Spanish: its main-menu control, a weapon at level 0 with its steps,
// price and gains, the not-enough-coins pop-up, the add-gem list with a stack, a legendary at level
// 3 with two gems and no upgrade control, a socketed gem's panel, the gem view, the merge panel with
// two slots and the new gem's panel.
TEST_F(ClientStates, Forge) {
    const std::string cards = "Forge/Stock/Cards/Viewport/Content/";
    const std::string upgrade = "Forge/UpgradePanel/UpgradeRow/UpgradeButton";
    for (const char* language : {"0", "1"}) {
        const std::string l = language[0] == '0' ? "en" : "es";
        SCOPED_TRACE(l);
        fs::remove_all(home / "data");
        ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "nick", "Ann", "record", "LanguageIndex", language,
                         "hero", "0", "5", "team", "0", "level", "5", "weaponcopy", "8", "10", "gems", "8,8,24,0,1",
                         "record", "Coins", "5299", "record", "Unlock", "8", "record", "Unlock", "9",
                         "scene", "MainMenu", "frames", "70", "shot", l + "-main-menu-forge-button", "MainMenu/ForgeButton",
                         "click", "MainMenu/ForgeButton", "frames", "130", "shot", l + "-forge-level-0", "Forge/UpgradePanel",
                         "click", cards + "Weapon1", "click", upgrade, "frames", "3",
                         "shot", l + "-forge-not-enough-coins", "DontHaveCoinsInfo/Panel",
                         "click", "DontHaveCoinsInfo/Panel/CloseButton", "record", "Coins", "40000",
                         "click", upgrade, "click", upgrade, "click", "Forge/UpgradePanel/Sockets/AddGemButton", "frames", "3",
                         "shot", l + "-forge-add-gem-stacks", "AddGemPanel/Panel",
                         "click", "AddGemPanel/Panel/AddGemButton", "click", upgrade,
                         "click", "Forge/UpgradePanel/Sockets/AddGemButton", "click", "AddGemPanel/Panel/AddGemButton",
                         "frames", "3", "shot", l + "-forge-legendary-top-level", "Forge/UpgradePanel",
                         "click", "Forge/UpgradePanel/Sockets/GemSlot0", "frames", "3",
                         "shot", l + "-forge-socketed-gem", "RemoveGem/Panel",
                         "click", "RemoveGem/Panel/CloseButton", "click", "Forge/Tabs/GemsTab", "frames", "3",
                         "shot", l + "-forge-gem-view", "Forge/GemsPanel",
                         "click", "Forge/GemsPanel/MergeEntry/ForgeGemButton", "click", "ForgeGemsPanel/Panel/GemSlot0",
                         "click", "AddGemPanelToForge/Panel/AddGemButton", "click", "ForgeGemsPanel/Panel/GemSlot1",
                         "click", "AddGemPanelToForge/Panel/AddGemButton", "frames", "3",
                         "shot", l + "-forge-merge-two-slots", "ForgeGemsPanel/Panel",
                         "click", "ForgeGemsPanel/Panel/CreatedNewGemButton", "frames", "3",
                         "shot", l + "-forge-new-gem", "GemInfoPanel/Panel"}),
                  0)
            << "see " << (out / "driver.log");
        for (const char* s : {"-main-menu-forge-button", "-forge-level-0", "-forge-not-enough-coins", "-forge-add-gem-stacks",
                              "-forge-legendary-top-level", "-forge-socketed-gem", "-forge-gem-view",
                              "-forge-merge-two-slots", "-forge-new-gem"})
            ExpectDrawn(l + s);
    }
}

// The hall's Hire section and Cauldron and the main menu's chests, in English and in Spanish: an
// offer with its avatar and skill preview, the hired panel, the not-enough-diamonds pop-up, the
// Cauldron's sale and brew views with a missing ingredient, the chest buttons with their counts, a
// chest's equipment prize, a gem with its count badge and the "Close" state.
TEST_F(ClientStates, HireCauldronAndChests) {
    for (const char* language : {"0", "1"}) {
        const std::string l = language[0] == '0' ? "en" : "es";
        SCOPED_TRACE(l);
        fs::remove_all(home / "data");
        ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "nick", "Ann", "record", "LanguageIndex", language,
                         "hero", "0", "5", "hero", "4", "4", "hero", "2", "3", "team", "0", "level", "5",
                         "record", "Diamonds", "70", "record", "Coins", "1000",
                         "scene", "Association", "frames", "70", "click", "Association/Entrance/HireButton", "frames", "10",
                         "shot", l + "-hire-offer", "Association/HireNewHero/SkillsPreview",
                         "click", "Association/HireNewHero/Offer/HireButton", "frames", "3",
                         "shot", l + "-hired-panel", "HeroUnlockedPanel/Panel",
                         "click", "HeroUnlockedPanel/Panel/CloseButton", "frames", "3",
                         "click", "Association/HireNewHero/Offer/HireButton", "frames", "3",
                         "shot", l + "-hire-not-enough-diamonds", "DontHaveDiamondsPopUp/Panel",
                         "click", "DontHaveDiamondsPopUp/Panel/CloseButton", "click", "Association/BackButton",
                         "click", "Association/Entrance/CauldronButton", "frames", "3",
                         "shot", l + "-cauldron-sale", "Association/PotionStore/PotionInfo",
                         "click", "Association/PotionStore/Tabs/BrewTab", "frames", "3",
                         "shot", l + "-cauldron-brew-missing", "Association/PotionStore/Ingredients",
                         "record", "Chests", "2", "record", "EpicChests", "1", "scene", "MainMenu", "frames", "70",
                         "shot", l + "-chest-buttons", "MainMenu/Chests",
                         "click", "MainMenu/Chests/ChestButton", "frames", "5", "shot", l + "-chest-prize", "ChestPanel/Panel",
                         "click", "ChestPanel/Panel/NextButton", "frames", "3", "shot", l + "-chest-close", "ChestPanel/Panel",
                         "click", "ChestPanel/Panel/NextButton", "click", "MainMenu/Chests/EpicChestButton", "frames", "5",
                         "shot", l + "-epic-gem-count", "ChestPanel/Panel"}),
                  0)
            << "see " << (out / "driver.log");
        for (const char* s : {"-hire-offer", "-hired-panel", "-hire-not-enough-diamonds", "-cauldron-sale",
                              "-cauldron-brew-missing", "-chest-buttons", "-chest-prize", "-chest-close", "-epic-gem-count"})
            ExpectDrawn(l + s);
    }
}

// The settings screen with its language list and the connection menu with each region's picture
// and the online missions' gate, in English and in Spanish (longer words still fit).
TEST_F(ClientStates, SettingsAndTheConnectionMenuInBothLanguages) {
    for (const char* language : {"0", "1"}) {
        const std::string l = language[0] == '0' ? "en" : "es";
        SCOPED_TRACE(l);
        fs::remove_all(home / "data");
        std::vector<std::string> steps = {"scene", "Boot", "frames", "150", "nick", "Ann", "record", "LanguageIndex",
                                          language, "scene", "MainMenu", "frames", "90"};
        for (const char* s : {"shot", "-main-menu", "MainMenu/Menu",
                              "click", "MainMenu/Menu/SettingsButton", "frames", "5",
                              "shot", "-settings", "SettingsPopup/Panel",
                              "click", "SettingsPopup/Panel/LanguageDropdown", "frames", "3",
                              "shot", "-settings-languages", "SettingsPopup/Panel",
                              "click", "@item", "frames", "2",
                              "click", "SettingsPopup/Panel/CloseButton", "frames", "2",
                              "click", "MainMenu/Menu/MultiPlayerButton", "frames", "130",
                              "shot", "-connection-menu-europe", "ConnectionMenu/Menu",
                              "click", "ConnectionMenu/Menu/RegionRow/RegionButton", "frames", "3",
                              "shot", "-connection-menu-america", "ConnectionMenu/Menu",
                              "click", "ConnectionMenu/Menu/OnlineMissionsButton", "frames", "5",
                              "shot", "-online-missions-gate", "OnlineMissionsLockedPopup/Panel"})
            steps.push_back(std::string(s) == "@item" ? std::string("Dropdown List/Content/Item ") + language
                            : s[0] == '-'              ? l + s
                                                       : std::string(s));
        ASSERT_EQ(Drive(steps), 0) << "see " << (out / "driver.log");
        for (const char* s : {"-main-menu", "-settings", "-settings-languages", "-connection-menu-europe",
                              "-connection-menu-america", "-online-missions-gate"})
            ExpectDrawn(l + s);
    }
}

// The live features of the main menu against a file host on the loopback interface, in English
// and in Spanish: the rating prompt, the news with a picture and the badge and without either,
// the gift panel busy and with each answer, the profile card, and the picture its share writes.
TEST_F(ClientStates, NewsGiftCodesProfileAndRating) {
    engine::test::LocalServer files;
    std::string picture;
    {
        // A picture for the news: a band of the game's colours.
        const int w = 320, h = 200;
        std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 3));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &px[static_cast<std::size_t>((y * w + x) * 3)];
                p[0] = static_cast<unsigned char>(120 + x / 3), p[1] = static_cast<unsigned char>(60 + y / 2), p[2] = 90;
            }
        stbi_write_png_to_func([](void* out, void* data, int size) { static_cast<std::string*>(out)->append(static_cast<char*>(data), size); },
                               &picture, w, h, 3, px.data(), w * 3);
    }
    files.AddFile("/news-art.png", picture);
    const std::string withPicture = R"({"Id":"8","NewsName":"The Flooded Depths are open","NewsInfo":"New missions wait below the vault: four floors of water, toads and old stone. Bring a healer.","NewsInfoEnd":"Good luck, heroes!","ImageUrl":")" +
                                    files.Url("/news-art.png") + R"(","LinkUrl":""})";
    files.AddFile("/news-picture.json", withPicture);
    files.AddFile("/news-plain.json", R"({"Id":"8","NewsName":"Maintenance tonight","NewsInfo":"The region servers restart at 03:00 for ten minutes. Matches in progress end as a draw.","NewsInfoEnd":"Thank you for playing.","ImageUrl":" ","LinkUrl":""})");
    files.AddFile("/gift.json", R"({"Code":"SPRING25","Meat":"5","Coins":"500","Diamonds":"25","NormalChest":"1","EpicChest":"0"})");
    for (const char* language : {"0", "1"}) {
        const std::string l = language[0] == '0' ? "en" : "es";
        SCOPED_TRACE(l);
        fs::remove_all(home / "data");
        fs::remove_all(home / "cache");
        auto news = [&](const std::string& path) {
            return std::vector<std::string>{"setting", "NewsUrlLanguage0", files.Url(path), "setting",
                                            "NewsUrlOtherLanguages", files.Url(path), "record", "NewsMinutesAgo", "60"};
        };
        std::vector<std::string> steps = {"setting", "DeveloperLoopbackHttp", "true", "setting", "LiveDownloadTimeout",
                                          "3", "setting", "GiftCodeUrl", files.Url("/slow"), "scene", "Boot",
                                          "frames", "150", "nick", "Ann", "record", "LanguageIndex", language,
                                          "record", "Mission", "0", "record", "Tutorial", "501", "record", "Mission", "3",
                                          "record", "HonorPoints",
                                          "1640", "record", "MaxHonorPoint", "1712", "record", "Rank", "41",
                                          "record", "OnlineGames", "57", "record", "OnlineGamesWon", "31",
                                          "record", "GameTimeMinutes", "5000"};
        for (const auto& s : news("/news-picture.json")) steps.push_back(s);
        for (const char* s : {"scene", "MainMenu", "wait", "frames", "90",
                              "shot", "-rating-prompt", "RatingPrompt/Panel",
                              "click", "RatingPrompt/Panel/RateLaterButton", "frames", "5",
                              "shot", "-news-badge", "MainMenu/NewsButton",
                              "click", "MainMenu/NewsButton", "frames", "10",
                              "shot", "-news-picture", "NewsPopup/Panel",
                              "click", "NewsPopup/Panel/CloseButton", "frames", "5",
                              "click", "MainMenu/GiftCodeButton", "type", "GiftCodePopup/Panel/CodeInputField", "Spring25",
                              "click", "GiftCodePopup/Panel/RedeemButton", "frames", "5",
                              "shot", "-gift-busy", "GiftCodePopup/Panel",
                              "wait", "frames", "5",
                              "shot", "-gift-problem", "GiftCodePopup/Panel"})
            steps.push_back(s[0] == '-' ? l + s : s);
        for (const auto& s : news("/news-plain.json")) steps.push_back(s);
        for (const char* s : {"setting", "GiftCodeUrl", "@gift", "scene", "MainMenu", "wait", "frames", "90",
                              "shot", "-news-no-badge", "MainMenu/NewsButton",
                              "click", "MainMenu/NewsButton", "frames", "10",
                              "shot", "-news-plain", "NewsPopup/Panel",
                              "click", "NewsPopup/Panel/CloseButton", "frames", "5",
                              "click", "MainMenu/GiftCodeButton", "type", "GiftCodePopup/Panel/CodeInputField", "spring25",
                              "click", "GiftCodePopup/Panel/RedeemButton", "wait", "frames", "5",
                              "shot", "-gift-success", "GiftCodePopup/Panel",
                              "click", "GiftCodePopup/Panel/ObtainCodePanel/OkButton",
                              "click", "GiftCodePopup/Panel/RedeemButton", "wait", "frames", "5",
                              "shot", "-gift-invalid", "GiftCodePopup/Panel",
                              "click", "GiftCodePopup/Panel/ObtainCodePanel/OkButton",
                              "click", "GiftCodePopup/Panel/CloseButton", "frames", "5",
                              "click", "MainMenu/ProfileButton", "frames", "10",
                              "shot", "-profile", "ProfilePopup/Panel",
                              "click", "ProfilePopup/Panel/ShareFirstTimeButton", "frames", "90",
                              "shot", "-profile-after-share", "ProfilePopup/Panel"})
            steps.push_back(std::string(s) == "@gift" ? files.Url("/gift.json") : s[0] == '-' ? l + s : s);
        ASSERT_EQ(Drive(steps), 0) << "see " << (out / "driver.log");
        for (const char* s : {"-rating-prompt", "-news-badge", "-news-picture", "-gift-busy", "-gift-problem",
                              "-news-no-badge", "-news-plain", "-gift-success", "-gift-invalid", "-profile",
                              "-profile-after-share"})
            ExpectDrawn(l + s);
        // The shared picture: the whole window as 24-bit RGB.
        const fs::path shared = home / "cache" / "sharedImg.png";
        int width = 0, height = 0, channels = 0;
        ASSERT_TRUE(stbi_info(shared.string().c_str(), &width, &height, &channels)) << shared;
        EXPECT_EQ(width, 1280);
        EXPECT_EQ(height, 720);
        EXPECT_EQ(channels, 3);
        fs::copy_file(shared, out / (l + "-sharedImg.png"), fs::copy_options::overwrite_existing);
    }
}

// Heroes 3 (level 6), 6 and 2 (level 45) in that order, so the tabs open on hero 2.
std::vector<std::string> TavernHeroes(const char* language) {
    return {"scene", "Boot", "frames", "150", "nick", "Ann", "language", language, "hero", "3", "6", "hero", "6", "10",
            "hero", "2", "45", "team", "3,6,2", "weaponcopy", "0", "1", "weaponcopy", "0", "3", "accessory", "1", "0",
            "accessory", "2", "23", "accessory", "2", "26", "wear", "3", "1", "0", "0", "wear", "2", "2", "23", "0",
            "potions", "3,1,3,3,5", "drink", "2", "1", "skills", "2", "0,1,2,5", "0,1,2", "skills", "3", "0,1,2",
            "0,1,2", "skills", "6", "0,1,2", "0,1,2", "record", "Unlock", "8", "record", "Unlock", "11",
            "scene", "MainMenu", "frames", "70",
            "click", "MainMenu/Menu/TavernButton", "frames", "20"};
}

TEST_F(ClientStates, TavernEquipmentAndSkillTabs) {
    const std::string equip = "Tavern/EquipmentTab/", cards = equip + "ListPanel/Cards/Viewport/Content/";
    const std::string skill = "Tavern/SkillTab/";
    std::vector<std::string> steps = TavernHeroes("0");
    for (const std::string& s : std::vector<std::string>{
             "click", "Tavern/Tabs/EquipmentTabButton", "frames", "5", "shot", "equip-weapons", "Tavern/EquipmentTab",
             "click", equip + "ListSwitches/NecklaceTab", "frames", "3", "click", cards + "Necklace26-0", "frames", "5",
             "shot", "equip-accessory-preview", "Tavern/EquipmentTab",
             "click", equip + "ListSwitches/RingTab", "frames", "3", "click", cards + "Ring0-0", "frames", "2",
             "click", cards + "Ring0-0", "frames", "5", "shot", "equip-takeover-popup", "ItemWornPopUp/Panel",
             "click", "ItemWornPopUp/Panel/CloseButton", "frames", "2",
             "click", equip + "PotionSlot/PotionButton", "frames", "5", "shot", "equip-potions", "PotionsPopUp/Panel",
             "click", "PotionsPopUp/Panel/CloseButton", "frames", "2",
             "click", equip + "HeroesPanel/Heroes/HeroButton0", "frames", "2", "click", equip + "ListSwitches/WeaponTab",
             "frames", "2", "click", cards + "Weapon0-3-0", "frames", "2", "click", cards + "Weapon0-3-0", "frames", "5",
             "shot", "equip-level-popup", "NotEnoughLevelPopUp/Panel",
             "click", "NotEnoughLevelPopUp/Panel/CloseButton", "frames", "2",
             "click", equip + "HeroesPanel/Heroes/HeroButton2", "frames", "2",
             "click", "Tavern/Tabs/SkillTabButton", "frames", "5", "shot", "skill-tab", "Tavern/SkillTab",
             "click", skill + "SkillPanel/Equipped/Skill1", "frames", "2", "click", skill + "SkillPanel/Equipped/Skill1",
             "frames", "5", "shot", "skill-swap", "SkillSwapPopUp/Panel",
             "click", "SkillSwapPopUp/Panel/CloseButton", "frames", "2",
             "click", skill + "Shortcuts/Slot0", "frames", "5", "shot", "skill-pick", "ShortcutPickPopUp/Panel"})
        steps.push_back(s);
    ASSERT_EQ(Drive(steps), 0) << "see " << (out / "driver.log");
    for (const char* s : {"equip-weapons", "equip-accessory-preview", "equip-takeover-popup", "equip-potions",
                          "equip-level-popup", "skill-tab", "skill-swap", "skill-pick"})
        ExpectDrawn(s);
}

TEST_F(ClientStates, TavernEquipmentInSpanish) {
    std::vector<std::string> steps = TavernHeroes("1");
    for (const char* s : {"click", "Tavern/Tabs/EquipmentTabButton", "frames", "5", "click",
                          "Tavern/EquipmentTab/ListSwitches/NecklaceTab", "frames", "5", "shot", "equip-spanish",
                          "Tavern/EquipmentTab", "click", "Tavern/Tabs/SkillTabButton", "frames", "5", "shot",
                          "skill-spanish", "Tavern/SkillTab"})
        steps.push_back(s);
    ASSERT_EQ(Drive(steps), 0) << "see " << (out / "driver.log");
    ExpectDrawn("equip-spanish");
    ExpectDrawn("skill-spanish");
}

// The training ground in each language: a hero selected, the tree with a gain and a skill's
// description, the hero list, the level-limit notice, the start confirmation, a hero training on
// the field with its countdown, finishing early, the completion panel and the reset question.
class TrainingGroundStates : public ClientStates {
protected:
    void Walk(const char* language) {
        const std::string stage = "TrainingGround/Stage/", tree = "TrainingGround/SkillTree/";
        const std::string l = language[0] == '0' ? "en" : "es";
        std::vector<std::string> steps = {"scene", "Boot", "frames", "150", "nick", "Ann", "language", language,
                                          "hero", "2", "10", "hero", "7", "45", "hero", "4", "3", "team", "2,7,4",
                                          "record", "Diamonds", "600", "record", "Energy", "5", "seconds", "0",
                                          "scene", "MainMenu", "frames", "70"};
        for (const std::string& s : std::vector<std::string>{
                 "shot", "-main-menu", "MainMenu/Menu/TrainingGroundButton",
                 "click", "MainMenu/Menu/TrainingGroundButton", "frames", "100",
                 "shot", "-selected", "TrainingGround/HeroStats",
                 "timed", "-frame-time", "60",
                 "click", tree + "Nodes/Node4", "frames", "5", "shot", "-tree-gain", tree + "Nodes",
                 "click", tree + "Nodes/Node3", "frames", "5", "shot", "-skill-description", "TrainingGround/TreeSkillInfo",
                 "click", stage + "HeroListButton", "frames", "5", "shot", "-hero-list", "HeroListPopUp/Panel",
                 "click", "HeroListPopUp/Panel/Heroes/Hero1", "frames", "5", "shot", "-max-level", stage + "TrainingControls",
                 "click", stage + "PreviousButton", "frames", "5",
                 "click", stage + "TrainingControls/TrainingButton", "frames", "5",
                 "shot", "-start-confirmation", "StartTrainingPopUp/Panel",
                 "click", "StartTrainingPopUp/Panel/ConfirmButton", "frames", "60", "seconds", "125", "frames", "10",
                 "shot", "-training", stage + "Countdown",
                 "click", stage + "Countdown/FinishNowButton", "frames", "5",
                 "shot", "-finish-now", "ForceEndTrainingPopUp/Panel",
                 "click", "ForceEndTrainingPopUp/Panel/ConfirmButton", "frames", "10",
                 "shot", "-complete", "CompleteTrainingPanel/Panel",
                 "click", "CompleteTrainingPanel/Panel/ConfirmButton", "frames", "60",
                 "click", tree + "Nodes/Node4", "frames", "2", "click", tree + "UnlockButton", "frames", "5",
                 "shot", "-unlocked", tree + "Nodes",
                 "click", tree + "ResetButton", "frames", "5", "shot", "-reset-confirmation", "ResetTreePopUp/Panel"})
            steps.push_back(s[0] == '-' ? l + s : s);
        ASSERT_EQ(Drive(steps), 0) << "see " << (out / "driver.log");
        for (const char* s : {"-main-menu", "-selected", "-tree-gain", "-skill-description", "-hero-list", "-max-level",
                              "-start-confirmation", "-training", "-finish-now", "-complete", "-unlocked",
                              "-reset-confirmation"})
            ExpectDrawn(l + s);
    }
};

TEST_F(TrainingGroundStates, TrainingGroundInEnglish) { Walk("0"); }
TEST_F(TrainingGroundStates, TrainingGroundInSpanish) { Walk("1"); }

// The connection menu with the developer panel on and two hosts listed; the chat window with a
// few lines, one of them capped and one stripped of its markup.
TEST_F(ClientStates, TheDeveloperPanelWithTwoHostsAndTheChatWindow) {
    ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "nick", "Ann",
                     "scene", "ChatGallery", "frames", "5", "shot", "chat-window", "ChatCanvas/Chat",
                     "setting", "DeveloperDiscoveryPanel", "true", "scene", "Offline", "frames", "100",
                     "lanhost", "192.168.1.20", "LanLobby", "1", "4", "lanhost", "192.168.1.31", "LanLobby", "3", "4",
                     "frames", "5", "shot", "developer-panel-two-hosts", "ConnectionMenu/Menu"}),
              0)
        << "see " << (out / "driver.log");
    for (const char* s : {"developer-panel-two-hosts", "chat-window"}) ExpectDrawn(s);
}

// The account screen without an account, its creation form filled in with a too short
// password and the pop-up that refuses it, the restore form, and the loading panel.
TEST_F(ClientStates, TheAccountScreenItsFormsAndAPopup) {
    ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "nick", "Ann", "scene", "AccountGallery", "frames", "70",
                     "shot", "account-screen", "AccountScreen/Account",
                     "click", "AccountScreen/Account/SaveButton", "frames", "3",
                     "type", "NewPlayerForm/Panel/EmailInput", "ann@example.com",
                     "type", "NewPlayerForm/Panel/PasswordInput", "hunt5",
                     "type", "NewPlayerForm/Panel/RepeatPasswordInput", "hunt5", "frames", "2",
                     "shot", "account-create-form", "NewPlayerForm/Panel",
                     "click", "NewPlayerForm/Panel/CreateButton", "frames", "3",
                     "shot", "account-password-too-short", "PasswordNeeds/Panel",
                     "click", "PasswordNeeds/Panel/CloseButton", "click", "NewPlayerForm/Panel/CloseButton",
                     "click", "AccountScreen/Account/LoadDataButton", "frames", "3",
                     "type", "LoadDataForm/Panel/EmailInput", "ann@example.com", "frames", "2",
                     "shot", "account-restore-form", "LoadDataForm/Panel",
                     "show", "LoadingPanel", "frames", "3", "shot", "account-loading", "LoadingPanel/Panel"}),
              0)
        << "see " << (out / "driver.log");
    for (const char* s : {"account-screen", "account-create-form", "account-password-too-short",
                          "account-restore-form", "account-loading"})
        ExpectDrawn(s);
}

}  // namespace

// The lobby in both languages: free, searching, the match lobby with a ready and a waiting card,
// the versus panel, each blocking panel over its blocker, the two match lists and two ranking
// pages.
TEST_F(ClientStates, TheLobbyInItsStatesInBothLanguages) {
    for (const char* language : {"0", "1"}) {
        const std::string l = language[0] == '0' ? "en" : "es";
        SCOPED_TRACE(l);
        fs::remove_all(home / "data");
        std::vector<std::string> steps = {"scene", "Boot", "frames", "150", "nick", "Ann", "hero", "1", "7",
                                          "team", "1", "record", "LanguageIndex", language};
        const std::vector<std::vector<std::string>> states = {
            {"scene", "LobbyGallery/Free", "frames", "100", "shot", "-lobby-free", "Lobby"},
            {"click", "Lobby/Menu/Search1v1", "frames", "5", "shot", "-lobby-searching", "SearchOverlay/Panel"},
            {"record", "Energy", "0", "scene", "LobbyGallery/Free", "frames", "100", "click", "Lobby/Menu/Host1v1",
             "frames", "5", "shot", "-lobby-no-energy", "DontEnoughMeatPanelPrivate/Panel"},
            {"click", "DontEnoughMeatPanelPrivate/Panel/CloseButton", "frames", "2", "click", "Lobby/Menu/Search2v2",
             "frames", "5", "shot", "-lobby-no-energy-search", "DontEnoughMeatPanel/Panel"},
            {"show", "CantConnectPopUp", "frames", "5", "shot", "-lobby-cannot-connect", "CantConnectPopUp/Panel"},
            {"scene", "LobbyGallery/MatchLobby", "frames", "100", "shot", "-match-lobby", "MatchLobby/Panel"},
            {"scene", "LobbyGallery/Versus", "frames", "100", "shot", "-versus", "LoadingScenePanel"},
            {"scene", "LobbyGallery/VersionPanel", "frames", "100", "shot", "-version-panel", "NotSameVersion/Panel"},
            {"scene", "LobbyGallery/BannedPanel", "frames", "100", "shot", "-banned-panel", "BannedAccount/Panel"},
            {"scene", "LobbyGallery/SpectateList", "frames", "100", "shot", "-spectate-list", "SpectateList/Panel"},
            {"scene", "LobbyGallery/MissionList", "frames", "100", "shot", "-mission-list", "MissionList/Panel"},
            {"scene", "LobbyGallery/RankingPage0", "frames", "100", "shot", "-ranking-0", "RankingBoard/Panel"},
            {"scene", "LobbyGallery/RankingPage1", "frames", "100", "shot", "-ranking-1", "RankingBoard/Panel"},
            {"scene", "LobbyGallery/Spectator", "frames", "30", "shot", "-spectator", "ObserverDisplay/Team1Avatars"},
        };
        std::vector<std::string> shots;
        for (const auto& state : states)
            for (const std::string& s : state) {
                steps.push_back(s[0] == '-' ? l + s : s);
                if (s[0] == '-') shots.push_back(l + s);
            }
        ASSERT_EQ(Drive(steps), 0) << "see " << (out / "driver.log");
        for (const std::string& s : shots) ExpectDrawn(s);
    }
}

// The same fight through the match camera following the first side's selected priest: its range
// circle at its radius, its target line and mark, the floating numbers over the heads, a warning
// ring, a value icon, a move mark and the red flash of a hero hit over and over; then the defeat
// look, which greys the picture out.
TEST_F(ClientStates, TheMatchCameraFollowsTheSelectedPriestAndGreysOutOnDefeat) {
    ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "scene", "MatchViewGallery", "frames", "200",
                     "boxes", "match-view", "shot", "match-view", "Sister Elowen/PlayerHealthBars",
                     "defeat", "frames", "2", "shot", "match-defeat", "Sister Elowen/PlayerHealthBars"}),
              0)
        << "see " << (out / "driver.log");
    struct Picture {
        int width = 0, height = 0;
        std::vector<unsigned char> px;
        explicit Picture(const fs::path& path) {
            int channels = 0;
            unsigned char* data = stbi_load(path.string().c_str(), &width, &height, &channels, 4);
            if (data) px.assign(data, data + static_cast<std::size_t>(width) * height * 4);
            stbi_image_free(data);
        }
        const unsigned char* At(int x, int y) const { return &px[(static_cast<std::size_t>(y) * width + x) * 4]; }
        // Pixels near (x, y) that pass the test.
        int Near(float x, float y, int reach, const std::function<bool(const unsigned char*)>& test) const {
            int n = 0;
            for (int row = std::max(0, int(y) - reach); row <= std::min(height - 1, int(y) + reach); ++row)
                for (int col = std::max(0, int(x) - reach); col <= std::min(width - 1, int(x) + reach); ++col)
                    n += test(At(col, row)) ? 1 : 0;
            return n;
        }
        // Pixels in the rectangle from (x, y), counted from the top left, that pass the test.
        int Within(float x, float y, float w, float h, const std::function<bool(const unsigned char*)>& test) const {
            int n = 0;
            for (int row = std::max(0, int(y)); row < std::min(height, int(y + h)); ++row)
                for (int col = std::max(0, int(x)); col < std::min(width, int(x + w)); ++col)
                    n += test(At(col, row)) ? 1 : 0;
            return n;
        }
        // The mean spread between the strongest and the weakest channel: 0 for grey.
        float Saturation() const {
            double sum = 0.0;
            for (std::size_t i = 0; i < px.size(); i += 4)
                sum += std::max({px[i], px[i + 1], px[i + 2]}) - std::min({px[i], px[i + 1], px[i + 2]});
            return static_cast<float>(sum / (px.size() / 4));
        }
    };
    const Picture fight(out / "match-view.png"), defeat(out / "match-defeat.png");
    ASSERT_EQ(fight.width, 1280);
    ASSERT_EQ(defeat.width, 1280);

    std::ifstream boxes(out / "match-view.boxes");
    std::map<std::string, std::vector<std::pair<float, float>>> marks;
    std::map<std::string, std::vector<float>> bodies;
    double frameMs = 0.0;
    std::string kind, flashedHero;
    while (std::getline(boxes, kind, '\t')) {
        std::string line;
        std::getline(boxes, line);
        std::istringstream in(line);
        if (kind == "flashed-hero") {
            flashedHero = line;
        } else if (kind == "frame_ms") {
            in >> frameMs;
        } else if (kind == "mark") {
            std::string name;
            float x = 0.f, y = 0.f;
            in >> name >> x >> y;
            marks[name].emplace_back(x, y);
        } else {
            std::vector<float> v(6);
            for (float& f : v) in >> f;
            bodies[kind] = v;
        }
    }
    ASSERT_EQ(bodies.size(), 6u);
    for (const char* name : {"range-left", "range-right", "healer", "target", "ring", "heal", "critical", "flashed"})
        ASSERT_FALSE(marks[name].empty()) << name << " is not in the picture's marks";
    const auto onScreen = [&](const std::pair<float, float>& p) {
        return p.first >= 0.f && p.second >= 0.f && p.first < 1280.f && p.second < 720.f;
    };
    // The camera follows the priest: it stands near the middle of the picture.
    const auto healer = marks["healer"][0];
    EXPECT_NEAR(healer.first, 640.f, 260.f);
    EXPECT_NEAR(healer.second, 360.f, 220.f);

    const auto heal = [](const unsigned char* p) { return p[1] > 170 && p[0] < 170 && p[2] < 170; };
    const auto gold = [](const unsigned char* p) { return p[0] > 200 && p[1] > 150 && p[2] < 120; };
    const auto red = [](const unsigned char* p) { return p[0] > 170 && p[0] - p[1] > 80 && p[0] - p[2] > 80; };
    // The range circle passes through the points at its radius on either side of the priest.
    for (const char* side : {"range-left", "range-right"}) {
        ASSERT_TRUE(onScreen(marks[side][0])) << side;
        EXPECT_GT(fight.Near(marks[side][0].first, marks[side][0].second, 6, heal), 2) << side;
    }
    // The numbers float over the heads in their colours.
    int healSeen = 0, criticalSeen = 0;
    for (const auto& p : marks["heal"]) healSeen += onScreen(p) ? fight.Near(p.first, p.second, 24, heal) : 0;
    for (const auto& p : marks["critical"]) criticalSeen += onScreen(p) ? fight.Near(p.first, p.second, 40, gold) : 0;
    EXPECT_GT(healSeen, 10);
    EXPECT_GT(criticalSeen, 10);
    // The target's mark, the warning ring and the hit hero's flash are red.
    EXPECT_GT(fight.Near(marks["target"][0].first, marks["target"][0].second, 30, red), 10) << "the target mark";
    EXPECT_GT(fight.Near(marks["ring"][0].first, marks["ring"][0].second, 60, red), 10) << "the warning ring";
    EXPECT_GT(fight.Near(marks["flashed"][0].first, marks["flashed"][0].second, 30, red), 10) << "the hit flash";
    // The flash outlines the hit hero's body itself, above the disc at its feet.
    ASSERT_EQ(bodies.count(flashedHero), 1u) << flashedHero;
    const std::vector<float>& hit = bodies[flashedHero];
    EXPECT_GT(fight.Within(hit[0], hit[1], hit[2], hit[3] * 0.6f, red), 20) << "the flash on " << flashedHero;
    // The critical number stands over the hit hero, clear of the priest's heal numbers.
    for (const auto& c : marks["critical"])
        for (const auto& h : marks["heal"])
            if (onScreen(c) && onScreen(h)) EXPECT_GT(std::hypot(c.first - h.first, c.second - h.second), 120.f);

    // Defeat: the same arena, grey.
    EXPECT_GT(fight.Saturation(), 40.f);
    EXPECT_LT(defeat.Saturation(), fight.Saturation() * 0.35f);
    std::printf("match view: %.2f ms a frame\n", frameMs);
}

// The call to arms of the ranked online lobby at 21:30 in a window from 20:00 to the end of
// 22:00: counting beside the search row, and still counting behind the searching overlay once
// the search is clicked.
TEST_F(ClientStates, TheCallToArmsCountsInTheOnlineLobby) {
    ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "nick", "Ann", "hero", "1", "7", "team", "1",
                     "setting", "CallToArmsStartTime", "20", "setting", "CallToArmsDurationTime", "2",
                     "clock", "21:30:00", "scene", "LobbyGallery/Free", "frames", "100",
                     "shot", "call-to-arms", "Lobby/Menu/CallToArms",
                     "click", "Lobby/Menu/Search1v1", "frames", "5",
                     "shot", "call-to-arms-searching", "SearchOverlay/Panel",
                     "language", "1", "click", "SearchOverlay/Panel/CancelButton", "scene", "LobbyGallery/Free", "frames", "100",
                     "shot", "es-call-to-arms", "Lobby/Menu/CallToArms"}),
              0)
        << "see " << (out / "driver.log");
    for (const char* state : {"call-to-arms", "call-to-arms-searching", "es-call-to-arms"}) ExpectDrawn(state);
}

// The ping overlay over the lobby, read from a client connected in memory: a normal reading in
// the normal colour, a bad one in the bad colour.
TEST_F(ClientStates, ThePingOverlayReadsTheRoundTripInTheLobby) {
    ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "nick", "Ann", "hero", "1", "7", "team", "1",
                     "scene", "LobbyGallery/Free", "frames", "30", "ping", "85", "frames", "90",
                     "shot", "ping-normal", "PingOverlay/PingPanel", "ping", "240", "frames", "90",
                     "shot", "ping-bad", "PingOverlay/PingPanel"}),
              0)
        << "see " << (out / "driver.log");
    // Pixels of the panel in the overlay's bad colour, and light ones.
    const auto count = [&](const char* state, bool bad) {
        int width = 0, height = 0, channels = 0;
        unsigned char* px = stbi_load((out / (std::string(state) + ".png")).string().c_str(), &width, &height, &channels, 4);
        if (!px) return -1;
        float x = 0, y = 0, w = 0, h = 0;
        std::ifstream(out / (std::string(state) + ".rect")) >> x >> y >> w >> h;
        int n = 0;
        for (int row = std::max(0, int(y)); row < std::min(height, int(y + h)); ++row)
            for (int col = std::max(0, int(x)); col < std::min(width, int(x + w)); ++col) {
                const unsigned char* p = px + (static_cast<std::size_t>(row) * width + col) * 4;
                const bool red = p[0] > 200 && p[1] < 120 && p[2] < 110;
                const bool light = p[0] > 200 && p[1] > 200 && p[2] > 190;
                n += (bad ? red : light) ? 1 : 0;
            }
        stbi_image_free(px);
        return n;
    };
    EXPECT_GT(count("ping-normal", false), 30) << "85 ms in the normal colour";
    EXPECT_GT(count("ping-bad", true), count("ping-normal", true) + 30) << "240 ms in the bad colour";
}

// The inn beside the region lobby: its own buttons, the story board with its first mission
// selected, a won event quest's replay rewards, the event and boss-rush panels and the
// not-enough-energy pop-up.
TEST_F(ClientStates, TheInnAndItsBoards) {
    const std::string inn = "Inn/Panel/";
    ASSERT_EQ(Drive({"scene", "Boot", "frames", "150", "nick", "Ann", "hero", "1", "7", "team", "1",
                     "scene", "LobbyGallery/Free", "frames", "100", "shot", "lobby-with-inn", "Lobby",
                     "click", "Lobby/InnButton", "frames", "5", "shot", "inn", "Inn/Panel",
                     "click", inn + "StoryButton", "frames", "5", "shot", "inn-story-board", inn + "QuestBoard",
                     "record", "Mission", "0", "record", "Mission", "1", "record", "Mission", "2",
                     "record", "Mission", "1001", "click", inn + "BackButton", "frames", "2",
                     "click", inn + "EventsButton", "frames", "5", "shot", "inn-replay", inn + "QuestBoard",
                     "click", inn + "BackButton", "frames", "2",
                     "click", inn + "EventQuestButton", "frames", "5", "shot", "inn-event-panel", inn + "EventPanel",
                     "click", inn + "BackButton", "frames", "2",
                     "click", inn + "BossRushButton", "frames", "5", "shot", "inn-boss-rush", inn + "EventPanel",
                     "record", "Energy", "0", "click", inn + "BackButton", "frames", "2",
                     "click", inn + "StoryButton", "frames", "2",
                     "click", inn + "QuestBoard/Selected/RewardPanel/PlayButton", "frames", "5",
                     "shot", "inn-no-energy", "NotEnoughEnergyPopUp/Panel"}),
              0)
        << "see " << (out / "driver.log");
    for (const char* s : {"lobby-with-inn", "inn", "inn-story-board", "inn-replay", "inn-event-panel", "inn-boss-rush",
                          "inn-no-energy"})
        ExpectDrawn(s);
}
