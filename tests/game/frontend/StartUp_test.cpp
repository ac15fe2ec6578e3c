// The way from the boot scene to the first screen, the nickname rule, the fade of a scene change,
// the back key and the play time, with stepped time.
#include "tests/game/frontend/FrontendKit.h"

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/io/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/frontend/SceneSwitching.h"
#include "game/frontend/StartUp.h"

namespace {

using frontendtest::Client;

// Registers the possible first screens as empty scenes, since these tests only ask which name gets
// loaded.
class Road : public Client {
protected:
    Road() {
        for (const char* n : {"MainMenu", "NickScene", "Elsewhere"}) engine::SceneManager::Register(n, [](engine::Scene&) {});
    }
    // Sets the shared user record afresh. The heroes are cleared first, so a hero from an earlier
    // case can't leak into the next.
    void Player(bool nick, bool hero) {
        DataStore::DataUser->NickName = nick ? "Ann" : "";
        DataStore::DataUser->UnlockedHeroes.clear();
        if (hero) DataStore::DataUser->UnlockHero(7, 1, 0, Weapon::WeaponType::Bow, 3);
    }
};

TEST_F(Road, TheSplashAndTheDelayedSwitchChooseTheFirstScreenByTheirOwnTests) {
    struct Case {
        const char* name;
        bool nick, hero;
        const char* splash;
        const char* delayed;
    };
    // The rows differ in the middle one: a nickname without a hero sends the splash to NickScene
    // but the delayed switch to MainMenu. So the splash wants a hero too, while the delayed switch
    // is content with the nickname.
    const Case cases[] = {
        {"new player", false, false, "NickScene", "NickScene"},
        {"nickname without hero", true, false, "NickScene", "MainMenu"},
        {"returning player", true, true, "MainMenu", "MainMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneManager::ResetForTests();
        Player(c.nick, c.hero);
        w.Create("Splash").AddComponent<LoadSceneAsync>();
        w.Frames(3);
        EXPECT_TRUE(Loaded(c.splash));

        // Without this second reset the screen loaded by the splash would still be active, and for
        // a returning player it is the very one the delayed switch should reach.
        engine::SceneManager::ResetForTests();
        engine::GameObject& boot = w.Create("Boot");
        auto& change = boot.AddComponent<ChangeScene>();
        change.LoadSceneComponent = engine::Ptr<LoadScene>(&boot.AddComponent<LoadScene>());
        // 3.9 s falls just short of the 4 s in all, and the next 0.2 s brings it to 4.1 s, just
        // past.
        w.Advance(3.9f);
        EXPECT_NE(ActiveScene(), c.delayed) << "3 s to wait and 1 s of fade";
        w.Advance(0.2f);
        EXPECT_EQ(ActiveScene(), c.delayed);
    }
}

TEST_F(Road, TheSplashSwitchesItsObjectsOnOnceTheScreenIsLoadedAndClosesByItsAnimator) {
    Player(true, true);
    engine::GameObject& later = w.Create("Later");
    later.SetActive(false);
    auto& splash = w.Create("Splash").AddComponent<LoadSceneAsync>();
    splash.ActivateObjectAfterLoaded = {engine::Ptr<engine::GameObject>(&later)};
    // One frame is too short for the load to finish, so the object must still be off; three more
    // are enough.
    w.Frame();
    EXPECT_FALSE(later.ActiveSelf());
    w.Frames(3);
    EXPECT_TRUE(later.ActiveSelf());
}

// Each load of MainMenu builds its own fade object, so the tests see a fresh cover after every
// scene change.
class Fading : public Client {
protected:
    Fading() {
        engine::SceneManager::Register("MainMenu", [](engine::Scene&) {
            engine::Runtime::Get().CreateObject("Fade").AddComponent<LoadScene>();
        });
        engine::SceneManager::LoadScene("MainMenu");
        // The frame lets the load take effect, so that Fade() has an object to find.
        w.Frame();
    }
    // Searched for on each call, because a scene change brings another fade object. It
    // dereferences the result, so the active scene must contain one.
    LoadScene& Fade() { return *engine::FindObjectOfType<LoadScene>(); }
};

TEST_F(Fading, ANewSceneClearsInOneSecondAndAChangeDarkensForOneSecondThenLoads) {
    // This target builds a fade as well, because the test reads Fade() after the change. Tests
    // that register an empty Offline don't ask for it there.
    engine::SceneManager::Register("Offline", [](engine::Scene&) {
        engine::Runtime::Get().CreateObject("Fade").AddComponent<LoadScene>();
    });
    // The fixture has already run a frame, so the cover may have begun to clear; hence a bound
    // rather than exactly 1.
    EXPECT_GT(Fade().alpha, 0.9f) << "a fresh scene starts covered";
    w.Advance(1.05f);
    EXPECT_EQ(Fade().alpha, 0.f);
    EXPECT_EQ(Fade().drawDepth, -1000);

    Fade().LoadNewScene("Offline");
    w.Advance(0.5f);
    EXPECT_NEAR(Fade().alpha, 0.5f, 0.05f) << "half-way";
    EXPECT_EQ(ActiveScene(), "MainMenu");
    // 0.5 + 0.55 s passes the one second of darkening, and only then does the active scene change.
    w.Advance(0.55f);
    EXPECT_EQ(ActiveScene(), "Offline");
    EXPECT_GT(Fade().alpha, 0.9f) << "the new scene starts covered";
    // -1 is the clearing direction: alpha falls from here to 0 within the next second.
    EXPECT_EQ(Fade().fadeDirection, -1);
    w.Advance(1.05f);
    EXPECT_EQ(Fade().alpha, 0.f);
}

TEST_F(Fading, AChangeFromAPausedGameRunsTheClockAgain) {
    engine::SceneManager::Register("Offline", [](engine::Scene&) {});
    engine::Time::SetTimeScale(0.f);
    Fade().LoadNewScene("Offline");
    // Checked before any frame runs: LoadNewScene itself restores the scale. A fade counted in
    // scaled time would never end at scale 0.
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    w.Advance(1.05f);
    EXPECT_EQ(ActiveScene(), "Offline");
}

TEST_F(Fading, AnUnknownSceneIsLoggedAndTheScreenClearsAgain) {
    // Clears the opening cover first, so that the darkening below starts from a clear screen.
    w.Advance(1.05f);
    Fade().LoadNewScene("NoSuchScene");
    w.Advance(1.05f);
    EXPECT_EQ(ActiveScene(), "MainMenu");
    EXPECT_TRUE(w.Logged("NoSuchScene"));
    // The first second darkened the screen up to the failed load; this one is for clearing it
    // again.
    w.Advance(1.05f);
    EXPECT_EQ(Fade().alpha, 0.f) << "never a black screen";
}

TEST_F(Fading, TheBackKeyLeavesOnlyWhileItsPanelIsShutOrOpen) {
    engine::SceneManager::Register("Offline", [](engine::Scene&) {});
    engine::GameObject& panel = w.Create("Panel");
    // Holds the key for one frame, then waits 1.1 s, longer than the one-second fade. A change
    // that was started has loaded by then, and one that wrongly started would show up too.
    auto press = [&] {
        engine::Input::SetKey(engine::Key::Escape, true);
        w.Frame();
        engine::Input::SetKey(engine::Key::Escape, false);
        w.Advance(1.1f);
    };
    auto& back = w.Create("Back").AddComponent<BackIfDisable>();
    back.SceneToLoad = "Offline";
    back.NeedDisable = engine::Ptr<engine::GameObject>(&panel);
    back.LoadScene = engine::Ptr<LoadScene>(&Fade());
    press();
    EXPECT_EQ(ActiveScene(), "MainMenu") << "its panel is open";
    panel.SetActive(false);
    press();
    EXPECT_EQ(ActiveScene(), "Offline");

    // Back to the start for the opposite rule. The reload brings a new fade, so the second
    // component gets its pointer from a new Fade() call.
    engine::SceneManager::LoadScene("MainMenu");
    w.Frame();
    engine::GameObject& open = w.Create("Open");
    open.SetActive(false);
    auto& onlyOpen = w.Create("Back").AddComponent<BackIfEnable>();
    onlyOpen.SceneToLoad = "Offline";
    onlyOpen.NeedEnable = engine::Ptr<engine::GameObject>(&open);
    onlyOpen.LoadScene = engine::Ptr<LoadScene>(&Fade());
    press();
    EXPECT_EQ(ActiveScene(), "MainMenu");
    // Same key and same component as before; only the panel's state differs, so that alone
    // decides.
    open.SetActive(true);
    press();
    EXPECT_EQ(ActiveScene(), "Offline");
}

// Builds the nickname panel with its field and button, and links them to the script before the
// first frame runs.
class Nickname : public Client {
protected:
    Nickname() {
        engine::GameObject& panel = w.Create("NickPanel");
        field = &w.Create("Input", &panel).AddComponent<engine::ui::InputField>();
        next = &w.Create("Next", &panel).AddComponent<engine::ui::Button>();
        // The script sits on the panel itself, so its gameObject() is the panel that SetNick
        // closes.
        nick = &panel.AddComponent<NickScripts>();
        nick->NickPanel = engine::Ptr<engine::GameObject>(&panel);
        nick->NickInputText = engine::Ptr<engine::ui::InputField>(field);
        nick->NextButton = engine::Ptr<engine::ui::Button>(next);
        w.Frame();
    }
    engine::ui::InputField* field;
    engine::ui::Button* next;
    NickScripts* nick;
};

TEST_F(Nickname, TheButtonWantsMoreThanThreeCharactersAndNotOnlyBlanks) {
    // The first frame leaves a ten-character name in the field, so the button starts out enabled.
    EXPECT_EQ(field->GetText(), "Pellwright");
    EXPECT_TRUE(next->Interactable());
    struct Case {
        const char* text;
        bool enabled;
    };
    // The limit lies between 3 and 4: "Ann" fails and "Anna" passes. Blanks count towards the
    // length, so " Ann" passes with four, but four blanks alone are refused.
    const Case cases[] = {{"Ann", false}, {"Anna", true}, {"   ", false}, {"    ", false}, {" Ann", true}, {"Añña", true}};
    for (const Case& c : cases) {
        field->SetText(c.text);
        EXPECT_EQ(next->Interactable(), c.enabled) << '"' << c.text << '"';
    }
}

TEST_F(Nickname, TheNameIsStoredAsTypedInBothRecordsAndThePanelCloses) {
    // The leading blank would be lost if the name were trimmed anywhere on its way to the records.
    field->SetText(" Ann");
    nick->SetNick();
    EXPECT_EQ(DataStore::DataUser->NickName, " Ann");
    EXPECT_TRUE(DataStore::DataUser->NewData);
    EXPECT_EQ(DataStore::ItemData->UserId, " Ann");
    EXPECT_FALSE(nick->gameObject().ActiveSelf());
    // Loading both records again makes the checks below read what was stored, not what SetNick
    // left in memory.
    DataStore::LoadData();
    DataStore::LoadItemDataData();
    ASSERT_TRUE(DataStore::DataUser && DataStore::ItemData);
    EXPECT_EQ(DataStore::DataUser->NickName, " Ann") << "saved";
    EXPECT_EQ(DataStore::ItemData->UserId, " Ann");
}

TEST_F(Nickname, TheFieldTakesNoMoreThanTwentyCharacters) {
    // Emptied first, since the name already in the field would take up part of the twenty.
    field->SetText("");
    // Typing 26 letters keeps the first twenty, a to t; the rest are dropped and replace nothing.
    field->TypeText("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(field->GetText(), "abcdefghijklmnopqrst");
}

TEST_F(Client, PlayTimeGrowsByWholePeriodsOnly) {
    // A fixed clock makes the sum exact, whatever the machine's time.
    engine::Clock::SetForTesting(engine::DateTime(2026, 1, 1, 10, 0, 0, engine::DateTimeKind::Utc));
    auto& timer = w.Create("Time").AddComponent<GameTimeManager>();
    timer.TimeToSaveGameTime = 10.f;
    // A frame of no length lets the timer begin at the fixed time before any second is counted.
    w.Frame(0.f);
    // Clock and frame time move together, one second a turn. With a period of 10 s, 25 s hold two
    // whole periods: 20 s are added and 5 s are left over.
    for (int second = 0; second < 25; ++second) {
        engine::Clock::AdvanceForTesting(engine::TimeSpan::FromSeconds(1));
        w.Frame(1.f);
    }
    EXPECT_EQ(DataStore::DataUser->GameTime, engine::TimeSpan::FromSeconds(20)) << "the part-period is not added";
    // The test clock is shared state and would otherwise stay in force for later tests.
    engine::Clock::ResetForTesting();
}

TEST_F(Client, TheVersionLabelHasTwoBlanksBeforeV) {
    auto& label = w.Create("Label").AddComponent<engine::ui::Text>();
    auto& version = w.Create("Version").AddComponent<GetVersion>();
    version.PlusText = "Cindervault";
    version.AppVersion = engine::Ptr<engine::ui::Text>(&label);
    w.Frame();
    // PlusText ends without a blank, so both blanks before the "v" come from the component.
    EXPECT_EQ(label.GetText(), "Cindervault  v. " + engine::Application::Version());
}

}  // namespace
