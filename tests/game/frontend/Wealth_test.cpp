// The currency header, the league rule, the level gates and the countdowns, with injected clocks.
#include "tests/game/frontend/FrontendKit.h"

#include "engine/io/Clock.h"
#include "engine/io/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/Countdowns.h"
#include "game/frontend/FrontendScenes.h"
#include "game/frontend/Gates.h"
#include "game/frontend/SceneSwitching.h"
#include "game/frontend/Wealth.h"
#include "game/net/server/MatchMaker.h"

namespace {

using frontendtest::Client;

// Sets both clocks so that the device's local time reads `local`.
void SetLocalTime(int year, int month, int day, int hour, int minute, int second) {
    engine::DateTime local(year, month, day, hour, minute, second, engine::DateTimeKind::Local);
    // Reads the wanted local time as if it were UTC, only to learn the zone's offset from how far
    // ToLocal moves it. In a zone two hours ahead, 20:00 becomes 22:00, the offset is two hours,
    // and the clock is set to 18:00 UTC, which reads 20:00 locally. The offset must be the same at
    // both moments, so keep test dates away from daylight saving changes.
    engine::DateTime guess(local.Ticks(), engine::DateTimeKind::Utc);
    engine::TimeSpan offset = engine::DateTime(engine::Clock::ToLocal(guess).Ticks()) - engine::DateTime(guess.Ticks());
    engine::Clock::SetForTesting(engine::DateTime(local.Ticks() - offset.Ticks(), engine::DateTimeKind::Utc));
}

class Wealth : public Client {
protected:
    // The clock and the preferences are shared by the whole process. A destructor restores them
    // even when an assertion has ended the test early.
    ~Wealth() override {
        engine::Clock::ResetForTesting();
        engine::Preferences::ResetForTesting();
    }
    // All labels have the same name, so tests must keep the reference and not look them up by
    // path.
    engine::ui::Text& Label() { return w.Create("Label").AddComponent<engine::ui::Text>(); }
};

TEST_F(Wealth, TheHeaderShowsHonorTowardTheNextLeagueAndEnergyOutOfFifteen) {
    auto& header = w.Create("Header").AddComponent<ShowEconomyStats>();
    header.HonorPoints = engine::Ptr<engine::ui::Text>(&Label());
    header.EnergyPoints = engine::Ptr<engine::ui::Text>(&Label());
    header.GoldPointsPoints = engine::Ptr<engine::ui::Text>(&Label());
    // No frame has run yet: adding the component is enough to make it the header that both
    // accessors return.
    EXPECT_EQ(EconomyHeader::Instance(), &header);
    EXPECT_EQ(ShowEconomyStats::ShowEconomyStatsInstance(), &header);
    struct Case {
        int honor, energy;
        const char* honorText;
        const char* energyText;
    };
    // Honor is shown against the next league's threshold: 499 aims at 500, and 500 already at
    // 1000. From 2200 on there is no further league, so the number stands alone. Energy drops its
    // "/15" only above fifteen; exactly fifteen keeps it.
    const Case cases[] = {{499, 15, "499/500", "15/15"}, {500, 16, "500/1000", "16"}, {2199, 0, "2199/2200", "0/15"},
                          {2200, 3, "2200", "3/15"}};
    for (const Case& c : cases) {
        DataStore::DataUser->HonorPoints = c.honor;
        DataStore::DataUser->Energy = c.energy;
        DataStore::DataUser->Coins = 1234;
        header.UpdateEconomy();
        EXPECT_EQ(header.HonorPoints->GetText(), c.honorText);
        EXPECT_EQ(header.EnergyPoints->GetText(), c.energyText);
        EXPECT_EQ(header.GoldPointsPoints->GetText(), "1234");
    }
}

TEST_F(Wealth, SpendingEnergyAtFifteenStartsTheRefillAndSaves) {
    // A fixed clock lets the stored refill time be compared with Now exactly.
    engine::Clock::SetForTesting(engine::DateTime(2026, 3, 1, 9, 0, 0, engine::DateTimeKind::Utc));
    engine::ConstructionScope scope;
    auto& header = w.Create("Header").AddComponent<ShowEconomyStats>();
    // Only this label is wired, so the header has to manage without the other two.
    header.EnergyPoints = engine::Ptr<engine::ui::Text>(&Label());
    DataStore::DataUser->Energy = 15;
    header.UseEnergy();
    EXPECT_EQ(header.EnergyPoints->GetText(), "14/15");
    // Spending from a full fifteen is what starts the refill, so its timer holds the moment of
    // spending.
    EXPECT_EQ(DataStore::DataUser->EnergyTimer, engine::Clock::Now());
    // Replaces the values in memory with the saved ones; 14 can survive this only if UseEnergy
    // wrote it.
    DataStore::LoadData();
    EXPECT_EQ(DataStore::DataUser->Energy, 14) << "saved";
}

TEST_F(Wealth, OneLeagueRuleAndTheTeamLevel) {
    struct Case {
        int honor;
        std::uint16_t league, maxLeague;
    };
    // Each threshold belongs to the higher league: 499 is still league 0 and 500 is league 1. The
    // two rules part at 2200, where Of goes on to 4 and MaxOf stays at 3.
    for (const Case& c : {Case{0, 0, 0}, Case{499, 0, 0}, Case{500, 1, 1}, Case{1499, 2, 2}, Case{1500, 3, 3},
                          Case{2200, 4, 3}, Case{2500, 4, 3}}) {
        EXPECT_EQ(Leagues::Of(c.honor), c.league) << c.honor;
        EXPECT_EQ(Leagues::MaxOf(c.honor), c.maxLeague) << c.honor;
    }
    EXPECT_EQ(TeamLevel(), 0);
    DataStore::DataUser->UnlockHero(7, 4, 0, Weapon::WeaponType::Bow, 3);
    DataStore::DataUser->UnlockHero(2, 9, 0, Weapon::WeaponType::Sword, 3);
    DataStore::DataUser->UnlockHero(3, 30, 0, Weapon::WeaponType::Sword, 3);
    // Of the team, hero 7 is at level 4 and hero 2 at 9, while 11 is not owned and adds nothing.
    // Hero 3 has level 30 but is not on the team, so the answer is 9.
    DataStore::DataUser->HeroesOnTeams = engine::List<std::uint16_t>{7, 2, 11};
    EXPECT_EQ(TeamLevel(), 9) << "the highest owned hero of the team";
}

TEST_F(Wealth, BelowItsLevelAGateOnlyOpensItsPopUp) {
    engine::SceneManager::Register("Offline", [](engine::Scene&) {});
    engine::GameObject& popup = w.Create("Popup");
    popup.SetActive(false);
    engine::GameObject& lock = w.Create("Lock");
    auto& fade = w.Create("Fade").AddComponent<LoadScene>();
    auto& gate = w.Create("Gate").AddComponent<ActivateMultiPlayerButton>();
    gate.LevelRequirement = 5;
    gate.PopPupPanel = engine::Ptr<engine::GameObject>(&popup);
    gate.BlockComponent = engine::Ptr<engine::GameObject>(&lock);
    gate.LoadScene = engine::Ptr<LoadScene>(&fade);
    DataStore::DataUser->PlayerGlobalLevel = 4;
    w.Frame();
    EXPECT_TRUE(lock.ActiveSelf());
    gate.ActiveButtonByLevel();
    EXPECT_TRUE(popup.ActiveSelf());
    // The same wait is enough for the load further down to finish, so a scene that has not changed
    // here was never asked for.
    w.Advance(1.1f);
    EXPECT_NE(ActiveScene(), "Offline") << "nothing loaded";

    // Closed by hand, so that the check after the next press shows the gate did not open it again.
    popup.SetActive(false);
    // The requirement is inclusive: level 5 passes a gate of 5.
    DataStore::DataUser->PlayerGlobalLevel = 5;
    gate.ActiveButtonByLevel();
    EXPECT_FALSE(popup.ActiveSelf());
    w.Advance(1.1f);
    EXPECT_EQ(ActiveScene(), "Offline");
}

TEST_F(Wealth, TheFixedMultiplayerLockHoldsBelowLevelFive) {
    // Unlike the gate above, this lock is given no level here; the limit of five is its own. Each
    // turn builds new objects, as the lock sets its button and extras in the frame after it is
    // made.
    for (int level : {4, 5}) {
        DataStore::DataUser->PlayerGlobalLevel = level;
        auto& button = w.Create("Button").AddComponent<engine::ui::Button>();
        engine::GameObject& extra = w.Create("Extra");
        auto& lock = w.Create("Lock").AddComponent<MultiPlayerLevelRequirement>();
        lock.MultiPlayerButton = engine::Ptr<engine::ui::Button>(&button);
        lock.HideComponents = {engine::Ptr<engine::GameObject>(&extra)};
        w.Frame();
        EXPECT_EQ(button.Interactable(), level == 5) << level;
        EXPECT_EQ(extra.ActiveSelf(), level == 5) << level;
    }
}

TEST_F(Wealth, TheCallToArmsPanelShowsThroughTheWindowsLastHourAndCountsToItsEnd) {
    // The hour of start plus duration still belongs to the window: with 20 and 2 it runs from
    // 20:00:00 through 22:59:59, three hours in all.
    MatchMaker& registry = MatchMaker::Build({.CallToArmsStartTime = 20, .CallToArmsDurationTime = 2});
    auto& group = w.Create("Panel").AddComponent<engine::ui::CanvasGroup>();
    auto& calls = w.Create("CallToArms").AddComponent<CallToArms>();
    calls.CallToArmsCanvasGroup = engine::Ptr<engine::ui::CanvasGroup>(&group);
    calls.TextMeshTimerToCall = engine::Ptr<engine::ui::Text>(&Label());
    calls.MatchMaker = &registry;
    struct Case {
        int hour, minute, second;
        bool open;
        const char* left;
    };
    // Both edges to the second: 20:00:00 is already open with the full three hours left, and
    // 23:00:00 is already closed.
    const Case cases[] = {{19, 59, 59, false, ""}, {20, 0, 0, true, "03:00:00"}, {22, 59, 59, true, "00:00:01"},
                          {23, 0, 0, false, ""}};
    for (const Case& c : cases) {
        SetLocalTime(2026, 5, 4, c.hour, c.minute, c.second);
        // The panel follows the clock by itself as frames run; 0.11 seconds is enough for it to
        // catch up.
        w.Advance(0.11f);
        EXPECT_EQ(group.Alpha(), c.open ? 1.f : 0.f) << c.hour << ":" << c.minute;
        EXPECT_EQ(group.Interactable, c.open);
        EXPECT_EQ(calls.InCallToArms(), c.open);
        if (c.open) EXPECT_EQ(calls.TextMeshTimerToCall->GetText(), c.left);
    }
    calls.MatchMaker.reset();
    // 21:00 lies inside the window, so only the missing registry can be what hides the panel.
    SetLocalTime(2026, 5, 4, 21, 0, 0);
    w.Advance(0.11f);
    EXPECT_EQ(group.Alpha(), 0.f) << "no registry, no panel";
}

TEST_F(Wealth, TheOnlineLobbyCountsTheCallToArmsBesideItsSearchRowCoveringNoControl) {
    engine::SceneManager::Register("RegionLobby", [](engine::Scene& s) {
        MatchMaker& registry = MatchMaker::Build({.OnlineMatchMaker = true, .CallToArmsStartTime = 20, .CallToArmsDurationTime = 2});
        FrontendScenes::BuildLobby(s, false, &registry);
    });
    // Set before the scene loads, so the strip finds the window open from its first frame. At
    // 21:30 there is an hour and a half left until 23:00.
    SetLocalTime(2026, 5, 4, 21, 30, 0);
    engine::SceneManager::LoadScene("RegionLobby");
    w.Advance(0.2f);
    engine::GameObject* strip = At("Lobby/Menu/CallToArms");
    ASSERT_NE(strip, nullptr);
    auto* group = strip->GetComponent<engine::ui::CanvasGroup>();
    EXPECT_EQ(group->Alpha(), 1.f);
    EXPECT_EQ(TextAt("Lobby/Menu/CallToArms/Timer"), "01:30:00");
    EXPECT_EQ(TextAt("Lobby/Menu/CallToArms/Caption"), "Call to arms: double rewards");
    // The rectangles are read right after this, so the layout has to be up to date first.
    engine::ui::Canvas::ForceUpdateCanvases();
    const engine::ui::Rect shown = engine::ui::RectOf(*strip).ScreenRect();
    for (auto* b : At("Lobby")->GetComponentsInChildren<engine::ui::Button>())
        EXPECT_FALSE(engine::ui::RectOf(b->gameObject()).ScreenRect().Overlaps(shown)) << b->gameObject().Name();

    SetLocalTime(2026, 5, 4, 23, 0, 0);
    w.Advance(0.11f);
    EXPECT_EQ(group->Alpha(), 0.f);
    // Being transparent is not enough: a hidden strip that still blocked raycasts would swallow
    // taps.
    EXPECT_FALSE(group->BlocksRaycasts);
}

TEST_F(Wealth, ThePreferenceCooldownLocksItsControlAndOutlivesARestart) {
    engine::Preferences::ResetForTesting();
    SetLocalTime(2026, 5, 4, 10, 0, 0);
    // Each call stands for one run of the game: a new control and a new cooldown that share
    // nothing but the stored preference.
    auto build = [&] {
        engine::GameObject& control = w.Create("Control");
        auto& cooldown = w.Create("Cooldown").AddComponent<ActivateByDateTime>();
        cooldown.TimeToActivateMin = 30;
        cooldown.RemainingTime = engine::Ptr<engine::ui::Text>(&Label());
        cooldown.ComponentToActivate = engine::Ptr<engine::GameObject>(&control);
        w.Frame();
        return std::pair<ActivateByDateTime*, engine::GameObject*>(&cooldown, &control);
    };
    auto [fresh, freshControl] = build();
    EXPECT_TRUE(freshControl->ActiveSelf()) << "no key: available";
    fresh->TriggerTime();
    // No frame lies between the trigger and this check, so TriggerTime has to lock the control
    // itself.
    EXPECT_FALSE(freshControl->ActiveSelf());
    EXPECT_TRUE(engine::Preferences::HasKey("TimeForAdsRewards"));

    SetLocalTime(2026, 5, 4, 10, 29, 59);
    // TriggerTime is never called on this one, so the lock it shows must come from the stored
    // time. One second of the thirty minutes is left.
    auto [restarted, control] = build();  // the next run of the game reads the key
    w.Advance(0.11f);
    EXPECT_FALSE(control->ActiveSelf());
    EXPECT_EQ(restarted->RemainingTime->GetText(), "00:00:01");
    // Exactly thirty minutes after the trigger the control is free again; the last second is not
    // counted twice.
    SetLocalTime(2026, 5, 4, 10, 30, 0);
    w.Advance(0.11f);
    EXPECT_TRUE(control->ActiveSelf());
    EXPECT_FALSE(restarted->RemainingTime->gameObject().ActiveSelf());
}

TEST_F(Wealth, TheQuestTimerCooldownRunsOnTheTrustedClockAndHonoursTheTeamLevelLock) {
    engine::Clock::SetForTesting(engine::DateTime(2026, 5, 4, 10, 0, 0, engine::DateTimeKind::Utc));
    DataStore::DataUser->UnlockHero(7, 9, 0, Weapon::WeaponType::Bow, 3);
    DataStore::DataUser->HeroesOnTeams = engine::List<std::uint16_t>{7};
    // The team's only hero is at level 9, so a requirement of 10 locks the quest and one of 9,
    // being inclusive, opens it.
    for (int required : {10, 9}) {
        SCOPED_TRACE(required);
        engine::GameObject& holder = w.Create("Quest");
        // Kept off while its components are added and wired, so that they start with all their
        // fields set, when the holder is switched on below.
        holder.SetActive(false);
        engine::GameObject& hidden = w.Create("Hidden");
        engine::GameObject& shown = w.Create("Shown");
        shown.SetActive(false);
        auto& lock = holder.AddComponent<ActivateEventQuestByLevel>();
        lock.LevelRequired = required;
        lock.HideElements = {engine::Ptr<engine::GameObject>(&hidden)};
        lock.ShowElements = {engine::Ptr<engine::GameObject>(&shown)};
        auto& button = w.Create("Begin").AddComponent<engine::ui::Button>();
        auto& cooldown = holder.AddComponent<ActiveComponentByTime>();
        cooldown.TimerIndex = 1001;
        cooldown.TimeToActivateMin = 30;
        cooldown.ComponentToActivate = engine::Ptr<engine::ui::Button>(&button);
        cooldown.RemainingTime = engine::Ptr<engine::ui::Text>(&Label());
        cooldown.ActivateEventQuestByLevel = engine::Ptr<ActivateEventQuestByLevel>(&lock);
        holder.SetActive(true);
        w.Advance(0.11f);
        if (required == 10) {
            EXPECT_FALSE(hidden.ActiveSelf());
            EXPECT_TRUE(shown.ActiveSelf());
            // No timer is stored, so the cooldown alone would leave the button usable; the level
            // lock has to win over it.
            EXPECT_FALSE(button.Interactable()) << "locked, and no countdown runs";
            continue;
        }
        EXPECT_TRUE(hidden.ActiveSelf());
        EXPECT_TRUE(button.Interactable()) << "no timer: available";
        cooldown.StartTimer();
        w.Advance(0.11f);
        EXPECT_FALSE(button.Interactable());
        // The set clock stands still while frames run, so the stored start equals Now even after
        // the advance.
        EXPECT_EQ(DataStore::DataUser->GetDailyQuestTimer(1001), engine::Clock::Now());
        // Puts the device a whole day ahead, far beyond the thirty minutes. The countdown goes by
        // Clock::Now, which does not follow it.
        engine::Clock::SetDeviceTimeForTesting(engine::DateTime(2026, 5, 5, 10, 0, 0, engine::DateTimeKind::Utc));
        w.Advance(0.11f);
        EXPECT_FALSE(button.Interactable()) << "moving the device clock does not end it";
        // This moves the clock the countdown does use, to one second before the end; the one
        // second added below reaches thirty minutes exactly and frees the button.
        engine::Clock::AdvanceForTesting(engine::TimeSpan::FromMinutes(29) + engine::TimeSpan::FromSeconds(59));
        w.Advance(0.11f);
        EXPECT_EQ(cooldown.RemainingTime->GetText(), "00:00:01");
        engine::Clock::AdvanceForTesting(engine::TimeSpan::FromSeconds(1));
        w.Advance(0.11f);
        EXPECT_TRUE(button.Interactable());
    }
}

TEST_F(Wealth, WholeMinutesOfASpan) {
    // The arguments are days, hours and minutes: 2880 + 180 + 4 = 3064.
    EXPECT_EQ(CalculateMin(2, 3, 4), 2 * 1440 + 3 * 60 + 4);
    EXPECT_EQ(ClockText(engine::TimeSpan::FromSeconds(3 * 3600 + 5 * 60 + 9)), "03:05:09");
}

}  // namespace
