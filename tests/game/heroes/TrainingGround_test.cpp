// The training ground as a player meets it, with the game's tables: heroes shown one at a time,
// the skill tree, a training started, counted on the stepped trusted clock, finished early and
// confirmed; the refusals leave the records, the saved file and the preference file as they
// were. Time moves through the clock's test hooks, never by sleeping.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Templates.h"
#include "engine/io/Clock.h"
#include "engine/io/Paths.h"
#include "engine/io/Settings.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/data/records/HeroUnlocked.h"
#include "game/data/records/IOData.h"
#include "game/data/records/NotificationService.h"
#include "game/frontend/FrontendScenes.h"
#include "game/heroes/ManageTraining.h"
#include "game/heroes/SkillTree.h"
#include "game/heroes/TrainingGround.h"
#include "game/heroes/TrainingGroundScreen.h"
#include "game/heroes/TrainingRules.h"
#include "tests/game/frontend/FrontendKit.h"

namespace {

// The trailing slash lets a test append a child's name directly, as in kStage + "NextButton".
constexpr const char* kStage = "TrainingGround/Stage/";
constexpr const char* kTree = "TrainingGround/SkillTree/";
constexpr const char* kPanel = "TrainingGround/HeroStats/";

// Schedules nothing; keeps what it was asked, and fails when told to.
class RecordingNotifications : public NotificationService {
public:
    std::vector<LocalNotification> Sent;
    std::vector<int> Cancelled;
    bool Fail = false;
    void SendNotification(const LocalNotification& n) override {
        // The throw comes before the push, so a refused notification leaves Sent empty and only
        // successful sends are counted.
        if (Fail) throw std::runtime_error("the platform refused");
        Sent.push_back(n);
    }
    // Ids are kept in call order, duplicates included, so a test can compare the whole list and
    // notice a second cancellation.
    void CancelNotification(int id) override { Cancelled.push_back(id); }
};

// It is a component, so that it can live on a game object, and at the same time the
// HeroLevelAchievements that the game calls once it is installed.
class RecordingAchievements : public engine::Component, public HeroLevelAchievements {
public:
    int Checks = 0;
    void CheckForHeroLevels() override { ++Checks; }
};

// A fixed UTC moment. Every test of the fixture starts at the same instant, so remaining times and
// stored starts come out equal on each run.
const engine::DateTime kStart(2026, 3, 14, 9, 0, 0, engine::DateTimeKind::Utc);

class Ground : public frontendtest::Client {
protected:
    // The clock is pinned and the preferences are emptied before a test body runs, so no start,
    // length or migration mark of an earlier test can reach the first scene it loads.
    Ground() {
        engine::Clock::SetForTesting(kStart);
        engine::Preferences::ResetForTesting();
        NotificationService::Install(&notifications);
        engine::GameObject& reports = w.Create("Achievements");
        // Tests load scenes, some of them several times. Without this the object would go with the
        // first load, and the installed achievements reference would point to a destroyed
        // component.
        engine::DontDestroyOnLoad(reports);
        achievements = &reports.AddComponent<RecordingAchievements>();
        HeroLevelAchievements::Install(*achievements);
        // The amounts the expectations count from: one level 10 training takes 70 of the 500
        // diamonds and 1 of the 5 energy.
        DataStore::DataUser->Diamonds = 500;
        DataStore::DataUser->Energy = 5;
    }
    // The body runs before the fixture's members and its base are destroyed, so both services are
    // taken out of the game while the objects they refer to still exist. The preferences and the
    // clock are global and would otherwise carry over into the next test.
    ~Ground() override {
        NotificationService::Install(nullptr);
        HeroLevelAchievements::Uninstall(*achievements);
        engine::Preferences::ResetForTesting();
        engine::Clock::ResetForTesting();
    }
    // Each hero at its level with a copy of its class's first weapon, in this order.
    static void Own(std::initializer_list<std::pair<int, int>> heroes) {
        // The table is indexed by hero index, so each number given to Own must be a valid position
        // in the hero database.
        const auto& table = GameData::Current().HeroDB().Heroes;
        // Heroes are added to the user's list and nothing is removed. A test that needs a
        // different set within one run empties UnlockedHeroes first.
        for (auto [h, level] : heroes)
            DataStore::DataUser->UnlockHero(static_cast<std::uint16_t>(h), static_cast<std::uint16_t>(level), 0,
                                            table[h].WeaponDb.BdWeaponType, table[h].StartSkillTreeSlot);
    }
    // Loads the scene from its builder and steps 0.2 s so that it can start up. The user record,
    // the preferences and the clock are left alone, so a second call in one test acts like leaving
    // and coming back. The assertion only returns from this method; it does not end the calling
    // test.
    void Open() {
        engine::SceneManager::Register("TrainingGround", TrainingGroundScreen::Build);
        ASSERT_TRUE(engine::SceneManager::LoadScene("TrainingGround"));
        w.Advance(0.2f);
    }
    // Looked up on each use, because a reference kept across Open would belong to the previous
    // scene. The scene must be loaded, since the lookup is dereferenced without a check.
    static SelectHeroTrainingScene& Scene() { return *At("TrainingGround")->GetComponent<SelectHeroTrainingScene>(); }
    static ManageTraining& Timer() { return *At("TrainingGround")->GetComponent<ManageTraining>(); }
    // True only if the object and all its parents are active, so a label under a hidden panel
    // counts as not shown. A path that finds no object gives false as well.
    static bool Shown(const std::string& path) {
        engine::GameObject* g = At(path);
        return g && g->ActiveInHierarchy();
    }
    // Takes the hero index, not the position in the owned list, and the hero must be owned because
    // the result is dereferenced.
    static HeroUnlocked& Owned(int heroIndex) { return *DataStore::DataUser->GetHeroUnlocked(heroIndex); }
    // Moves both clocks and lets the countdown tick.
    void Pass(double seconds) {
        // The trusted clock moves first, so the frames stepped afterwards already see the new
        // time. Those frames add nothing to the trusted clock: Pass(4.0), Pass(0.95) and
        // Pass(0.05) make exactly 5 seconds, whatever the world was stepped in between.
        engine::Clock::AdvanceForTesting(engine::TimeSpan::FromSeconds(seconds));
        w.Advance(0.15f);
    }
    // Read in binary so that files are compared byte for byte. A file that cannot be opened gives
    // an empty string.
    static std::string FileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string Saved() { return FileText(IOData::PathOf(DataStore::name_file)); }
    static std::string Prefs() { return FileText(engine::Paths::DataFile(engine::Preferences::FileName)); }
    // Starts training the hero that is selected at the moment, through the same two taps a player
    // makes. It checks nothing itself; the caller looks at the record or the log.
    void StartTraining() {
        Tap(std::string(kStage) + "TrainingControls/TrainingButton");
        Tap("StartTrainingPopUp/Panel/ConfirmButton");
    }

    RecordingNotifications notifications;
    // Owned by the Achievements game object, not by the fixture.
    RecordingAchievements* achievements = nullptr;
};

// The list positions are 0 for hero 2, 1 for hero 4 and 2 for hero 7, in the order given to Own.
// The arrows walk positions: previous from 0 goes to 2, then next twice goes to 0 and on to 1,
// which is Corvin.
TEST_F(Ground, ShowsOneHeroAtATimeAndWrapsBothWays) {
    Own({{2, 10}, {4, 3}, {7, 44}});
    Open();
    EXPECT_EQ(TextAt(std::string(kPanel) + "HeroName"), "Garrick");
    EXPECT_EQ(TextAt(std::string(kStage) + "TrainingControls/TrainingButton/Face/Price/Value"), "70");
    // Collects the hero index of each active avatar. Comparing the whole list proves both that the
    // selected hero is visible and that no other one is.
    auto shownAvatars = [] {
        std::vector<int> shown;
        for (auto& a : Scene().HeroInScene)
            if (a->gameObject().ActiveSelf()) shown.push_back(a->HeroIndex);
        return shown;
    };
    EXPECT_EQ(shownAvatars(), (std::vector<int>{2}));
    ASSERT_NE(Scene().AvatarOf(2)->WeaponPrefab.get(), nullptr) << "the avatar holds its worn weapon";
    Tap(std::string(kStage) + "PreviousButton");
    EXPECT_EQ(TextAt(std::string(kPanel) + "HeroName"), "Rowan") << "previous from the first is the last";
    EXPECT_EQ(TextAt(std::string(kStage) + "TrainingControls/TrainingButton/Face/Price/Value"), "388");
    EXPECT_EQ(shownAvatars(), (std::vector<int>{7}));
    Tap(std::string(kStage) + "NextButton");
    Tap(std::string(kStage) + "NextButton");
    EXPECT_EQ(TextAt(std::string(kPanel) + "HeroName"), "Corvin");
    Tap(std::string(kStage) + "HeroListButton");
    // The buttons are named by list position, so three heroes give Hero0 to Hero2. Hero2 is the
    // third owned hero, Rowan with hero index 7, and not the hero with index 2.
    EXPECT_TRUE(Shown("HeroListPopUp/Panel/Heroes/Hero2"));
    EXPECT_FALSE(Shown("HeroListPopUp/Panel/Heroes/Hero3")) << "a button per owned hero";
    Tap("HeroListPopUp/Panel/Heroes/Hero2");
    EXPECT_FALSE(Shown("HeroListPopUp"));
    EXPECT_EQ(TextAt(std::string(kPanel) + "HeroName"), "Rowan");
}

// With a single hero both arrows wrap back to position 0, so the selection must come through
// unchanged in either direction.
TEST_F(Ground, OneHeroStaysSelected) {
    Own({{2, 10}});
    Open();
    for (const char* arrow : {"NextButton", "PreviousButton"}) {
        Tap(std::string(kStage) + arrow);
        EXPECT_EQ(TextAt(std::string(kPanel) + "HeroName"), "Garrick") << arrow;
        EXPECT_EQ(Scene().CurrentIndexPosition, 0);
    }
    // Position 5 lies outside a list of one. The request is logged and the current position stays
    // as it was.
    Scene().SelectHeroByIndexOnList(5);
    EXPECT_EQ(Scene().CurrentIndexPosition, 0);
    EXPECT_TRUE(w.Logged("no owned hero at position 5"));
    EXPECT_FALSE(Scene().ShakeAnimator->GetBool(SelectHeroTrainingScene::Shake)) << "no points to spend";
}

// Level 45 is the limit and 44 the last level that can still train, so the two heroes stand on
// either side of the border.
TEST_F(Ground, AHeroAtTheLevelLimitCannotTrain) {
    Own({{2, 45}, {4, 44}});
    Open();
    EXPECT_FALSE(At(std::string(kStage) + "TrainingControls/TrainingButton")->GetComponent<engine::ui::Button>()->Interactable());
    EXPECT_TRUE(Shown(std::string(kStage) + "TrainingControls/TrainingButton/MaxAlert"));
    // Click returns its result, which lets the test check that the button did not take it.
    EXPECT_NE(Click(std::string(kStage) + "TrainingControls/TrainingButton"), engine::ui::ClickResult::Clicked);
    Tap(std::string(kStage) + "NextButton");
    // The alert and the price face take turns on the same button, so both are checked after moving
    // to the hero of level 44.
    EXPECT_FALSE(Shown(std::string(kStage) + "TrainingControls/TrainingButton/MaxAlert"));
    EXPECT_TRUE(Shown(std::string(kStage) + "TrainingControls/TrainingButton/Face"));
}

TEST_F(Ground, TrainsFinishesEarlyAndConfirmsOneLevel) {
    Own({{2, 10}, {7, 3}});
    Open();
    // The preferences were empty before Open, so loading the scene is what set this key.
    EXPECT_TRUE(engine::Preferences::HasKey("NewTimeSystem"));
    Tap(std::string(kStage) + "TrainingControls/TrainingButton");
    // Level 10 costs 70 diamonds and lasts 700 seconds, which is 11 minutes and 40 seconds.
    EXPECT_EQ(TextAt("StartTrainingPopUp/Panel/Duration"), "00:11:40");
    EXPECT_EQ(TextAt("StartTrainingPopUp/Panel/Cost/Value"), "70");
    Tap("StartTrainingPopUp/Panel/ConfirmButton");

    EXPECT_TRUE(Owned(2).Training);
    // 500 - 70 = 430 diamonds and 5 - 1 = 4 energy. Payment is taken at the start, not at the
    // confirmation of the finished training.
    EXPECT_EQ(DataStore::DataUser->Diamonds, 430);
    EXPECT_EQ(DataStore::DataUser->Energy, 4);
    EXPECT_EQ(TextAt("TrainingGround/CurrencyHeader/Diamonds/Value"), "430") << "the header shows the payment";
    // Despite the key's name the value is in seconds: 700 for a level 10 training. Reading it as
    // minutes would make the training sixty times as long.
    EXPECT_EQ(engine::Preferences::GetInt("TimeToActivateMin"), 700);
    auto stored = TrainingRules::ReadMoment(engine::Preferences::GetString("TrainingTime"));
    ASSERT_TRUE(stored.has_value());
    // The ticks and the kind are compared separately, because the stored text has to bring back
    // both.
    EXPECT_EQ(stored->Ticks(), engine::Clock::Now().Ticks());
    EXPECT_EQ(stored->Kind(), engine::Clock::Now().Kind());
    // Loaded from the file and not taken from memory, since the record in memory would show the
    // training even if nothing had been saved.
    auto onDisk = IOData::Load<DataUser>(DataStore::name_file);
    ASSERT_TRUE(onDisk);
    EXPECT_TRUE(onDisk->GetHeroUnlocked(2)->Training) << "saved at once";
    ASSERT_EQ(notifications.Sent.size(), 1u);
    const LocalNotification& n = notifications.Sent[0];
    EXPECT_EQ(n.Id, 1);
    EXPECT_EQ(n.Title, "Training finished");
    EXPECT_EQ(n.Text, "Garrick has finished training and is stronger now.");
    EXPECT_EQ(n.SmallIcon, "train_small");
    EXPECT_EQ(n.LargeIcon, "icon_large");
    EXPECT_EQ(n.Channel, "TrainingChannel");
    // The notification is due by the device's clock, which can differ from the trusted clock the
    // countdown uses. Both are given the same 700 seconds.
    EXPECT_EQ(n.FireTime, engine::Clock::DeviceNow().AddSeconds(700));

    EXPECT_TRUE(Shown(std::string(kStage) + "Countdown"));
    EXPECT_FALSE(Shown(std::string(kStage) + "TrainingControls"));
    EXPECT_TRUE(Scene().AvatarOf(2)->Training);
    EXPECT_TRUE(Scene().TrainingCamera->SeeTrainingField);
    // 350 of 700 seconds have gone, so 350 remain, shown as 5 minutes and 50 seconds. This is also
    // the half that the early finish is priced on below.
    Pass(350.0);
    EXPECT_EQ(TextAt(std::string(kStage) + "Countdown/RemainingTime"), "00:05:50");
    // Only the device time jumps, by far more than the training lasts. A countdown that read it
    // would be over at the next tick.
    engine::Clock::SetDeviceTimeForTesting(engine::Clock::DeviceUtcNow() + engine::TimeSpan::FromHours(30));
    w.Advance(0.15f);
    EXPECT_EQ(TextAt(std::string(kStage) + "Countdown/RemainingTime"), "00:05:50") << "the device clock does not count";

    // Another hero is shown with the training hero's price; the start control stays hidden.
    Tap(std::string(kStage) + "NextButton");
    // The hero shown is now hero 7 at level 3, whose own price would be 17. The 70 belongs to hero
    // 2, who is still training.
    EXPECT_EQ(TextAt(std::string(kStage) + "TrainingControls/TrainingButton/Face/Price/Value"), "70");
    EXPECT_FALSE(Scene().TrainingCamera->SeeTrainingField);
    EXPECT_TRUE(Scene().AvatarOf(2)->gameObject().ActiveSelf()) << "the hero in training stays on the field";
    Tap(std::string(kStage) + "PreviousButton");

    Tap(std::string(kStage) + "Countdown/FinishNowButton");
    // With half of the time left, finishing early costs 52 of the original 70, so the price does
    // not simply follow the remaining share.
    EXPECT_EQ(TextAt("ForceEndTrainingPopUp/Panel/Cost/Value"), "52");
    Tap("ForceEndTrainingPopUp/Panel/ConfirmButton");
    // 430 - 52 = 378.
    EXPECT_EQ(DataStore::DataUser->Diamonds, 378);
    // The id cancelled is the one sent at the start, so no message arrives later for a training
    // that has already ended.
    EXPECT_EQ(notifications.Cancelled, (std::vector<int>{1}));
    // The stored length is set to 0, and the countdown sees the training as over at its next tick.
    // That is why a short step is needed before the panel is expected.
    EXPECT_EQ(engine::Preferences::GetInt("TimeToActivateMin"), 0);
    w.Advance(0.15f);
    EXPECT_TRUE(Shown("CompleteTrainingPanel"));
    // Finishing and levelling are two steps. Until the confirmation the record keeps level 10,
    // while the panel already shows the level to come.
    EXPECT_EQ(Owned(2).Level, 10) << "the level rises only on confirmation";
    EXPECT_EQ(TextAt("CompleteTrainingPanel/Panel/HeroStats/HeroLevel"), "Lv.11");
    EXPECT_FALSE(Scene().AvatarOf(2)->Training);

    Tap("CompleteTrainingPanel/Panel/ConfirmButton");
    EXPECT_EQ(Owned(2).Level, 11);
    EXPECT_EQ(Owned(2).SkillsPoints, 1);
    EXPECT_FALSE(Owned(2).Training);
    EXPECT_EQ(achievements->Checks, 1);
    // The new level must be in the saved file too, otherwise a restart would lose it after the
    // training was paid for.
    EXPECT_EQ(IOData::Load<DataUser>(DataStore::name_file)->GetHeroUnlocked(2)->Level, 11);
    EXPECT_EQ(TextAt(std::string(kPanel) + "HeroLevel"), "Lv.11");
    EXPECT_TRUE(Shown(std::string(kStage) + "TrainingControls"));
    // The price follows the new level: 70 at level 10 becomes 78 at level 11.
    EXPECT_EQ(TextAt(std::string(kStage) + "TrainingControls/TrainingButton/Face/Price/Value"), "78");
    // The second confirmation goes straight to the component, past the closed panel. The hero is
    // no longer in training, so the level must stay at 11 and not reach 12.
    Timer().ConfirmFinishTheTraining();
    EXPECT_EQ(Owned(2).Level, 11) << "one level per confirmation";
}

// A level 1 training lasts 5 seconds. After 4 s one second is left; after 4.95 s the remaining
// 0.05 s is cut to 00:00:00 but the training is not over; at exactly 5 s the panel opens. The
// display reaches zero before the end does.
TEST_F(Ground, TheCountdownSwitchesAtTheWholeSecondAndThePanelOpensOnce) {
    Own({{2, 1}});
    Open();
    StartTraining();
    Pass(4.0);
    EXPECT_EQ(TextAt(std::string(kStage) + "Countdown/RemainingTime"), "00:00:01");
    Pass(0.95);
    EXPECT_EQ(TextAt(std::string(kStage) + "Countdown/RemainingTime"), "00:00:00");
    EXPECT_FALSE(Shown("CompleteTrainingPanel"));
    Pass(0.05);
    EXPECT_TRUE(Shown("CompleteTrainingPanel"));
    EXPECT_FALSE(Shown(std::string(kStage) + "Countdown"));
    // Closing it without confirming (as quitting does) does not open it again in this scene.
    At("CompleteTrainingPanel")->SetActive(false);
    // Another second lets the countdown tick again with the training still over and unconfirmed,
    // the situation in which the panel could open twice.
    Pass(1.0);
    EXPECT_FALSE(Shown("CompleteTrainingPanel"));
    EXPECT_EQ(Owned(2).Level, 1);
}

// Hero 4 is first in the list and hero 2 second, so one tap on the next arrow selects hero 2.
// Having the training hero in second place separates the selected hero from the hero in training
// after the reload.
TEST_F(Ground, ATrainingGoesOnInANewSceneAndEndsThere) {
    Own({{4, 3}, {2, 5}});
    Open();
    Tap(std::string(kStage) + "NextButton");
    StartTraining();
    ASSERT_TRUE(Owned(2).Training);
    Open();  // the scene again, as after a restart
    EXPECT_EQ(TextAt(std::string(kPanel) + "HeroName"), "Corvin");
    // 17 is the price of hero 4 at level 3. Switching heroes within one scene shows the training
    // hero's price instead, so the two situations are tested apart.
    EXPECT_EQ(TextAt(std::string(kStage) + "TrainingControls/TrainingButton/Face/Price/Value"), "17")
        << "right after the start the first hero's own price shows";
    EXPECT_TRUE(Scene().AvatarOf(2)->Training);
    EXPECT_TRUE(Scene().AvatarOf(2)->gameObject().ActiveSelf());
    EXPECT_TRUE(Shown(std::string(kStage) + "Countdown"));
    // The full length for level 5, 155 seconds. The trusted clock has stood still since the start,
    // so this lands exactly on the end.
    Pass(static_cast<double>(TrainingRules::Seconds(5)));
    EXPECT_TRUE(Shown("CompleteTrainingPanel"));
    // The level was not confirmed and the hero is still marked as training, so loading the scene
    // has to offer the panel again; otherwise the level would be out of reach.
    Open();
    EXPECT_TRUE(Shown("CompleteTrainingPanel")) << "an unconfirmed training opens its panel again";
    Tap("CompleteTrainingPanel/Panel/ConfirmButton");
    // The level goes to hero 2, who trained, although hero 4 is the one selected and shown.
    EXPECT_EQ(Owned(2).Level, 6);
    EXPECT_EQ(TextAt(std::string(kPanel) + "HeroName"), "Corvin") << "the selected hero is shown again";
}

TEST_F(Ground, AStartThatCannotBeReadGrantsNothing) {
    Own({{2, 10}});
    Open();
    StartTraining();
    // The start is spoiled after a real training began, so the flag in the record and the text in
    // the preferences no longer fit together. Loading the scene resolves this by ending the
    // training without a level, and the log says why.
    engine::Preferences::SetString("TrainingTime", "1x");
    Open();
    EXPECT_FALSE(Owned(2).Training);
    EXPECT_FALSE(Shown("CompleteTrainingPanel"));
    EXPECT_EQ(Owned(2).Level, 10);
    EXPECT_TRUE(w.Logged("is no moment"));
}

TEST_F(Ground, TheFirstLoadOfTheNewTimerIgnoresAnOldDuration) {
    // Written before the first load, while the key NewTimeSystem does not exist yet. That missing
    // key is how the scene tells a length left by the old timer from one of its own.
    engine::Preferences::SetInt("TimeToActivateMin", 12);
    Own({{2, 10}});
    Open();
    EXPECT_EQ(engine::Preferences::GetInt("NewTimeSystem"), 1);
    // The old length is ignored but not erased. The second load finds the key set and reads the
    // same 12, so the key alone decides the difference.
    EXPECT_EQ(Timer().TimeToActivateSec, 0);
    Open();
    EXPECT_EQ(Timer().TimeToActivateSec, 12) << "once migrated, the stored length is read";
}

TEST_F(Ground, RefusalsChangeNoRecordAndNoFile) {
    Own({{2, 10}, {4, 3}});
    Open();
    // Both files are written before they are read, so the comparisons start from real contents and
    // not from files that may not exist.
    DataStore::Save();
    engine::Preferences::Save();
    const std::string saved = Saved(), prefs = Prefs();
    // The full check of a refusal: both files as at the beginning, hero 2 not training and no
    // notification sent. It compares with the first snapshot, so the record must be back at its
    // starting amounts when it is called.
    auto unchanged = [&](const char* what) {
        EXPECT_EQ(Saved(), saved) << what;
        EXPECT_EQ(Prefs(), prefs) << what;
        EXPECT_FALSE(Owned(2).Training) << what;
        EXPECT_TRUE(notifications.Sent.empty()) << what;
    };
    // One diamond below the price of 70.
    DataStore::DataUser->Diamonds = 69;
    DataStore::Save();
    // A new snapshot is needed because the test itself changed the record and saved it. From here
    // on a difference can only come from the refused tap.
    const std::string poor = Saved();
    Tap(std::string(kStage) + "TrainingControls/TrainingButton");
    EXPECT_TRUE(Shown("NotEnoughDiamondsPopUp"));
    Tap("NotEnoughDiamondsPopUp/Panel/CloseButton");
    EXPECT_EQ(Saved(), poor);

    // The diamonds are restored so that the missing energy is the reason for the refusal.
    DataStore::DataUser->Diamonds = 500;
    DataStore::DataUser->Energy = 0;
    DataStore::Save();
    const std::string tired = Saved();
    Tap(std::string(kStage) + "TrainingControls/TrainingButton");
    EXPECT_TRUE(Shown("NotEnoughEnergyPopUp"));
    Tap("NotEnoughEnergyPopUp/Panel/CloseButton");
    EXPECT_EQ(Saved(), tired);

    // The confirmation stands open while the record changes under it: the start checks again.
    DataStore::DataUser->Energy = 5;
    DataStore::Save();
    const std::string ready = Saved();
    Tap(std::string(kStage) + "TrainingControls/TrainingButton");
    // Changed in memory and not saved. The tap on the price button has already passed with 5
    // energy, so only a second check on confirmation can refuse. The file must still equal the
    // snapshot that holds 5.
    DataStore::DataUser->Energy = 0;
    Tap("StartTrainingPopUp/Panel/ConfirmButton");
    EXPECT_TRUE(Shown("NotEnoughEnergyPopUp"));
    EXPECT_EQ(Saved(), ready);
    EXPECT_EQ(Prefs(), prefs);
    Tap("NotEnoughEnergyPopUp/Panel/CloseButton");
    DataStore::DataUser->Energy = 5;
    Tap(std::string(kStage) + "TrainingControls/TrainingButton");
    // Again set only in memory, after the popup opened. The confirmation has to find the flag on
    // hero 4 although hero 2 is the one selected.
    Owned(4).Training = true;  // another hero started meanwhile
    Tap("StartTrainingPopUp/Panel/ConfirmButton");
    EXPECT_TRUE(w.Logged("trains already"));
    Owned(4).Training = false;
    EXPECT_EQ(Saved(), ready);
    // The last save holds 500 diamonds and 5 energy again, the amounts of the first snapshot, so
    // comparing with it is valid here.
    unchanged("a second training");
    EXPECT_EQ(DataStore::DataUser->Diamonds, 500);
}

TEST_F(Ground, ANotificationThatFailsDoesNotStopTheStart) {
    Own({{2, 10}});
    Open();
    // From now on SendNotification throws. The start must catch and log this, because the reminder
    // is an extra and the training is already paid for.
    notifications.Fail = true;
    StartTraining();
    EXPECT_TRUE(Owned(2).Training);
    EXPECT_TRUE(w.Logged("could not be scheduled"));
    EXPECT_TRUE(Shown(std::string(kStage) + "Countdown"));
}

TEST_F(Ground, TheTreeUnlocksANodeAndResetsForDiamonds) {
    Own({{2, 4}});  // Garrick starts at node 3; nodes 2 (magic defence 1), 4 (life 2) and 11 touch it
    // Three points, of which node 4 takes one. The remaining two, and the return to three after
    // the reset, can then be told apart.
    Owned(2).SkillsPoints = 3;
    Owned(2).UnlockedSkillsIndex = {0};
    Owned(2).EquippedSkillsIndex = {0};
    Open();
    EXPECT_TRUE(Scene().ShakeAnimator->GetBool(SelectHeroTrainingScene::Shake)) << "points to spend";
    const std::string node4 = std::string(kTree) + "Nodes/Node4/";
    EXPECT_TRUE(Shown(node4 + "CanUnlock"));
    EXPECT_TRUE(Shown(node4 + "Value"));
    EXPECT_EQ(TextAt(node4 + "Value"), "+2");
    EXPECT_FALSE(Shown(std::string(kTree) + "Nodes/Node5/Value")) << "no label on a node not reachable yet";
    // The start node alone does not count as something to reset. The button appears once node 4 is
    // unlocked and goes away again after the reset.
    EXPECT_FALSE(Shown(std::string(kTree) + "ResetButton")) << "one node unlocked";
    Tap(std::string(kTree) + "Nodes/Node4");
    // Node 4 gives 2 points of life and a point is worth 10, so the panel offers +20 while the
    // node itself says +2.
    EXPECT_EQ(TextAt(std::string(kPanel) + "Stats/Life/Plus"), "+20");
    EXPECT_EQ(TextAt(std::string(kTree) + "UnlockButton/Price"), "1");
    // Node 3 holds a skill and not a stat, so its information takes the place of the hero's stats.
    // Selecting node 4 again brings the stats back, which the next reading of the life value
    // depends on.
    Tap(std::string(kTree) + "Nodes/Node3");
    EXPECT_TRUE(Shown("TrainingGround/TreeSkillInfo"));
    EXPECT_FALSE(Shown(std::string(kPanel)));
    EXPECT_EQ(TextAt("TrainingGround/TreeSkillInfo/SkillName"), "Cleave");
    EXPECT_FALSE(Shown(std::string(kTree) + "UnlockButton")) << "an unlocked node";
    Tap(std::string(kTree) + "Nodes/Node4");
    // Read before the unlock, so the check below depends on the gain of 20 and not on Garrick's
    // base life.
    const std::string lifeBefore = TextAt(std::string(kPanel) + "Stats/Life/Value");
    Tap(std::string(kTree) + "UnlockButton");
    EXPECT_TRUE(Owned(2).SkillTreeNodesUnlocked[4]);
    EXPECT_EQ(Owned(2).SkillsPoints, 2);
    EXPECT_EQ(std::stoi(TextAt(std::string(kPanel) + "Stats/Life/Value")), std::stoi(lifeBefore) + 20);
    EXPECT_TRUE(IOData::Load<DataUser>(DataStore::name_file)->GetHeroUnlocked(2)->SkillTreeNodesUnlocked[4]);
    EXPECT_TRUE(At(node4 + "Selected")->ActiveSelf()) << "the node stays selected";
    EXPECT_TRUE(Shown(std::string(kTree) + "ResetButton"));

    // The reset costs 35 here: 34 is refused, and exactly 35 is accepted and leaves 0.
    DataStore::DataUser->Diamonds = 34;
    Tap(std::string(kTree) + "ResetButton");
    EXPECT_TRUE(Shown("NotEnoughDiamondsPopUp"));
    Tap("NotEnoughDiamondsPopUp/Panel/CloseButton");
    DataStore::DataUser->Diamonds = 35;
    Tap(std::string(kTree) + "ResetButton");
    Tap("ResetTreePopUp/Panel/ConfirmButton");
    EXPECT_EQ(DataStore::DataUser->Diamonds, 0);
    EXPECT_FALSE(Owned(2).SkillTreeNodesUnlocked[4]);
    // The point spent on node 4 comes back, 2 + 1 = 3.
    EXPECT_EQ(Owned(2).SkillsPoints, 3);
    EXPECT_FALSE(Shown(std::string(kTree) + "ResetButton"));
}

// Own gives no skill points. The unlock button can still be tapped for a reachable node, and the
// tap is answered with a popup in place of an unlock.
TEST_F(Ground, AnUnlockWithoutPointsShowsItsPopUpAndSavesNothing) {
    Own({{2, 4}});
    Open();
    DataStore::Save();
    const std::string saved = Saved();
    Tap(std::string(kTree) + "Nodes/Node4");
    Tap(std::string(kTree) + "UnlockButton");
    EXPECT_TRUE(Shown("NoSkillPointsPopUp"));
    EXPECT_FALSE(Owned(2).SkillTreeNodesUnlocked[4]);
    EXPECT_EQ(Saved(), saved);
}

TEST_F(Ground, TheScarecrowTakesTheSpotOfTheTrainingHerosClass) {
    struct Case {
        int hero;
        const char* spot;
    };
    for (const Case& c : {Case{2, "ScareCrowMeleePosition"}, Case{7, "ScareCrowRangePosition"}, Case{4, "ScareCrowMeleePosition"},
                          Case{1, "ScareCrowRangePosition"}}) {
        // Emptied on each pass, so that just one hero is owned and in training and the scarecrow's
        // place can come from that hero's class alone.
        DataStore::DataUser->UnlockedHeroes = engine::List<HeroUnlocked>::Empty();
        Own({{c.hero, 3}});
        // The training is set up directly in the record and the preferences, without paying, and
        // is in place before the scene loads.
        Owned(c.hero).Training = true;
        engine::Preferences::SetString("TrainingTime", TrainingRules::StoreMoment(engine::Clock::Now()));
        Open();
        // The spots are objects in the scene, so the expected place is read from them and the test
        // holds if they are moved.
        EXPECT_EQ(At("ScareCrow")->transform().Position(), At(c.spot)->transform().Position()) << "hero " << c.hero;
    }
}

TEST_F(Ground, TheHeroInTrainingStrikesTheScarecrowWithItsEffect) {
    for (int hero : {7, 2}) {  // a projectile, then a melee slash
        DataStore::DataUser->UnlockedHeroes = engine::List<HeroUnlocked>::Empty();
        Own({{hero, 3}});
        Owned(hero).Training = true;
        engine::Preferences::SetString("TrainingTime", TrainingRules::StoreMoment(engine::Clock::Now()));
        // Together with the next line this makes the stored length count: without NewTimeSystem
        // the first load would ignore it. The trusted clock stands still during the frames below,
        // so the 600 seconds do not run out.
        engine::Preferences::SetInt("TimeToActivateMin", 600);
        engine::Preferences::SetInt("NewTimeSystem", 1);
        Open();
        ASSERT_TRUE(Scene().AvatarOf(hero)->Training);
        auto* scareCrow = At("ScareCrow")->GetComponent<ScareCrowReactions>();
        ASSERT_NE(scareCrow, nullptr);
        bool struck = false;
        // Looks after every frame, because the reaction may be brief and a look at the end could
        // miss it. The loop ends at the first hit and gives up after 300 frames.
        for (int f = 0; f < 300 && !struck; ++f) {
            w.Frame();
            struck = scareCrow->ScareCrowAnimator->IsInState("Hit") || scareCrow->ScareCrowAnimator->GetBool("Take Damage");
        }
        EXPECT_TRUE(struck) << "hero " << hero;
    }
}

TEST_F(Ground, TheMainMenuLeadsToTheSceneItsSettingNames) {
    engine::Settings::Declare(TrainingGroundScreen::SceneSetting, TrainingGroundScreen::DefaultSceneName, "test");
    // The training scene is registered as "Yard", so the button can reach it only by reading the
    // setting; a fixed name would not lead there.
    engine::Settings::Set(TrainingGroundScreen::SceneSetting, "Yard");
    engine::SceneManager::Register(FrontendScenes::MainMenu, [](engine::Scene& scene) {
        FrontendScenes::BuildMainMenu(scene);
        TrainingGroundScreen::AddToMainMenu(scene);
    });
    engine::SceneManager::Register("Yard", TrainingGroundScreen::Build);
    ASSERT_TRUE(engine::SceneManager::LoadScene(FrontendScenes::MainMenu));
    w.Advance(0.1f);
    EXPECT_FALSE(Shown("MainMenu/Menu/TrainingGroundButton")) << "no hero owned yet";
    Own({{2, 10}});
    // The menu is loaded again after the hero is unlocked, so that it is built with an owned hero.
    ASSERT_TRUE(engine::SceneManager::LoadScene(FrontendScenes::MainMenu));
    w.Advance(0.1f);
    Tap("MainMenu/Menu/TrainingGroundButton");
    // Leaves time for the change of scene before the active one is checked. The way back below
    // gets the same.
    w.Advance(1.5f);
    EXPECT_EQ(ActiveScene(), "Yard");
    EXPECT_EQ(TextAt(std::string(kPanel) + "HeroName"), "Garrick");
    Tap("TrainingGround/BackButton");
    w.Advance(1.5f);
    EXPECT_EQ(ActiveScene(), FrontendScenes::MainMenu);
    // The settings are not among the things the fixture's destructor resets, so the default name
    // is put back here for the tests that follow.
    engine::Settings::Set(TrainingGroundScreen::SceneSetting, TrainingGroundScreen::DefaultSceneName);
}

// --- the parts on their own -------------------------------------------------------------------

std::shared_ptr<engine::anim::AnimatorController> AttackController() {
    // Just the two parameters an attack uses and one resting state. There is no attack state, so
    // the tests read the counter and not an animation.
    auto c = std::make_shared<engine::anim::AnimatorController>();
    c->AddParameter("Attack", engine::anim::ParameterType::Trigger);
    c->AddParameter("AttackCount", engine::anim::ParameterType::Int);
    c->AddState("Idle", 1.f, true);
    return c;
}

TEST(SimpleHeroAction, AttacksOnlyWhileTrainingCountingOneTwoZero) {
    engine::test::World w;
    engine::GameObject& avatar = w.Create("Avatar");
    auto& animator = avatar.AddComponent<engine::anim::Animator>();
    animator.SetController(AttackController());
    engine::GameObject& effect = w.Create("Effect");
    // Hidden at the start, so that its being visible later can only come from an attack.
    effect.SetActive(false);
    engine::GameObject& launch = w.Create("Launch");
    auto& action = avatar.AddComponent<SimpleHeroAction>();
    action.HeroAnimator = &animator;
    action.AttackPrefab = &effect;
    action.AttackLaunchTransform = &launch;
    action.AttackRate = 1.f;
    action.AttackLaunchTime = 0.2f;
    action.AttackTime = 0.6f;
    // Three seconds would be time for three attacks. AttackRate is itself the value counted down,
    // so its still being 1 shows that the countdown never ran.
    w.Advance(3.f);
    EXPECT_EQ(animator.GetInteger("AttackCount"), 0);
    EXPECT_FLOAT_EQ(action.AttackRate, 1.f) << "an avatar not in training keeps its countdown";
    action.Training = true;
    std::vector<int> counts;
    // The half second places the samples between the attacks, which fall near each full second, so
    // small errors in the frame times cannot move an attack across a sample.
    w.Advance(0.5f);
    for (int i = 0; i < 4; ++i) {
        w.Advance(1.f);
        counts.push_back(animator.GetInteger("AttackCount"));
    }
    // The counter runs 1, 2, 0 and starts over, one step per attack.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_TRUE(effect.ActiveSelf()) << "shown after its launch delay";
    // The effect is a separate object and not a child of the avatar, so it does not disappear by
    // itself; the action has to hide it when the avatar is switched off.
    avatar.SetActive(false);
    EXPECT_FALSE(effect.ActiveSelf()) << "hidden with its avatar";
    // Longer than both the launch delay of 0.2 s and the attack time of 0.6 s, so a sequence still
    // running would have shown the effect again.
    w.Advance(1.f);
    EXPECT_FALSE(effect.ActiveSelf()) << "its sequence stopped";
}

TEST(TrainingCamera, GlidesToTheFieldWithoutOvershootAndBack) {
    engine::test::World w;
    engine::GameObject& target = w.Create("Target");
    engine::GameObject& field = w.Create("Field");
    field.transform().SetPosition({10.f, 0.f, 0.f});
    engine::GameObject& camera = w.Create("Camera");
    camera.transform().SetPosition({0.f, 2.f, -7.f});
    auto& follow = w.Create("Follow").AddComponent<TrainingCamera>();
    follow.Target = &target;
    follow.TrainingFieldPosition = &field;
    follow.CameraTransform = &camera;
    // One frame on the target before the switch, so that the glide starts from the resting camera
    // with its offset of (0, 2, -7).
    w.Frame();
    follow.SeeTrainingField = true;
    float last = camera.transform().Position().x;
    for (int f = 0; f < 180; ++f) {
        w.Frame();
        const float x = camera.transform().Position().x;
        // Checked on each frame: x may neither fall back nor pass 10. A check at the end alone
        // would miss an overshoot that settles again.
        EXPECT_GE(x, last);
        EXPECT_LE(x, 10.f);
        last = x;
    }
    EXPECT_NEAR(last, 10.f, 0.01f);
    EXPECT_NEAR(camera.transform().Position().z, -7.f, 1e-4f) << "the offset is kept";
    // Called while the field is in view, it sends the camera back to the target at x = 0.
    follow.SeeTrainingFieldAuto();
    w.Advance(3.f);
    EXPECT_NEAR(camera.transform().Position().x, 0.f, 0.01f);
}

}  // namespace
