// The skill and potion bar of the selected hero and the aiming marker dragged over a real arena
// with real camera rays, and the end panel's and the wave pop-up's contents.
#include <cmath>

#include "engine/core/Input.h"
#include "engine/gfx/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/PotionController.h"
#include "game/battle/SkillController.h"
#include "game/battle/Stats.h"
#include "game/data/records/SetTranslationAtStart.h"
#include "game/frontend/EndPanels.h"
#include "game/frontend/InGameMenu.h"
#include "game/frontend/SkillBar.h"
#include "tests/game/battle/FightKit.h"
#include "tests/game/frontend/FrontendKit.h"

namespace {

using engine::Key;

// Covers the match screen in three parts, each with its own fixture. The first sets up heroes
// without a network and checks which skill, potion and shortcut buttons appear and whether they
// send a command, read from the log. The second runs a server and an owning client, turns points
// of the arena into mouse positions through a real camera, and follows the aiming marker from
// press to release and on to the mark of the server's cast. The last fills the end panel and the
// wave pop-up and reads their rows back. Input, templates and the player's record are shared
// state, so the order of frames, releases and resets matters.
Skill Cast(Skill::SkillLaunchType type, std::uint16_t coolDown = 4) {
    Skill s;
    s.LaunchType = type;
    s.CoolDown = coolDown;
    s.SkillIcon = engine::String("icon/skill/fireball");
    return s;
}

// A hero of the bar on this device, outside any network: what it sends is the command the
// layer reports it could not send.
class Bar : public frontendtest::Client {
protected:
    Player& Hero(std::uint16_t index, std::vector<Skill> skills, std::vector<std::uint16_t> equipped) {
        engine::GameObject& g = w.Create("Hero" + std::to_string(index));
        auto& hero = g.AddComponent<Player>();
        auto& stats = g.AddComponent<Stats>();
        auto& controller = g.AddComponent<SkillController>();
        g.AddComponent<PotionController>();
        hero.PlayerParty = engine::Ptr<PlayerParty>(&party);
        // With no server to send these values from, they are written straight into the local copy.
        stats.CanSkill.SetWithoutSync(true);
        stats.CanControl.SetWithoutSync(true);
        hero.HeroIndex.SetWithoutSync(index);
        // A value of -1 stands for no potion; tests that need one overwrite it after this call.
        hero.CurrentPotion.SetWithoutSync(-1);
        hero.HeroSkills.Skills = engine::List<Skill>(std::move(skills));
        // The new components start in this frame, so the controller can take the skills only after
        // it. The equipped order is set last, over whatever the start left there.
        w.Frame();
        controller.AddPlayerSkills();
        controller.EquippedSkills = std::move(equipped);
        party.Heroes.Add(&g);
        return hero;
    }
    // Searches everything logged since the last clear, so a test that expects no command has to
    // clear the log first.
    bool Sent(const char* command) const { return w.Logged(std::string("Command ") + command + " was not sent"); }
    // The key is held for one frame and up for the next, so that a second press of the same key
    // counts as a new one.
    void Press(Key k) {
        engine::Input::SetKey(k, true);
        w.Frame();
        engine::Input::SetKey(k, false);
        w.Frame();
    }

    PlayerParty& party = w.Create("Party").AddComponent<PlayerParty>();
    InGameMenuUi& display = BuildMatchDisplay();
    // Members are initialized in the order they are declared, so the display must stay above the
    // bar taken from it.
    InGameSkillUi& bar = *display.InGameSkillUi;
};

TEST_F(Bar, TheButtonsCountTheCoolDownDownGreyOutWhileTheHeroCannotCastAndFireOnTheirKeys) {
    // Three skills but only two equipped, in the order 2, 0: the first button gets skill 2, the
    // second skill 0, and the third has nothing to show.
    Player& hero = Hero(3, {Cast(Skill::SkillLaunchType::SimpleAttack), Cast(Skill::SkillLaunchType::SelfBuffSkill),
                            Cast(Skill::SkillLaunchType::LaunchForward)},
                        {2, 0});
    bar.ActivateHeroSelectedSkillsUi(*hero.SkillController);
    SkillButton& first = *bar.SkillButton[0];
    EXPECT_EQ(first.SkillIndex, 2) << "the equipped order";
    EXPECT_EQ(bar.SkillButton[1]->SkillIndex, 0);
    EXPECT_FALSE(bar.SkillButton[2]->gameObject().ActiveSelf()) << "two equipped skills, two buttons";

    // Cool-downs are counted per skill, not per button. The first button shows skill 2, so entry 2
    // is the one to change, and the reference lets the table below write to it.
    float& coolDown = hero.SkillController->HeroSkills.SkillCoolDowns[2];
    struct Case {
        const char* name;
        float coolDown;
        bool stunned;
        bool cover;
        const char* number;
    };
    // The cover appears for a cool-down or a stun. A stun alone leaves the number empty, and when
    // both apply the remaining seconds are still shown. With nothing to cover the number is not
    // checked, hence the null.
    const Case cases[] = {
        {"3 s left", 3.f, false, true, "3"},   {"2 s left", 2.f, false, true, "2"},
        {"1 s left", 1.f, false, true, "1"},   {"ready", 0.f, false, false, nullptr},
        {"stunned", 0.f, true, true, ""},      {"stunned and cooling", 2.f, true, true, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.Log().Clear();
        coolDown = c.coolDown;
        hero.Stats->Stunned.SetWithoutSync(c.stunned);
        w.Frame();
        EXPECT_EQ(first.CoolDownImage->ActiveSelf(), c.cover);
        if (c.number) EXPECT_EQ(first.CoolDownText->GetText(), c.number);
        Press(first.KeyCode);
        first.LaunchSkill();  // a click
        // Key and click are both tried before the log is read, so under a cover neither of them
        // may send. Without a cover, one command from either is enough to pass.
        EXPECT_EQ(Sent("CmdLaunchSkill"), !c.cover);
    }
    // The cool-down ticks down by whole seconds until the button is usable again.
    hero.Stats->Stunned.SetWithoutSync(false);
    coolDown = 3.f;
    // Three rounds of one second use up the 3 s set above, so the frame after the loop finds the
    // cool-down at zero and the cover gone.
    for (const char* shown : {"3", "2", "1"}) {
        w.Frame();
        EXPECT_EQ(first.CoolDownText->GetText(), shown);
        w.Advance(1.f);
    }
    w.Frame();
    EXPECT_FALSE(first.CoolDownImage->ActiveSelf());
}

TEST_F(Bar, ABadSkillIndexHidesItsButtonAndIsReportedOnce) {
    Player& hero = Hero(4, {Cast(Skill::SkillLaunchType::SimpleAttack)}, {7, 0});
    // The hero has one skill, so index 7 points past its list. Filling the bar twice shows that
    // the message is logged once, not once per fill.
    for (int i = 0; i < 2; ++i) bar.ActivateHeroSelectedSkillsUi(*hero.SkillController);
    EXPECT_EQ(bar.SkillButton[0]->SkillIndex, 0) << "skill 7 is skipped";
    EXPECT_FALSE(bar.SkillButton[1]->gameObject().ActiveSelf());
    EXPECT_EQ(w.Log().Count("InGameSkillUi: skill 7 is not one of hero 4's; its button stays hidden"), 1);
}

TEST_F(Bar, APotionButtonOnlyForAHeroWithAPotionAndItsKeyOpensTheAim) {
    Player& without = Hero(0, {}, {});
    bar.ActivateHeroSelectedPotion(without);
    PotionUiButton& potion = *bar.PotionUiButton;
    EXPECT_FALSE(potion.gameObject().ActiveSelf());
    // The button is hidden, and its key must be dead as well: a key press does not go through the
    // button's visibility by itself.
    Press(Key::F);
    EXPECT_FALSE(w.Logged("Launch potion: "));

    Player& bad = Hero(1, {}, {});
    // An index past the potion table must hide the button just as -1 does, instead of being looked
    // up.
    bad.CurrentPotion.SetWithoutSync(999);
    bar.ActivateHeroSelectedPotion(bad);
    EXPECT_FALSE(potion.gameObject().ActiveSelf()) << "a potion outside the table";

    Player& with = Hero(2, {}, {});
    with.CurrentPotion.SetWithoutSync(0);
    bar.ActivateHeroSelectedPotion(with);
    EXPECT_TRUE(potion.gameObject().ActiveSelf());
    EXPECT_EQ(potion.PotionIcon->SpriteName, GameData::Current().PotionsDb().Potions[0].Icon.str());
    Press(Key::F);
    EXPECT_TRUE(w.Logged("Launch potion: 0"));
    // Opening the aim for a potion marks every hero of the party as choosing a position, including
    // the two without a usable potion.
    for (const auto& h : party.HeroesPlayerComponent) EXPECT_TRUE(h->SkillController->SelectingSkillPosition);
}

TEST_F(Bar, ShortcutsMatchTheSavedAndTheMatchPartyAndKeepTheirHeroes) {
    // Writes a saved party. Heroes 0 to 2 are unlocked in index order, so a number in the team
    // list names the same hero whether it is read as a hero index or as a place in the unlocked
    // list.
    auto saved = [&](const std::vector<std::uint16_t>& team) {
        DataUser& user = *DataStore::DataUser;
        user.UnlockedHeroes = engine::List<HeroUnlocked>{};
        for (std::uint16_t i : {0, 1, 2}) user.UnlockedHeroes.Add(HeroUnlocked(i, 1, 0, 0, 0, -1, 0, -1, 0, -1, 0, -1, 0));
        user.HeroesOnTeams = engine::List<std::uint16_t>(team);
    };
    Player& a = Hero(0, {Cast(Skill::SkillLaunchType::SimpleAttack), Cast(Skill::SkillLaunchType::SelfBuffSkill)}, {0});
    Player& b = Hero(1, {Cast(Skill::SkillLaunchType::SimpleAttack)}, {0});
    std::vector<engine::GameObject*> heroes{&a.gameObject(), &b.gameObject()};
    struct Case {
        const char* name;
        std::vector<std::uint16_t> team;
        std::vector<ShortcutSkill> shortcuts;
        std::vector<std::pair<Player*, std::uint16_t>> shown;
    };
    // A shortcut is a pair of hero and skill: {0, 1} is skill 1 of hero 0. Entries that cannot be
    // shown leave no gap. In the second case hero 0 is not in the team {1}, so {1, 0} moves up to
    // the first button; in the last, hero 2 has no body in the match and {0, 0} takes its place.
    const Case cases[] = {
        {"both in both parties", {0, 1}, {{0, 1}, {1, 0}}, {{&a, 1}, {&b, 0}}},
        {"the first's hero left the saved party: the next takes the first button", {1}, {{0, 1}, {1, 0}}, {{&b, 0}}},
        {"empty entries", {0, 1}, {{-1, -1}, {-1, -1}}, {}},
        {"a hero not in the match", {0, 1, 2}, {{2, 0}, {0, 0}}, {{&a, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saved(c.team);
        bar.ActiveShortcutSkills(c.shortcuts, heroes);
        for (std::size_t k = 0; k < 2; ++k) {
            SkillButton& button = *bar.ShortcutSkillButton[k];
            // Must stop the test on a mismatch, because the lines below index the expected list by
            // the same k.
            ASSERT_EQ(button.gameObject().ActiveSelf(), k < c.shown.size());
            if (k >= c.shown.size()) continue;
            EXPECT_EQ(button.Player.get(), c.shown[k].first);
            EXPECT_EQ(button.SkillIndex, c.shown[k].second);
        }
    }
    // Selecting another hero refills the skill buttons only.
    saved({0, 1});
    // Hero 0 holds the shortcut while hero 1 is selected, so a refill that touched both groups
    // would put hero 1 on the shortcut button.
    bar.ActiveShortcutSkills(std::vector<ShortcutSkill>{{0, 1}}, heroes);
    bar.ActivateHeroSelectedSkillsUi(*b.SkillController);
    EXPECT_EQ(bar.ShortcutSkillButton[0]->Player.get(), &a);
    EXPECT_EQ(bar.SkillButton[0]->Player.get(), &b);
}

// --- aiming over an arena ---

const engine::Vector3 kCaster{-14.f, 0.f, 12.f};

// A match server and one client that owns the caster; an ally stands 4 units north of it.
struct Aim : ::testing::Test {
    fighttest::Fight f;
    engine::NetworkManager* client = nullptr;
    Stats* caster = nullptr;
    Stats* ally = nullptr;
    engine::gfx::Camera* camera = nullptr;

    void SetUp() override {
        AimMarkers::Register();
        // The template registry is shared between tests, so the ring is registered only when an
        // earlier test has not done so.
        if (!engine::Templates::Has("test/ring")) engine::Templates::Register("test/ring", [](engine::GameObject&) {});
        client = &f.net.MakeManager("Client");
        // The client needs the server's spawn templates to build its own copies of the spawned
        // fighters, and it must have them before it starts.
        client->SpawnTemplates = f.net.server->SpawnTemplates;
        client->gameObject().GetComponent<engine::Transport>()->Port = f.net.server->ServerPort();
        client->StartClient();
        // Added to the kit's list before the wait, so that AllReady() counts this client too.
        f.net.clients.push_back(client);
        ASSERT_TRUE(f.net.AllReady());
        auto* player = f.net.ServerPlayerOf(*client);
        player->gameObject().GetComponent<engine::NetworkMatch>()->SetMatchId(MatchExtensions::ToGuid("MATCH"));
        // Passing the connection makes this client the owner of the caster; the ally is made
        // without one.
        caster = &f.Fighter({.at = kCaster}, player->ConnectionToClient());
        ally = &f.Fighter({.at = kCaster + engine::Vector3(0.f, 0.f, 4.f)});
        // The fighters have to reach the client before Mine() below can find its copy of the
        // caster.
        f.net.Pump(5);
        Skill area = Cast(Skill::SkillLaunchType::AreaAttack, 6);
        area.AllowedCastDistance = 6.f;
        area.LaunchSkillComponentPrefab = engine::String("aim/area");
        area.AnticipationMark = engine::String("test/ring");
        area.LaunchTime = 0.4f;
        // The skill is written by hand on the server's caster and on the client's copy. The client
        // needs it to aim, the server to carry out the cast.
        for (Stats* s : {caster, &Mine()}) {
            s->Player->HeroSkills.Skills = engine::List<Skill>{area};
            s->Player->SkillController->AddPlayerSkills();
        }
        // The cancel button's place is worked out from this same size, so the two must change
        // together.
        engine::Input::SetScreenSize({1280.f, 720.f});
        engine::GameObject& eye = f.net.world.Create("MainCamera");
        eye.SetTag("MainCamera");
        camera = &eye.AddComponent<engine::gfx::Camera>();
        // The camera stands 18 up and 12 to the south and looks 3 units east of the caster, so
        // that both the caster and the points used for aiming are in view.
        eye.transform().SetPosition(f.On(kCaster + engine::Vector3(3.f, 18.f, -12.f)));
        eye.transform().LookAt(f.On(kCaster + engine::Vector3(3.f, 0.f, 0.f)));
        f.net.Pump(2);
    }
    // The event system keeps its state outside the fixture, so it is reset for the next test.
    void TearDown() override { engine::ui::EventSystem::Reset(); }

    // Caster and ally are the server's objects; these two helpers find the client's copies of them
    // through the network id. The owner's input and marker work on the copy.
    Stats& Mine() { return *f.net.On<Stats>(*client, fighttest::Fight::Id(*caster)); }
    Stats& AllySeen() { return *f.net.On<Stats>(*client, fighttest::Fight::Id(*ally)); }
    LaunchSkillMarker* Marker() {
        auto markers = engine::Runtime::Get().FindObjectsOfType<LaunchSkillMarker>();
        // A marker exists only while a position is being chosen, so null is the normal answer
        // before and after an aim.
        return markers.empty() ? nullptr : markers.front();
    }
    // Opens the aim, then presses at `from`, drags to `to` and, when `release`, lets go there.
    void Drag(const engine::Vector3& from, const engine::Vector3& to, bool release) {
        // The skill's button, as the bar has it for the owner's hero.
        auto& button = f.net.world.Create("SkillButton").AddComponent<SkillButton>();
        button.SetupButton(nullptr, *Mine().Player, Mine().Player->HeroSkills.Skills[0], 0);
        // Opens the aim just as a click on the bar would. The frame after it lets the marker start
        // before the mouse goes down.
        button.LaunchSkill();
        f.net.world.Frame();
        auto screen = [&](const engine::Vector3& p) {
            const engine::Vector3 s = camera->WorldToScreenPoint(p);
            return engine::Vector2(s.x, s.y);
        };
        engine::Input::SetMousePosition(screen(from));
        // The press gets a frame of its own before the pointer moves, so that the movement is seen
        // as a drag with the button held.
        engine::Input::SetMouseButton(0, true);
        f.net.world.Frame();
        engine::Input::SetMousePosition(screen(to));
        f.net.world.Frame();
        // Without a release the button stays down, so a test can look at the marker first and let
        // go itself.
        if (!release) return;
        engine::Input::SetMouseButton(0, false);
        f.net.world.Frame();
    }
    // Where the server's cast showed its mark to the owner, when it did.
    const engine::GameObject* CastMark() {
        // The pumping gives the command time to reach the server and the mark time to come back.
        // Null means that no cast was shown.
        f.net.Pump(6);
        return Mine().Player->SkillController->_anticipationSkillMark.get();
    }
};

TEST_F(Aim, BeyondRangeTheMarkerSitsOnTheCircleTowardThePointerAndTheReleaseCastsThere) {
    const engine::Vector3 me = fighttest::Fight::Where(*caster);
    // The pointer is 15 units east while the skill reaches 6, so the marker has to stop at 6 units
    // on the same line.
    const engine::Vector3 far = me + engine::Vector3(15.f, 0.f, 0.f);
    Drag(me + engine::Vector3(2.f, 0.f, 0.f), far, false);
    LaunchSkillMarker* marker = Marker();
    ASSERT_NE(marker, nullptr);
    // Copied now, because the release destroys the marker and the cast is compared with this point
    // afterwards.
    const engine::Vector3 at = marker->transform().Position();
    EXPECT_NEAR(engine::Distance(at, me), 6.f, 0.05f) << "on the range circle";
    EXPECT_NEAR(at.x - me.x, 6.f, 0.1f) << "toward the pointer";
    EXPECT_TRUE(Mine().Player->SkillController->SelectingSkillPosition);
    engine::Input::SetMouseButton(0, false);
    f.net.world.Frame();
    EXPECT_EQ(Marker(), nullptr);
    EXPECT_FALSE(Mine().Player->SkillController->SelectingSkillPosition);
    const engine::GameObject* mark = CastMark();
    ASSERT_NE(mark, nullptr) << "the point cast reached the server";
    // Only the distance on the ground counts here; the heights of the mark and the marker are left
    // out.
    EXPECT_LT(std::hypot(mark->transform().Position().x - at.x, mark->transform().Position().z - at.z), 0.2f);
}

// The caster walks on between the last drag and the release: the marker keeps to the circle
// around where it stands, and the release still casts there.
TEST_F(Aim, AReleaseAfterTheCasterMovedOnCastsOnTheCircleAroundItsNewPlace) {
    const engine::Vector3 me = fighttest::Fight::Where(*caster);
    Drag(me + engine::Vector3(2.f, 0.f, 0.f), me + engine::Vector3(15.f, 0.f, 0.f), false);
    ASSERT_NE(Marker(), nullptr);
    // The marker stood 6 units east of the old place. From half a unit further west that is 6.5
    // units, beyond the reach of 6, so the release must draw the marker in again instead of
    // treating the point as out of range.
    const engine::Vector3 moved = me - engine::Vector3(0.5f, 0.f, 0.f);
    // Only the client's copy is moved; no frame runs between the move and the release, so the
    // release itself has to take the new place into account.
    Mine().transform().SetPosition(moved);
    engine::Input::SetMouseButton(0, false);
    f.net.world.Frame();
    EXPECT_EQ(Marker(), nullptr);
    const engine::GameObject* mark = CastMark();
    ASSERT_NE(mark, nullptr) << "the release cast the skill";
    EXPECT_NEAR(std::hypot(mark->transform().Position().x - moved.x, mark->transform().Position().z - moved.z), 6.f, 0.1f);
}

TEST_F(Aim, AnotherHeroTakesTheMarkerAndTheCastersOwnBodyFallsThroughToTheGround) {
    const engine::Vector3 me = fighttest::Fight::Where(*caster);
    const engine::Vector3 friendAt = fighttest::Fight::Where(AllySeen());
    // Aims one unit above the ally's feet so that the ray meets its body. The marker must still
    // land on the ally's position, not at the height of the hit.
    Drag(me + engine::Vector3(1.f, 0.f, 0.f), friendAt + engine::Vector3(0.f, 1.f, 0.f), false);
    ASSERT_NE(Marker(), nullptr);
    EXPECT_LT(engine::Distance(Marker()->transform().Position(), friendAt), 0.1f) << "on the ally's position";

    // Over the caster's chest: the marker goes to the ground behind it, not to the caster.
    engine::Input::SetMousePosition([&] {
        const engine::Vector3 s = camera->WorldToScreenPoint(me + engine::Vector3(0.f, 1.2f, 0.f));
        return engine::Vector2(s.x, s.y);
    }());
    f.net.world.Frame();
    const engine::Vector3 at = Marker()->transform().Position();
    // The camera is about 18 up and 12.4 away along the ground, so a ray through a point 1.2 above
    // the caster's feet meets flat ground roughly 0.9 behind it. More than 0.3 therefore shows
    // that the caster's own body was passed over.
    EXPECT_GT(std::hypot(at.x - me.x, at.z - me.z), 0.3f);
    EXPECT_LT(std::fabs(at.y - me.y), 0.3f) << "on the ground";
}

TEST_F(Aim, AReleaseOverAControlOrOutOfRangeCancelsAndSendsNothing) {
    const engine::Vector3 me = fighttest::Fight::Where(*caster);
    const engine::Vector3 screen = camera->WorldToScreenPoint(me + engine::Vector3(3.f, 0.f, 0.f));
    engine::GameObject& canvas = engine::ui::CreateCanvas("Canvas");
    engine::ui::Button& cancel = engine::ui::CreateButton(canvas, "CancelSkillButton", "Cancel");
    // Puts the button right over the point where the drag ends; the place is given as a share of
    // the screen, so the pixels are divided by its size. That point is 3 units away, within the
    // reach of 6, so only the control can cancel the cast.
    engine::ui::RectOf(cancel.gameObject()).Place({screen.x / 1280.f, screen.y / 720.f}, {200.f, 120.f});
    Drag(me + engine::Vector3(1.f, 0.f, 0.f), me + engine::Vector3(3.f, 0.f, 0.f), false);
    ASSERT_NE(Marker(), nullptr);
    engine::Input::SetMouseButton(0, false);
    f.net.world.Frame();
    EXPECT_EQ(Marker(), nullptr);
    EXPECT_FALSE(Mine().Player->SkillController->SelectingSkillPosition);
    EXPECT_EQ(CastMark(), nullptr);
    // Read on the server's caster: a cool-down there would mean that a command had arrived even
    // though the owner saw no mark.
    EXPECT_EQ(caster->Player->SkillController->HeroSkills.SkillCoolDowns[0], 0.f) << "no cool-down starts";
}

// --- the end panel and the wave pop-up ---

class Results : public frontendtest::Client {
protected:
    // A row is the parent of its text, and hiding it switches off that parent, so the text's own
    // active flag would not show it.
    static bool Row(const engine::Ptr<engine::ui::Text>& t) { return t->gameObject().Parent()->ActiveSelf(); }
    // A fresh display's panel: the rows as the layout has them.
    ManageGameOverPanel& Fresh() {
        for (const char* root : {"MatchDisplay", "EndGamePanel", "PanelLeaveGame"})
            if (engine::GameObject* g = At(root)) engine::Destroy(g);
        // The frame lets the old roots go before new ones with the same names are built, so a
        // lookup cannot land on the old panel.
        w.Frame();
        return *BuildMatchDisplay().GameOverFiller;
    }
};

TEST_F(Results, EachKindOfEndFillsThePanel) {
    struct Case {
        const char* name;
        std::function<void(ManageGameOverPanel&)> fill;
        const char* title;
        int stars;
        bool chestRow, coinRows, waveRow;
        const char* waveCaption;
        const char* waves;
        int epicChests;
    };
    // The last number given to SetupGameOverPanel becomes the stars only when the match is won: 2
    // lights two, while the lost match passes 3 and lights none. The endless run and the boss rush
    // swap the coin rows for a count of waves or bosses, and only a won boss rush adds an epic
    // chest.
    const Case cases[] = {
        {"a mission won with one hero dead and no chest", [](auto& p) { p.SetupGameOverPanel(false, true, 100, 5, 0, 0, 2); },
         "YourWinPve", 2, false, true, false, nullptr, nullptr, 0},
        {"an arena match won with a chest", [](auto& p) { p.SetupGameOverPanel(true, true, 100, 5, 1, 0, 3); },
         "YourWinPvP", 3, true, true, false, nullptr, nullptr, 0},
        {"an arena match lost", [](auto& p) { p.SetupGameOverPanel(true, false, 10, 0, 1, 0, 3); }, "YourLosePvP", 0,
         false, true, false, nullptr, nullptr, 0},
        {"an endless run ended at wave 7", [](auto& p) { p.SetupWaveEnd(7, 30, 2); }, "YourLosePve", 0, false, false,
         true, "Waves", "7", 0},
        {"a boss rush won after 3", [](auto& p) { p.SetupRushBossWinEnd(3, 0, 0, true); }, "EndBossRush", 3, false,
         false, true, "Bosses", "3", 1},
        {"a boss rush lost after 2", [](auto& p) { p.SetupRushBossWinEnd(2, 0, 0, false); }, "YourLosePve", 0, false,
         false, true, "Bosses", "2", 0},
        {"a draw", [](auto& p) { p.SetupDraw(); }, "YourDrawPvP", 0, false, true, false, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The chest count lives in the player's record, not in the panel, so it starts from zero
        // again for each case.
        DataStore::DataUser->CurrentEpicChests = 0;
        ManageGameOverPanel& p = Fresh();
        c.fill(p);
        EXPECT_EQ(p.GameOverText->KeyWord, c.title);
        int lit = 0;
        for (const auto& s : p.StarsImages) lit += s->SpriteName == p.Star ? 1 : 0;
        EXPECT_EQ(lit, c.stars);
        EXPECT_EQ(Row(p.ChestRewards), c.chestRow);
        EXPECT_EQ(Row(p.CoinsRewards), c.coinRows);
        EXPECT_EQ(p.WaveGameObject->ActiveSelf(), c.waveRow);
        // A null caption or count marks a case whose wave row is hidden, so there is no text to
        // compare.
        if (c.waveCaption) EXPECT_EQ(p.WaveText->KeyWord, c.waveCaption);
        if (c.waves) EXPECT_EQ(p.WaveCount->GetText(), c.waves);
        EXPECT_EQ(DataStore::DataUser->CurrentEpicChests, c.epicChests);
    }
    // The boss rush's chest is saved at once.
    DataStore::DataUser->CurrentEpicChests = 0;
    Fresh().SetupRushBossWinEnd(3, 0, 0, true);
    // Clearing the copy in memory before loading means that the 1 can only come from storage.
    DataStore::DataUser->CurrentEpicChests = 0;
    DataStore::LoadData();
    EXPECT_EQ(DataStore::DataUser->CurrentEpicChests, 1);
}

TEST_F(Results, AWavePopUpHidesNineSecondsAfterTheFirstOfTwo) {
    InGameMenuUi& display = BuildMatchDisplay();
    EndlessRewards& rewards = *display.EndlessRewards;
    // The first pop-up sets the clock: the second comes at 5 s and changes the contents but not
    // the end, so at 9.1 s the panel is gone. Counting from the second would keep it open until 14
    // s.
    display.SetWaveReward(60, 4, 0);
    EXPECT_TRUE(rewards.Panel->ActiveSelf());
    EXPECT_EQ(rewards.GoldText->GetText(), "60");
    EXPECT_FALSE(Row(rewards.ChestText)) << "no chest this wave";
    w.Advance(5.f);
    display.SetWaveReward(120, 8, 1);
    EXPECT_TRUE(Row(rewards.ChestText));
    EXPECT_EQ(rewards.ChestText->GetText(), "1");
    w.Advance(4.1f);
    EXPECT_FALSE(rewards.Panel->ActiveSelf()) << "9 s after the first";
}

}  // namespace
