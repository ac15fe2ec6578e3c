// The owner's match display over a host's or a client's own player object: avatars and keys, the
// clock of a lone host, the counters, pause, surrender and leave, and the end panels.
#include <cmath>
#include <filesystem>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/battle/AdvanceAutomaticSkills.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/Stats.h"
#include "game/battle/UiHeroController.h"
#include "game/frontend/EndPanels.h"
#include "game/frontend/InGameMenu.h"
#include "game/frontend/ObserverDisplay.h"
#include "game/net/Match.h"
#include "tests/game/frontend/FrontendKit.h"
#include "tests/game/net/PlayerKit.h"

namespace {

using engine::Key;
using engine::ui::ClickResult;

// Takes the place of the game's music player by installing itself and counts how often it is told
// to stop. It uninstalls itself when destroyed, so no pointer to a dead component stays
// registered.
struct Music : engine::Component, MusicPlayer {
    int stops = 0;
    void Awake() override { Install(*this); }
    void OnDestroy() override { Uninstall(*this); }
    void SoundStop() override { ++stops; }
    void StartMusicManually() override {}
};

// Runs a host session with its own player object. A test gives that object a party, builds the
// match display over it with Display, and then drives it by clicks, keys and time. Heroes are kept
// in party order in heroes.
class Owner : public ::testing::Test {
protected:
    void SetUp() override {
        s.StartHost();
        s.server->gameObject().SetTag("NetworkManager");
        // A fatal failure in SetUp skips the test body, so host is not used unless the local
        // player object is ready.
        ASSERT_TRUE(s.AllReady());
        host = &s.Local(*s.server);
    }
    // The time scale is global and a pause leaves it at 0, which would freeze the clock for the
    // test that runs next.
    void TearDown() override { engine::Time::SetTimeScale(1.f); }

    // The player object's party of `count` heroes, named by their slot.
    PlayerParty& Party(PlayerController& pc, int count) {
        // The party and the player object are linked in both directions before any hero is added.
        auto& party = pc.gameObject().AddComponent<PlayerParty>();
        pc.PlayerParty = engine::Ptr<PlayerParty>(&party);
        party.PlayerController = engine::Ptr<PlayerController>(&pc);
        for (int i = 0; i < count; ++i) {
            engine::GameObject& g = s.world.Create("Hero" + std::to_string(i));
            auto& hero = g.AddComponent<Player>();
            auto& stats = g.AddComponent<Stats>();
            g.AddComponent<UiHeroController>();
            // The values are set without syncing, because these heroes are plain local objects
            // that were never spawned on the network.
            stats.HeroName.SetWithoutSync(engine::String("Hero" + std::to_string(i)));
            hero.HeroIndex.SetWithoutSync(static_cast<std::uint16_t>(i));
            party.Heroes.Add(&g);
            // Kept in the same order as the party, so an index into heroes is also a party slot.
            heroes.push_back(&hero);
        }
        s.world.Frame();
        return party;
    }
    // Each call builds a new set of root objects. A test that calls it again in a loop has to
    // destroy the earlier set, or lookups by path could find the old one. A player object without
    // a party is accepted too.
    InGameMenuUi& Display(PlayerController& pc) {
        InGameMenuUi& d = BuildMatchDisplay();
        d.SetHeroAvatars(pc);
        s.world.Frame();
        return d;
    }
    static ClickResult Click(const std::string& path) { return engine::ui::EventSystem::ClickByPath(path); }
    // The keys go down together in one frame and are released in the next. Without the released
    // frame, a second press of the same key would look like one that is still held.
    void Press(const std::vector<Key>& keys) {
        for (Key k : keys) engine::Input::SetKey(k, true);
        s.world.Frame();
        for (Key k : keys) engine::Input::SetKey(k, false);
        s.world.Frame();
    }
    // The index of the selected hero, -1 for none.
    int Selected() const {
        // The last selected hero wins. If a press selects a second hero further along, the result
        // changes, so extra selections after the expected one do not go unnoticed.
        int found = -1;
        for (std::size_t i = 0; i < heroes.size(); ++i)
            if (heroes[i]->Selected) found = static_cast<int>(i);
        return found;
    }
    // Clears only the flags on the heroes. The display keeps its own record of the last button
    // picked, so Tab still goes on from there.
    void Unselect() {
        for (Player* h : heroes) h->Selected = false;
    }
    // An object without a button counts as not interactable, but the object itself must exist.
    static bool Interactable(const char* path) {
        auto* b = frontendtest::At(path)->GetComponent<engine::ui::Button>();
        return b && b->IsInteractable();
    }

    // The order of the members matters: the device uses the session's world and the directory's
    // path, so both have to be built before it and destroyed after it.
    engine::test::TempDir dir;
    playertest::Session s;
    frontendtest::Device device{s.world, dir.Path()};
    PlayerController* host = nullptr;
    // Plain pointers to components owned by the world's objects; they are not valid once a hero is
    // destroyed.
    std::vector<Player*> heroes;
};

TEST_F(Owner, AvatarsInPartyOrderAndTheKeysThatSelectThem) {
    Party(*host, 3);
    InGameMenuUi& d = Display(*host);
    ASSERT_EQ(d.AvatarHeroButtons.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Button i, its id and hero i belong together, and the number keys rely on this order.
        EXPECT_EQ(d.AvatarHeroButtons[static_cast<std::size_t>(i)]->Player.get(), heroes[static_cast<std::size_t>(i)]);
        EXPECT_EQ(d.AvatarHeroButtons[static_cast<std::size_t>(i)]->ButtonId, i);
    }
    EXPECT_TRUE(Interactable("MatchDisplay/Controls/PartyOrders/AttackButton"));
    struct Case {
        const char* name;
        std::vector<Key> keys;
        int selected;
    };
    // The rows run on one display and build on each other. The third picks button 0, so the Tabs
    // after it give 1, then 2, then 0 again.
    const Case cases[] = {
        {"key 2", {Key::Num2}, 1},
        {"key 3", {Key::Num3}, 2},
        {"1 and Tab in one frame: only 1", {Key::Num1, Key::Tab}, 0},
        {"Tab goes on from the last button picked", {Key::Tab}, 1},
        {"Tab past the third comes back to the first", {Key::Tab}, 2},
        {"...", {Key::Tab}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous row's selection, so a press that does nothing shows as -1 and not
        // as the old hero.
        Unselect();
        Press(c.keys);
        EXPECT_EQ(Selected(), c.selected);
    }
    // A click on an avatar selects that hero and is where Tab goes on from.
    Unselect();
    ASSERT_EQ(Click("MatchDisplay/Controls/HeroAvatars/HeroAvatar"), ClickResult::Clicked);
    EXPECT_EQ(Selected(), 0);
    // Clicking records the same position that Tab uses, not only the selection on the hero.
    EXPECT_EQ(d.CurrentSelected, 0);

    // Typing "1" in a text field selects no hero and Escape opens no panel.
    engine::GameObject& chat = engine::ui::CreateCanvas("Chat");
    auto& field = engine::ui::CreateInputField(chat, "Line", "");
    // While a field has the focus, key presses belong to the text and must reach neither the hero
    // keys nor the pause panel.
    engine::ui::EventSystem::SetFocusedField(&field);
    Unselect();
    Press({Key::Num2});
    Press({Key::Escape});
    EXPECT_EQ(Selected(), -1);
    EXPECT_FALSE(d.PanelLeaveGame->ActiveSelf());
    engine::ui::EventSystem::SetFocusedField(nullptr);
    // The same key works once the focus is gone, which shows that the focus was what held it back.
    Press({Key::Num2});
    EXPECT_EQ(Selected(), 1);
}

TEST_F(Owner, APartyOfOneHasNoOrdersAndTabFindsItsHeroEveryThirdPress) {
    Party(*host, 1);
    Display(*host);
    // With a single hero there is nobody else to order about, so the party buttons are off.
    EXPECT_FALSE(Interactable("MatchDisplay/Controls/PartyOrders/AttackButton"));
    EXPECT_FALSE(Interactable("MatchDisplay/Controls/PartyOrders/MoveButton"));
    Press({Key::Num2});
    Press({Key::Num3});
    EXPECT_EQ(Selected(), -1);
    // Tab steps through three positions however many heroes there are. From 0 it goes to 1 and 2,
    // where no hero stands, and then back to 0, so every third press finds the hero.
    const int expected[] = {-1, -1, 0, -1, -1, 0};
    for (int e : expected) {
        Unselect();
        Press({Key::Tab});
        EXPECT_EQ(Selected(), e);
    }
}

TEST_F(Owner, ALoneHostStandsStillWhileThePanelIsOpenAndNeverAfter) {
    Party(*host, 1);
    InGameMenuUi& d = Display(*host);
    Press({Key::Escape});
    EXPECT_TRUE(d.PanelLeaveGame->ActiveSelf());
    // The clock can stop only because no other player is in the match.
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    Press({Key::Escape});
    EXPECT_TRUE(d.PanelLeaveGame->ActiveSelf()) << "while open, the key does nothing";
    ASSERT_EQ(Click("PanelLeaveGame/Panel/ContinueButton"), ClickResult::Clicked);
    s.world.Frame();
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);

    struct Case {
        const char* name;
        std::function<void()> end;
    };
    // The destroying row has to come last, since d refers to nothing after it. The first row only
    // switches the display off, and the loop can switch it on again.
    const Case ends[] = {
        {"display switched off", [&] { d.gameObject().SetActive(false); }},
        {"display destroyed", [&] { engine::Destroy(&d.gameObject()); }},
    };
    for (const Case& c : ends) {
        SCOPED_TRACE(c.name);
        d.gameObject().SetActive(true);
        ASSERT_EQ(Click("MatchDisplay/Controls/PauseButton"), ClickResult::Clicked);
        s.world.Frame();
        // Fatal, because a scale of 1 at the end proves nothing unless the clock had really
        // stopped.
        ASSERT_EQ(engine::Time::TimeScale(), 0.f);
        c.end();
        s.world.Frame();
        // The display itself has to restart the clock when it goes, as the panel's button can no
        // longer do it.
        EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    }
}

TEST_F(Owner, LeavingFromTheOpenPanelStopsTheHostAtTimeScaleOne) {
    Party(*host, 1);
    Display(*host);
    Press({Key::Escape});
    ASSERT_EQ(engine::Time::TimeScale(), 0.f);
    ASSERT_EQ(Click("PanelLeaveGame/Panel/LeaveButton"), ClickResult::Clicked);
    s.world.Frame();
    EXPECT_FALSE(s.server->IsServerActive());
    // Leaving has to undo the pause as well, or the next screen would start with its clock
    // stopped.
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(Owner, WithASecondPlayerOrOnAPlainClientTheMatchRunsOn) {
    engine::NetworkManager& other = s.AddClient();
    ASSERT_TRUE(s.AllReady());
    struct Case {
        const char* name;
        PlayerController* pc;
    };
    // The first case uses the host's own player object, the second the client's own on its side of
    // the connection.
    for (const Case& c : {Case{"a host with a second player", host}, Case{"a client", &s.Local(other)}}) {
        SCOPED_TRACE(c.name);
        // These player objects have no party, and the display must still build and pause.
        InGameMenuUi& d = Display(*c.pc);
        d.Pause();
        s.world.Frame();
        EXPECT_TRUE(d.PanelLeaveGame->ActiveSelf());
        EXPECT_EQ(engine::Time::TimeScale(), 1.f);
        engine::Destroy(&d.gameObject());
        // The leave panel is a root object of its own, so destroying the display does not take it
        // along. Reading it through d still works here because destruction waits for the frame.
        engine::Destroy(d.PanelLeaveGame.get());
        s.world.Frame();
    }
    // The client's leave closes its own connection.
    InGameMenuUi& d = Display(s.Local(other));
    d.LeaveGame();
    s.Pump(3);
    EXPECT_FALSE(other.IsClientConnected());
    // A client that leaves ends only its own connection, while a host that leaves stops the
    // server.
    EXPECT_TRUE(s.server->IsServerActive());
}

TEST_F(Owner, SurrenderLeavesALocalMatchAtOnceAndAsksTheServerInAnOnlineOne) {
    Party(*host, 1);
    InGameMenuUi& d = Display(*host);
    auto online = std::make_shared<Match>();
    online->OnlineMatch = true;
    // The match alone decides what surrender does. Its online flag is true here and keeps its
    // default in the second half.
    host->currentMatch = online;
    d.Pause();
    ASSERT_EQ(Click("PanelLeaveGame/Panel/SurrenderButton"), ClickResult::Clicked);
    s.world.Frame();
    EXPECT_TRUE(s.server->IsServerActive()) << "online: the server's end of the match comes first";
    EXPECT_FALSE(d.PanelLeaveGame->ActiveSelf());
    // The pause state is reset together with the panel, so the second d.Pause() below can open it
    // again.
    EXPECT_FALSE(d._active);

    host->currentMatch = std::make_shared<Match>();
    d.Pause();
    ASSERT_EQ(Click("PanelLeaveGame/Panel/SurrenderButton"), ClickResult::Clicked);
    s.world.Frame();
    EXPECT_FALSE(s.server->IsServerActive()) << "a local match is left at once";
}

TEST_F(Owner, CountersExtraLivesAndSpectators) {
    Party(*host, 1);
    InGameMenuUi& d = Display(*host);
    // The expected look for a number of extra lives. There are three icons: 5 lives light all of
    // them, 2 light the first two, and 0 hides the whole panel.
    struct Life {
        int count;
        bool panel;
        std::array<bool, 3> icons;
    };
    for (const Life& c : {Life{5, true, {true, true, true}}, Life{2, true, {true, true, false}},
                          Life{0, false, {false, false, false}}}) {
        SCOPED_TRACE(c.count);
        d.UpdateExtraLife(c.count);
        EXPECT_EQ(d.ExtraLifePanel->ActiveSelf(), c.panel);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(d.ExtraLife[i]->ActiveSelf(), c.icons[i]);
    }
    EXPECT_FALSE(d.EnemiesCountComponent->ActiveSelf()) << "hidden until the first count";
    d.UpdateWaveCount(7);
    EXPECT_TRUE(d.EnemiesCountComponent->ActiveSelf());
    // Waves and enemies share one text, so the later call replaces it: first the wave as # 7, then
    // the enemies as 3/12.
    EXPECT_EQ(d.EnemyCount->GetText(), "# 7");
    d.UpdateEnemyCount(3, 12);
    EXPECT_EQ(d.EnemyCount->GetText(), "3/12");

    // The whole holder around the number is switched on and off, so it is the object to look at.
    engine::GameObject& holder = *d.ObserversCount->gameObject().Parent();
    // The spectator count is refreshed only now and then, so the test waits about eight seconds
    // before each look.
    s.world.Advance(8.1f);
    EXPECT_FALSE(holder.ActiveSelf()) << "no spectator";
    s.AddClient();
    ASSERT_TRUE(s.AllReady());
    // The player objects as the game's template tags them; every copy of the newcomer watches.
    int watching = 0;
    // All sides of the session live in one process, so this finds the copies of each player object
    // on the server and on both clients.
    for (PlayerController* pc : engine::Runtime::Get().FindObjectsOfType<PlayerController>()) {
        pc->gameObject().SetTag(PlayerController::kPartyTag);
        // The second condition also leaves out the host's copy on the client, which has the same
        // net id. The comma keeps the counting under the same condition as the marking.
        if (pc != host && pc->NetId() != host->NetId()) pc->Observer.SetWithoutSync(true), ++watching;
    }
    s.world.Advance(8.f);
    EXPECT_TRUE(holder.ActiveSelf());
    // The display counts the copies it finds, so the expected number is the number marked above
    // and not the number of people.
    EXPECT_EQ(d.ObserversCount->GetText(), std::to_string(watching));
}

TEST_F(Owner, EndPanelsShowTheRatingLineOnlyForARankedMatchAndSpendEnergyOnlyOnItsLoss) {
    Party(*host, 1);
    auto& music = s.world.Create("Music").AddComponent<Music>();
    // One end of a match: plus is the change of rating, line the text expected for it, and
    // energySpent whether the loss costs a point.
    struct Case {
        const char* name;
        bool win, online, publicMatch, mission;
        int type;
        float plus;
        const char* line;  // null: no line
        bool energySpent;
    };
    // The change is cut and not rounded, so 12.7 shows as +12 and -12.7 as -12. A change of 0.05
    // gives no line at all. The rating 1512 is printed as it was passed, without adding the
    // change.
    const Case cases[] = {
        {"a win by 12.7", true, true, true, false, 0, 12.7f, "1512 <color=green> +12</color>", false},
        {"a win by 0.05", true, true, true, false, 0, 0.05f, nullptr, false},
        {"a private win", true, true, false, false, 0, 12.7f, nullptr, false},
        {"a win of another type", true, true, true, false, 1, 12.7f, nullptr, false},
        {"a ranked loss", false, true, true, false, 0, -12.7f, "1512 <color=red>-12</color>", true},
        {"a mission loss", false, true, true, true, 0, -12.7f, nullptr, false},
        {"a private loss", false, true, false, false, 0, -12.7f, nullptr, false},
        {"an offline loss", false, false, true, false, 0, -12.7f, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataStore::DataUser->Energy = 10;
        // One music player serves all rows, so only the difference made by this row is compared.
        const int stops = music.stops;
        InGameMenuUi& d = Display(*host);
        if (c.win) d.YouWin(c.online, 1512, c.plus, c.publicMatch, c.type);
        else d.YouLose(c.online, 1512, c.plus, c.publicMatch, c.mission, c.type);
        EXPECT_TRUE(d.EndGamePanel->ActiveSelf());
        EXPECT_EQ(d.PlayerWinnerPrice->gameObject().ActiveSelf(), c.line != nullptr);
        if (c.line) EXPECT_EQ(d.PlayerWinnerPrice->GetText(), c.line);
        EXPECT_EQ(d.EnergyLossImage->ActiveSelf(), c.energySpent);
        // Each row starts at 10, so a lost ranked match leaves 9 and the rest leave 10.
        EXPECT_EQ(DataStore::DataUser->Energy, c.energySpent ? 9 : 10);
        EXPECT_EQ(music.stops - stops, c.win ? 0 : 1) << "the music stops on a loss";
        // These three are separate roots, and each has to go before the next row builds its own
        // under the same names.
        for (const char* root : {"MatchDisplay", "EndGamePanel", "PanelLeaveGame"}) engine::Destroy(frontendtest::At(root));
        s.world.Frame();
    }
}

TEST_F(Owner, ASecondEndChangesNothingAndTheDisplayLeavesTenSecondsAfterTheFirst) {
    Party(*host, 1);
    InGameMenuUi& d = Display(*host);
    DataStore::DataUser->Energy = 10;
    d.YouDraw(true);
    s.world.Advance(5.f);
    // On its own this would be a ranked loss, with a rating line and a point of energy. After the
    // draw it must do neither.
    d.YouLose(true, 1500, -10.f, true, false, 0);
    EXPECT_FALSE(d.PlayerWinnerPrice->gameObject().ActiveSelf());
    EXPECT_EQ(DataStore::DataUser->Energy, 10);
    EXPECT_TRUE(s.world.Logged("the match has ended already"));
    // 9.8 s after the draw the host is still up, and the 0.4 s that follow lead to 10.2 s. Had the
    // second end restarted the wait, the host would run on to 15 s.
    s.world.Advance(4.8f);
    EXPECT_TRUE(s.server->IsServerActive());
    s.world.Advance(0.4f);
    EXPECT_FALSE(s.server->IsServerActive()) << "10 s after the first end";
}

TEST_F(Owner, HidingTheControlsWhileAimingShowsOnlyTheCancelButton) {
    Party(*host, 1);
    InGameMenuUi& d = Display(*host);
    EXPECT_FALSE(d.CancelSkillActivationButton->ActiveSelf());
    d.ActiveCanvasGroup(false);
    EXPECT_EQ(d.PLayerUiCanvasGroup->Alpha(), 0.f);
    // The button is still found by its path; being Blocked shows that the hidden group also
    // refuses input and is not just invisible.
    EXPECT_EQ(Click("MatchDisplay/Controls/PauseButton"), ClickResult::Blocked);
    // The cancel button stands outside the hidden group, since it has to stay usable while aiming.
    EXPECT_TRUE(d.CancelSkillActivationButton->ActiveSelf());
    d.ActiveCanvasGroup(true);
    EXPECT_FALSE(d.CancelSkillActivationButton->ActiveSelf());
    EXPECT_EQ(Click("MatchDisplay/Controls/PauseButton"), ClickResult::Clicked);
}

TEST_F(Owner, TheHolderBuildsAFreshDisplayForEachGuildWarFightAndHandsItTheSelection) {
    Party(*host, 2);
    auto& holder = host->gameObject().AddComponent<PlayerUiInGame>();
    // Set before the display is built, which has to pick the number up and open the extra life
    // panel by itself.
    host->PlayerParty->ReviveCount = 2;
    holder.InstantiateGameUiGuildWar();
    // Kept past the second build on purpose. The old display is switched off and not destroyed, so
    // the pointer can still be read at the end.
    InGameMenuUi* first = holder.Menu.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(holder.InGameMenuUi(), first);
    EXPECT_TRUE(first->ExtraLifePanel->ActiveSelf());
    EXPECT_EQ(holder.InGameMenuAvatarHeroButtons().size(), 2u);
    // The holder passes the hero on to its current display, which marks that hero's avatar and
    // leaves the other unmarked.
    holder.SetHeroMarked(*heroes[1]);
    EXPECT_FALSE(first->AvatarHeroButtons[0]->Mark->ActiveSelf());
    EXPECT_TRUE(first->AvatarHeroButtons[1]->Mark->ActiveSelf());
    holder.InstantiateGameUiGuildWar();
    s.world.Frame();
    EXPECT_NE(holder.Menu.get(), first);
    EXPECT_FALSE(first->gameObject().ActiveSelf()) << "the previous fight's display is switched off";
    EXPECT_TRUE(holder.Menu->gameObject().ActiveSelf());
}

}  // namespace

namespace {

TEST_F(Owner, AnAvatarShowsItsHerosLifeAsSoonAsItIsBuilt) {
    Party(*host, 2);
    // Changed before the display exists, so the avatar has to read the values when it is built and
    // cannot wait for a change to tell it.
    heroes[1]->Stats->MaxLifePoints.SetWithoutSync(1200);
    heroes[1]->Stats->LifePoints.SetWithoutSync(950);
    InGameMenuUi& d = Display(*host);
    ASSERT_EQ(d.AvatarHeroButtons.size(), 2u);
    EXPECT_EQ(d.AvatarHeroButtons[1]->LifeValue->GetText(), "950/1200");
    // The bar holds the share of life left, 950 of 1200 or about 0.79, while the text shows the
    // two numbers.
    EXPECT_FLOAT_EQ(d.AvatarHeroButtons[1]->ProgressBarProAvatar->Value(), 950.f / 1200.f);
}

// The pause panel's settings show the heroes fighting, not the saved team, and closing the panel
// writes them and hands them to the party's automatic casting.
TEST_F(Owner, ThePausePanelsSettingsShowTheFightingHeroesAndApplyWhenItCloses) {
    DataStore::AutomaticHeroConfigData = std::make_shared<AutomaticHeroConfigData>();
    // The saved team is 0, 1 and 4 and the heroes in the fight are 2 and 3. The two sets share no
    // hero, so the panel's source can be read from what it shows.
    for (std::uint16_t i : {0, 1, 4}) {
        HeroUnlocked h;
        h.Index = i;
        DataStore::DataUser->UnlockedHeroes.Add(h);
    }
    DataStore::DataUser->SetHeroesOnTeam(engine::List<std::uint16_t>{0, 1, 4});
    host->CurrentHeroUnlocked.Clear();
    for (std::uint16_t i : {2, 3}) {
        HeroUnlocked h;
        h.Index = i;
        // The second equipped skill is number 2, the same as the automatic rule below. A click on
        // Skill1, counted from 0, therefore changes that rule.
        h.EquippedSkillsIndex = engine::List<std::uint16_t>{0, 2};
        host->CurrentHeroUnlocked.Add(h);
    }
    PlayerController::localPlayerController = engine::Ptr<PlayerController>(host);
    PlayerParty& party = Party(*host, 2);
    // Party numbers the heroes by slot, so the indexes are replaced here to match the unlocked
    // heroes of the fight.
    heroes[0]->HeroIndex.SetWithoutSync(2);
    heroes[1]->HeroIndex.SetWithoutSync(3);
    // Only the first hero gets automatic casting, with one rule that starts out inactive.
    auto& casting = heroes[0]->gameObject().AddComponent<AdvanceAutomaticSkills>();
    AutomaticSkills rule;
    rule.SkillIndex = 2;
    casting.AutomaticSkills = {rule};
    s.world.Frame();
    party.FillHeroesPlayerComponent();
    InGameMenuUi& d = Display(*host);

    d.Pause();
    s.world.Frame();
    const std::string screen = "PanelLeaveGame/Panel/AutomaticSkills/AutomaticHeroSettings/";
    const auto& table = GameData::Current().HeroDB().Heroes;
    // Slot 0 must show hero 2 of the hero table. The saved team would put hero 0 there.
    EXPECT_EQ(frontendtest::At(screen + "Hero0/Portrait/HeroSprite")->GetComponent<engine::ui::Image>()->SpriteName,
              table[2].HeroIcon.str());
    EXPECT_TRUE(frontendtest::At(screen + "Hero1")->ActiveSelf());
    EXPECT_FALSE(frontendtest::At(screen + "Hero2")->ActiveSelf()) << "two heroes fight; the saved team has three";
    ASSERT_EQ(Click(screen + "Hero0/Skill1"), ClickResult::Clicked);
    s.world.Frame();
    // The click changes only the settings on the screen; the hero in the fight keeps its old rule
    // until the panel closes.
    EXPECT_FALSE(casting.AutomaticSkills[0].Active) << "nothing changes before the panel closes";
    ASSERT_EQ(Click("PanelLeaveGame/Panel/ContinueButton"), ClickResult::Clicked);
    s.world.Frame();
    EXPECT_TRUE(casting.AutomaticSkills[0].Active);
    // Closing also writes the settings to a file, in this test's temporary directory, so they are
    // not held only in memory.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir.Path()) / DataStore::nameSkillConfig_file));
}

}  // namespace
