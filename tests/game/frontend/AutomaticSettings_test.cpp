// The automatic-skill settings as the player meets them in the main menu: rows for the saved
// team, one switch per equipped skill, the switch-all button, the two general switches, and the
// settings file written when the pop-up closes.
#include <filesystem>

#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/DataStoreInGame.h"
#include "game/frontend/AutomaticSettingsScreen.h"
#include "game/frontend/Sounds.h"
#include "game/modes/AutomaticHeroSettings.h"
#include "tests/game/frontend/FrontendKit.h"

namespace {

using engine::ui::ClickResult;

constexpr const char* kScreen = "AutomaticSkillsPopup/Panel/Area/AutomaticHeroSettings/";

HeroUnlocked Owned(std::uint16_t index, std::vector<std::uint16_t> equipped) {
    HeroUnlocked h;
    h.Index = index;
    h.Level = 5;
    h.EquippedSkillsIndex = engine::List<std::uint16_t>(std::move(equipped));
    return h;
}

class AutomaticSettings : public frontendtest::Client {
protected:
    AutomaticSettings() {
        DataStore::AutomaticHeroConfigData =
            std::make_shared<AutomaticHeroConfigData>(DataStoreInGame::DefaultSettingsRecord());
        // Bramwell with three skills; Isolde with four, the third (Blink) never automatic.
        DataUser& user = *DataStore::DataUser;
        user.UnlockedHeroes.Add(Owned(0, {0, 1, 2}));
        user.UnlockedHeroes.Add(Owned(1, {0, 3, 4, 1}));
        user.UnlockedHeroes.Add(Owned(2, {0, 1, 2, 3}));
        user.SetHeroesOnTeam(engine::List<std::uint16_t>(std::vector<std::uint16_t>{0, 1}));
        engine::GameObject& menu = engine::ui::CreateCanvas("MainMenu");
        AddAutomaticSkillsToMainMenu(menu);
        w.Frame();
    }
    void Open() { Tap("MainMenu/AutomaticSkillsButton"); }
    static AutomaticSkillButton* Switch(const std::string& path) {
        engine::GameObject* g = At(kScreen + path);
        return g ? g->GetComponent<AutomaticSkillButton>() : nullptr;
    }
    static bool Visible(const std::string& path) {
        engine::GameObject* g = At(kScreen + path);
        return g && g->ActiveInHierarchy();
    }
    // On: the marker shown and the icon white; off: no marker and the icon in its off colour.
    static void ExpectSwitch(const std::string& path, bool on) {
        SCOPED_TRACE(path);
        AutomaticSkillButton* b = Switch(path);
        ASSERT_TRUE(b);
        ASSERT_TRUE(Visible(path));
        EXPECT_EQ(b->Active, on);
        EXPECT_EQ(Visible(path + "/AutomaticActive"), on);
        const engine::Color expected = on ? engine::Color{1.f, 1.f, 1.f, 1.f} : b->InactiveColor;
        EXPECT_EQ(b->SkillIcon->color, expected);
        EXPECT_EQ(DataStore::AutomaticHeroConfigData->IsAutomaticSkillActive(b->HeroIndex, b->SkillIndex), on);
    }
    static bool SavedOn(int hero, int skill) { return DataStore::AutomaticHeroConfigData->IsAutomaticSkillActive(hero, skill); }
    static std::filesystem::path SettingsFile() {
        return std::filesystem::path(engine::Paths::PersistentDataPath()) / DataStore::nameSkillConfig_file;
    }
};

TEST_F(AutomaticSettings, TheSavedTeamsRowsShowOneSwitchPerEquippedSkillThatCanBeAutomatic) {
    DataStore::AutomaticHeroConfigData->ActiveAutomaticSkill(0, 1, true);
    int sounds = 0;
    auto id = PlaySoundCheckBox::OnClickedCheckBox().AddListener([&](int) { ++sounds; });
    Open();
    PlaySoundCheckBox::OnClickedCheckBox().RemoveListener(id);

    // A team of two: the third row stays hidden.
    EXPECT_TRUE(Visible("Hero0"));
    EXPECT_TRUE(Visible("Hero1"));
    EXPECT_FALSE(Visible("Hero2"));
    const auto& heroes = GameData::Current().HeroDB().Heroes;
    EXPECT_EQ(At(std::string(kScreen) + "Hero1/Portrait/HeroSprite")->GetComponent<engine::ui::Image>()->SpriteName,
              heroes[1].HeroIcon.str());
    EXPECT_EQ(Switch("Hero1/Skill2")->SkillIcon->SpriteName, heroes[1].HeroSkills.Skills[4].SkillIcon.str());
    // Three equipped skills: the fourth switch stays hidden; a never-automatic skill has none.
    ExpectSwitch("Hero0/Skill0", false);
    ExpectSwitch("Hero0/Skill1", true);
    ExpectSwitch("Hero0/Skill2", false);
    EXPECT_FALSE(Visible("Hero0/Skill3"));
    ExpectSwitch("Hero1/Skill0", false);
    EXPECT_FALSE(Visible("Hero1/Skill1"));
    ExpectSwitch("Hero1/Skill2", false);
    ExpectSwitch("Hero1/Skill3", false);
    // A new player's general switches, shown silently: no sound and nothing written.
    EXPECT_TRUE(At(std::string(kScreen) + "NotActivateOnSelectedToggle")->GetComponent<engine::ui::Toggle>()->IsOn());
    EXPECT_TRUE(At(std::string(kScreen) + "NotActivateOnMovementToggle")->GetComponent<engine::ui::Toggle>()->IsOn());
    EXPECT_EQ(sounds, 0);
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

TEST_F(AutomaticSettings, TapsAndSwitchAllLeaveANeverAutomaticSkillAlone) {
    Open();
    Tap(std::string(kScreen) + "Hero0/Skill2");
    ExpectSwitch("Hero0/Skill2", true);
    Tap(std::string(kScreen) + "Hero0/Skill2");
    ExpectSwitch("Hero0/Skill2", false);

    // A mixed row: all off, then all on.
    Tap(std::string(kScreen) + "Hero0/Skill0");
    Tap(std::string(kScreen) + "Hero0/SwitchAllButton");
    for (const char* s : {"Hero0/Skill0", "Hero0/Skill1", "Hero0/Skill2"}) ExpectSwitch(s, false);
    Tap(std::string(kScreen) + "Hero0/SwitchAllButton");
    for (const char* s : {"Hero0/Skill0", "Hero0/Skill1", "Hero0/Skill2"}) ExpectSwitch(s, true);

    // Blink's hidden switch takes no tap, and switch-all passes it by.
    EXPECT_NE(Click(std::string(kScreen) + "Hero1/Skill1"), ClickResult::Clicked);
    Switch("Hero1/Skill1")->SwitchActiveButton();
    Tap(std::string(kScreen) + "Hero1/SwitchAllButton");
    for (const char* s : {"Hero1/Skill0", "Hero1/Skill2", "Hero1/Skill3"}) ExpectSwitch(s, true);
    EXPECT_FALSE(Switch("Hero1/Skill1")->Active);
    EXPECT_FALSE(SavedOn(1, 3));

    // The general switches write the record.
    Tap(std::string(kScreen) + "NotActivateOnMovementToggle");
    EXPECT_FALSE(DataStore::AutomaticHeroConfigData->NotActivateOnMovement);
    EXPECT_TRUE(DataStore::AutomaticHeroConfigData->NotActivateOnSelected);
}

TEST_F(AutomaticSettings, ClosingWritesTheFileAndReadingItBackGivesTheSameSwitches) {
    Open();
    Tap(std::string(kScreen) + "Hero0/Skill0");
    Tap(std::string(kScreen) + "Hero1/Skill3");
    Tap(std::string(kScreen) + "NotActivateOnSelectedToggle");
    const AutomaticHeroConfigData shown = *DataStore::AutomaticHeroConfigData;
    Tap("AutomaticSkillsPopup/Panel/CloseButton");
    ASSERT_TRUE(std::filesystem::exists(SettingsFile()));

    DataStore::AutomaticHeroConfigData.reset();
    DataStore::LoadHeroAutomaticData();
    ASSERT_TRUE(DataStore::AutomaticHeroConfigData);
    EXPECT_EQ(*DataStore::AutomaticHeroConfigData, shown);
    Open();
    ExpectSwitch("Hero0/Skill0", true);
    ExpectSwitch("Hero0/Skill1", false);
    ExpectSwitch("Hero1/Skill3", true);
    EXPECT_FALSE(At(std::string(kScreen) + "NotActivateOnSelectedToggle")->GetComponent<engine::ui::Toggle>()->IsOn());

    // Closed again with nothing changed, the file is written all the same.
    std::filesystem::remove(SettingsFile());
    Tap("AutomaticSkillsPopup/Panel/CloseButton");
    EXPECT_TRUE(std::filesystem::exists(SettingsFile()));
}

TEST_F(AutomaticSettings, IndicesOutsideTheTablesGetNoSwitchAndNoRow) {
    DataUser& user = *DataStore::DataUser;
    user.GetHeroUnlocked(0)->EquippedSkillsIndex = engine::List<std::uint16_t>(std::vector<std::uint16_t>{0, 999, 2});
    HeroUnlocked stranger = Owned(900, {0});
    user.UnlockedHeroes.Add(stranger);
    user.SetHeroesOnTeam(engine::List<std::uint16_t>(std::vector<std::uint16_t>{0, 900, 1}));
    Open();
    ExpectSwitch("Hero0/Skill0", false);
    EXPECT_FALSE(Visible("Hero0/Skill1"));
    ExpectSwitch("Hero0/Skill2", false);
    EXPECT_FALSE(Visible("Hero1"));
    EXPECT_TRUE(Visible("Hero2"));
    EXPECT_TRUE(w.Logged("skill 999 of hero 0 is not in its skill list"));
    EXPECT_TRUE(w.Logged("hero 900 is not in the hero table"));
    // Switch-all on the row never reaches the missing skill.
    Tap(std::string(kScreen) + "Hero0/SwitchAllButton");
    EXPECT_TRUE(SavedOn(0, 0));
    EXPECT_FALSE(SavedOn(0, 999));
}

}  // namespace
