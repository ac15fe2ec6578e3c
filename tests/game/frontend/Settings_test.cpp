// The settings screen and its device-wide switches: what a first start finds, what each control
// saves, and that loading a screen saves nothing and clicks nothing.
#include "tests/game/frontend/FrontendKit.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/gfx/AntiAliasing.h"
#include "engine/gfx/Quality.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widgets.h"
#include "game/data/records/TranslatedText.h"
#include "game/frontend/SettingsScreen.h"
#include "game/frontend/Sounds.h"

namespace {

// Checks the settings controls and the device-wide switches against the places they write to: the
// player's record, the preferences, the audio mixer, the quality level and the application's frame
// rate. A test builds bare components, runs a frame so that they start and read their stored
// values, then works a control and looks at the effect. Loading the record again afterwards
// separates what was saved from what only changed in memory. Preferences, mixer and quality
// outlive a test, so the fixture puts them back.
class SettingsScreenTest : public frontendtest::Client {
protected:
    SettingsScreenTest() { engine::Preferences::ResetForTesting(); }
    ~SettingsScreenTest() override {
        engine::Preferences::ResetForTesting();
        engine::audio::AudioMixer::ResetAll();
        // The quality test leaves another level behind, and later tests expect 2 again.
        engine::gfx::Quality::SetLevel(2);
    }
    engine::ui::Toggle& NewToggle(bool on) {
        auto& t = w.Create("Toggle").AddComponent<engine::ui::Toggle>();
        // The starting state is set silently and before the click sound component is added, so
        // building a toggle cannot count as a click.
        t.SetIsOnWithoutNotify(on);
        w.Create("Sound", &t.gameObject());
        t.gameObject().AddComponent<PlaySoundCheckBox>();
        return t;
    }
    Settings& Screen() {
        auto& s = w.Create("Settings").AddComponent<Settings>();
        auto& label = w.Create("Camera").AddComponent<engine::ui::Text>();
        s.CameraType = engine::Ptr<SetTranslationAtStart>(&Translate(label, "Empty"));
        // The toggles start on, on and off. For the loading test this differs from the record in
        // the effects and notifications toggles, so those two really have to be changed by the
        // screen.
        s.VolumeSfxToggle = engine::Ptr<engine::ui::Toggle>(&NewToggle(true));
        s.VolumeSoundToggle = engine::Ptr<engine::ui::Toggle>(&NewToggle(true));
        s.NotificationsToggle = engine::Ptr<engine::ui::Toggle>(&NewToggle(false));
        return s;
    }
    static float Db(const char* group) {
        // Starts at 1, a level that no test expects, so a failed read cannot pass for 0 or -80.
        float v = 1.f;
        engine::audio::AudioMixer::Get(group).GetFloat("Volume", v);
        return v;
    }
    int clicks = 0;
};

TEST_F(SettingsScreenTest, LoadingTheScreenSetsItsControlsSilently) {
    DataStore::DataUser->VolumeFxsStatus = false;
    DataStore::DataUser->VolumeMusicStatus = true;
    DataStore::DataUser->DisableNotifications = false;
    // The event is shared by the check boxes, and the listener counts into this fixture, so it is
    // removed again once the frame has run.
    auto id = PlaySoundCheckBox::OnClickedCheckBox().AddListener([this](int) { ++clicks; });
    Settings& s = Screen();
    w.Frame();
    PlaySoundCheckBox::OnClickedCheckBox().RemoveListener(id);
    EXPECT_EQ(clicks, 0) << "no click sound";
    EXPECT_FALSE(DataStore::ExistSaved()) << "no save";
    EXPECT_FALSE(s.VolumeSfxToggle->IsOn());
    EXPECT_TRUE(s.VolumeSoundToggle->IsOn());
    EXPECT_TRUE(s.NotificationsToggle->IsOn()) << "the opposite of the record's switch";
    EXPECT_EQ(Db("Effects"), -80.f);
    EXPECT_EQ(Db("Music"), 0.f);
}

TEST_F(SettingsScreenTest, EachControlSavesItsSetting) {
    Settings& s = Screen();
    w.Frame();
    struct Case {
        bool on;
        float db;
    };
    for (const Case& c : {Case{true, 0.f}, Case{false, -80.f}}) {
        s.VolumeSfxToggle->SetIsOn(c.on);
        s.VolumeSoundToggle->SetIsOn(c.on);
        EXPECT_EQ(Db("Effects"), c.db);
        EXPECT_EQ(Db("Music"), c.db);
        // Reads the record back from storage, so a toggle that only changed the copy in memory
        // would fail here.
        DataStore::LoadData();
        EXPECT_EQ(DataStore::DataUser->VolumeFxsStatus, c.on);
        EXPECT_EQ(DataStore::DataUser->VolumeMusicStatus, c.on);
    }
    s.NotificationsToggle->SetIsOn(false);
    EXPECT_TRUE(DataStore::DataUser->DisableNotifications);

    // The camera setting has two values and one button: the first press gives the top view, the
    // second returns to the normal one, and the key word follows the record.
    EXPECT_EQ(s.CameraType->KeyWord, "NormalCameraView");
    s.SetCameraType();
    EXPECT_EQ(s.CameraType->KeyWord, "TopCameraView");
    EXPECT_TRUE(DataStore::DataUser->CameraAirView);
    s.SetCameraType();
    EXPECT_EQ(s.CameraType->KeyWord, "NormalCameraView");
    EXPECT_FALSE(DataStore::DataUser->CameraAirView);
    EXPECT_EQ(s.CameraType->gameObject().GetComponent<engine::ui::Text>()->GetText(),
              Internationalization::Word("NormalCameraView"));
}

TEST_F(SettingsScreenTest, QualityOneIsSavedAndTheNextCameraDrawsWithoutSmoothing) {
    Settings& s = Screen();
    w.Frame();
    // Goes through the screen, so both the stored index and the live quality level must follow.
    s.SetQualityLevel(1);
    DataStore::LoadData();
    EXPECT_EQ(DataStore::DataUser->QualityIndex, 1);
    EXPECT_EQ(engine::gfx::Quality::Level(), 1);
    engine::GameObject& camera = w.Create("Camera");
    auto& smoothing = camera.AddComponent<engine::gfx::AntiAliasing>();
    camera.AddComponent<RemoveCameraEffects>().ImageEffects = engine::Ptr<engine::gfx::AntiAliasing>(&smoothing);
    w.Frame();
    EXPECT_FALSE(smoothing.Enabled());
    // Sets the level directly this time. The second camera is the counterpart: at level 2 the same
    // component must leave the smoothing on.
    engine::gfx::Quality::SetLevel(2);
    engine::GameObject& sharp = w.Create("Camera");
    auto& kept = sharp.AddComponent<engine::gfx::AntiAliasing>();
    sharp.AddComponent<RemoveCameraEffects>().ImageEffects = engine::Ptr<engine::gfx::AntiAliasing>(&kept);
    w.Frame();
    EXPECT_TRUE(kept.Enabled());
}

TEST_F(SettingsScreenTest, AFirstStartIsUncappedWithTapSelectionWrittenAndTheSwitchesKeepTheirKeys) {
    auto& frames = w.Create("Frames").AddComponent<SetFrameRate>();
    // Must be set before the first frame, in which the component applies it. Uncapped, the
    // application takes this 60; capped, it takes 30.
    frames.TargetFrameRate = 60;
    auto& tap = w.Create("Tap").AddComponent<SelectHeroOnScreen>();
    w.Frame();
    EXPECT_FALSE(frames.Caped);
    EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
    EXPECT_EQ(engine::gfx::Quality::VSyncCount(), 0);
    EXPECT_TRUE(tap.Allowed);
    // The fallback of -1 tells a missing key from a stored 0, so reading 1 proves that the key was
    // written.
    EXPECT_EQ(engine::Preferences::GetInt(SelectHeroOnScreen::AllowKey, -1), 1) << "written at the first start";

    frames.CapFrameRate(true);
    EXPECT_EQ(engine::Application::TargetFrameRate(), 30);
    EXPECT_EQ(engine::Preferences::GetInt(SetFrameRate::CapFramesKey), 1);
    tap.AllowSelectHeroOnScreen(false);
    // Fresh components play the part of the next start: what they know of the earlier choices can
    // only come from the preferences.
    auto& again = w.Create("Frames").AddComponent<SetFrameRate>();
    auto& tapAgain = w.Create("Tap").AddComponent<SelectHeroOnScreen>();
    w.Frame();
    EXPECT_TRUE(again.Caped);
    EXPECT_FALSE(tapAgain.Allowed);
}

TEST_F(SettingsScreenTest, TheLanguageListShowsThePlayersLanguageAndSwitchesTheScreensWords) {
    DataStore::DataUser->LanguageIndex = 1;
    engine::GameObject& canvas = engine::ui::CreateCanvas("Canvas");
    engine::ui::Dropdown& list = engine::ui::CreateDropdown(canvas, "Languages", {"English", "Español"});
    canvas.AddComponent<LanguageSetting>().Dropdown = engine::Ptr<engine::ui::Dropdown>(&list);
    engine::ui::Text& label = engine::ui::CreateLabel(canvas, "Label", "");
    Translate(label, "Settings");
    w.Frame();
    EXPECT_EQ(list.Value(), 1);
    // Kept before the switch so that the two languages can be compared without writing the
    // translated word into the test.
    const std::string spanish = label.GetText();
    list.SetValue(0);
    EXPECT_EQ(DataStore::DataUser->LanguageIndex, 0);
    EXPECT_EQ(label.GetText(), "Settings");
    EXPECT_NE(spanish, "Settings");
    DataStore::LoadData();
    EXPECT_EQ(DataStore::DataUser->LanguageIndex, 0) << "the choice is saved";
}

}  // namespace
