// The spectator display over a watched match: avatars by team with their status icons, team
// names, the spectator count, the checks that end it, the controls, and the result it shows.
#include "tests/game/frontend/FrontendKit.h"

#include "engine/core/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/battle/HeroAnimations.h"
#include "game/battle/Player.h"
#include "game/battle/Stats.h"
#include "game/battle/UiHeroController.h"
#include "game/frontend/ObserverDisplay.h"
#include "game/net/PlayerController.h"

namespace {

// The arena's camera and bodies as the display uses them.
struct FakeFight : engine::Component, WatchedFight {
    std::vector<Player*> bodies;
    std::vector<int> turns;
    std::vector<bool> views;
    // Registered on waking and withdrawn on destruction, so the fake stands in for the fight as
    // long as its object lives.
    void Awake() override { Install(*this); }
    void OnDestroy() override { Uninstall(*this); }
    // Heroes are kept in the order of the calls, which lets a test compare the list with the order
    // it created them in.
    void SetBodyOnObserver(Player& hero) override { bodies.push_back(&hero); }
    void SetCameraTarget(PlayerParty&, Player&) override {}
    void RotateCamera(PlayerParty&, int value) override { turns.push_back(value); }
    void SetCameraView(PlayerParty&, bool top) override { views.push_back(top); }
};

class Spectator : public frontendtest::Client {
protected:
    // The synced fields are written directly with SetWithoutSync, and before the frame runs, so
    // the components' first frame already finds the name, team and dead flag in place.
    Player& Hero(const char* name, std::uint16_t team, std::uint16_t index, bool dead = false) {
        engine::GameObject& g = w.Create(name);
        g.SetTag("Player");
        auto& hero = g.AddComponent<Player>();
        auto& stats = g.AddComponent<Stats>();
        g.AddComponent<HeroAnimations>();
        g.AddComponent<UiHeroController>();
        stats.HeroName.SetWithoutSync(engine::String(name));
        stats.HeroLevel.SetWithoutSync(7);
        stats.HeroTeam.SetWithoutSync(team);
        stats.IsDead.SetWithoutSync(dead);
        hero.HeroIndex.SetWithoutSync(index);
        w.Frame();
        return hero;
    }
    // Being a spectator is a flag of its own beside the team; the tests give their watchers team
    // 0, which no hero here belongs to. No frame is run here, as Display runs one before it
    // initialises.
    PlayerController& Person(const char* nick, std::uint16_t team, bool observer) {
        auto& p = w.Create(std::string("P ") + nick).AddComponent<PlayerController>();
        p.PlayerNickName.SetWithoutSync(engine::String(nick));
        p.PlayerTeam.SetWithoutSync(team);
        p.Observer.SetWithoutSync(observer);
        return p;
    }
    // Heroes and people must be created before this call when the display is to show them from its
    // start. The frame lies between building and InitObserverUi, so the new components have run
    // once before they are filled. Each call builds a further display, which two tests use to get
    // a fresh one.
    InGameObserverUi& Display(PlayerController& watcher) {
        InGameObserverUi& d = BuildObserverDisplay();
        w.Frame();
        d.InitObserverUi(watcher);
        return d;
    }
    // Gives the avatars of one team's column in child order, leaving out children without a
    // SelectHeroUi. The path is dereferenced at once, so a display has to exist first.
    static std::vector<SelectHeroUi*> Column(const char* name) {
        std::vector<SelectHeroUi*> out;
        for (engine::GameObject* c : At(std::string("ObserverDisplay/") + name)->Children())
            if (auto* b = c->GetComponent<SelectHeroUi>()) out.push_back(b);
        return out;
    }
    // Created with the fixture itself, so the fight is already installed when a test body builds
    // its first display.
    FakeFight& fight = w.Create("Fight").AddComponent<FakeFight>();
};

TEST_F(Spectator, BothTeamsGetTheirAvatarsNamesAndBodies) {
    Player& knight = Hero("Bramwell", 1, 0);
    Player& mage = Hero("Isolde", 1, 1);
    // Dead before the display is built: its icon must come from the state read at set-up, since no
    // later change of IsDead will announce it.
    Player& rogue = Hero("Corvin", 2, 4, true);
    Person("Ann", 1, false);
    // A nickname with markup in it has to appear letter for letter; the check on RichText below
    // makes sure the tags are not taken as styling.
    Person("<i>Bob</i>", 2, false);
    PlayerController& watcher = Person("Cyd", 0, true);
    InGameObserverUi& d = Display(watcher);
    // Both teams' heroes are handed over, the dead one included, in the order they were created.
    EXPECT_EQ(fight.bodies, (std::vector<Player*>{&knight, &mage, &rogue}));
    auto team1 = Column("Team1Avatars"), team2 = Column("Team2Avatars");
    ASSERT_EQ(team1.size(), 2u);
    ASSERT_EQ(team2.size(), 1u);
    EXPECT_EQ(team1[0]->Player.get(), &knight);
    EXPECT_EQ(team1[1]->HeroName->GetText(), "Isolde");
    EXPECT_EQ(team1[1]->Level->GetText(), "7");
    // The hero's index picks the picture: Isolde has index 1, so her avatar shows the icon of
    // Heroes[1].
    EXPECT_EQ(team1[1]->HeroAvatar->SpriteName, GameData::Current().HeroDB().Heroes[1].HeroIcon.str());
    EXPECT_TRUE(team2[0]->StatusEffectAvatarUi->DeadImage->ActiveSelf()) << "a hero dead before the display";
    EXPECT_FALSE(team1[0]->StatusEffectAvatarUi->DeadImage->ActiveSelf());
    EXPECT_EQ(d.Team1Name->GetText(), "Ann");
    EXPECT_EQ(d.Team2Name->GetText(), "<i>Bob</i>");
    EXPECT_FALSE(d.Team2Name->RichText);
    // Compares the pointers themselves: the hero's controller must hold the very bar that sits on
    // the avatar, not one that merely looks the same.
    EXPECT_EQ(knight.gameObject().GetComponent<UiHeroController>()->ProgressbarAvatarComponent.get(),
              team1[0]->ProgressBarProAvatar.get()) << "the hero's life bar writes the avatar's bar";

    // Picking an avatar marks it alone.
    ASSERT_EQ(Click("ObserverDisplay/Team1Avatars/HeroAvatar"), engine::ui::ClickResult::Clicked);
    // Two avatars in this column answer to the clicked name, and the click lands on the first, so
    // the mark is expected on team1[0] alone.
    EXPECT_TRUE(team1[0]->Mark->ActiveSelf());
    EXPECT_FALSE(team1[1]->Mark->ActiveSelf());
    EXPECT_FALSE(team2[0]->Mark->ActiveSelf());
}

TEST_F(Spectator, TheChecksCountSpectatorsAndEndTheDisplayWhenTheHeroesAreGone) {
    Player& hero = Hero("Bramwell", 1, 0);
    PlayerController& watcher = Person("Cyd", 0, true);
    Person("Dee", 0, true);
    Person("Eve", 0, true);
    InGameObserverUi& d = Display(watcher);
    // The text's parent is the object that is hidden and shown, so the test watches that and not
    // the text.
    engine::GameObject& counter = *d.ObserversCount->gameObject().Parent();
    // The two waits bracket the first count: still hidden after 7.9 s, shown by 8.1 s.
    w.Advance(7.9f);
    EXPECT_FALSE(counter.ActiveSelf());
    w.Advance(0.2f);
    // Cyd, Dee and Eve make 3: the watcher counts as a spectator too.
    EXPECT_EQ(d.ObserversCount->GetText(), "3");
    EXPECT_TRUE(counter.ActiveSelf());
    EXPECT_FALSE(d.GameOverPanel->ActiveSelf()) << "the watched hero is still there";
    engine::Runtime::Get().Destroy(&hero.gameObject());
    // The check repeats, so 2.1 s after the last hero is gone one of them must have noticed and
    // opened the panel.
    w.Advance(2.1f);
    EXPECT_TRUE(d.GameOverPanel->ActiveSelf());

    // With no hero at all the display ends at its first check, 5 s after it starts.
    InGameObserverUi& empty = Display(watcher);
    w.Advance(4.8f);
    // The people from before are still present; it is the lack of heroes that ends this display.
    EXPECT_FALSE(empty._endGame);
    w.Advance(0.3f);
    EXPECT_TRUE(empty._endGame);
}

TEST_F(Spectator, PauseContinueAndTheCameraControls) {
    Hero("Bramwell", 1, 0);
    InGameObserverUi& d = Display(Person("Cyd", 0, true));
    ASSERT_EQ(Click("ObserverDisplay/PauseButton"), engine::ui::ClickResult::Clicked);
    EXPECT_TRUE(d.LeaveGamePanel->ActiveSelf());
    ASSERT_EQ(Click("LeaveGamePanel/Panel/ContinueButton"), engine::ui::ClickResult::Clicked);
    EXPECT_FALSE(d.LeaveGamePanel->ActiveSelf());
    EXPECT_FALSE(d._active);
    // The key is down for one frame and released for the next, so the press is seen once and does
    // not stay held for the steps that follow.
    engine::Input::SetKey(engine::Key::Escape, true);
    w.Frame();
    engine::Input::SetKey(engine::Key::Escape, false);
    w.Frame();
    EXPECT_TRUE(d.LeaveGamePanel->ActiveSelf()) << "Cancel opens the leave panel";
    // Closes the leave panel again before the canvas group is tested.
    d.Continue();
    d.ActiveCanvasGroup(false);
    EXPECT_EQ(d.PLayerUiCanvasGroup->Alpha(), 0.f);
    EXPECT_FALSE(d.PLayerUiCanvasGroup->BlocksRaycasts);
    // Raycasts have to be back on before the next click, which must reach the camera button
    // through this group.
    d.ActiveCanvasGroup(true);
    ASSERT_EQ(Click("ObserverDisplay/CameraButton"), engine::ui::ClickResult::Clicked);
    EXPECT_TRUE(d._cameraAirView);
}

TEST_F(Spectator, SignedIconsTakeTheirPicturesAlsoWhenSwitchedOff) {
    Hero("Bramwell", 1, 0);
    Display(Person("Cyd", 0, true));
    StatusEffectAvatarIcons& icons = *Column("Team1Avatars")[0]->StatusEffectAvatarUi;
    struct Case {
        bool active, positive;
    };
    // All four combinations, ordered so that the sign flips while the icon is off. After {true,
    // false} the negative picture is set; {false, true} must then switch the icon off and still
    // change it to the positive one. Code that skipped the pictures when switching off would fail
    // there.
    for (const Case& c : {Case{true, false}, Case{false, true}, Case{false, false}, Case{true, true}}) {
        icons.ActiveDefenceBuff(c.active, c.positive);
        EXPECT_EQ(icons.DefBuff.Icon->gameObject().ActiveSelf(), c.active);
        EXPECT_EQ(icons.DefBuff.Icon->SpriteName, c.positive ? icons.PositiveBuffSprite : icons.NegativeBuffSprite);
        EXPECT_EQ(icons.DefBuff.Arrow->SpriteName, c.positive ? icons.PositiveArrowSprite : icons.NegativeArrowSprite);
        EXPECT_EQ(icons.DefBuff.Arrow->color, c.positive ? icons.PositiveColor : icons.NegativeColor);
    }
    icons.ActivateStunImage(true);
    EXPECT_TRUE(icons.StunImage->ActiveSelf());
    icons.ActivateStunImage(false);
    EXPECT_FALSE(icons.StunImage->ActiveSelf());
}

TEST_F(Spectator, TheResultShowsTheWinnerOrADrawAndBooksNothing) {
    Hero("Bramwell", 1, 0);
    Person("Ann", 1, false);
    Person("Bob", 2, false);
    PlayerController& watcher = Person("Cyd", 0, true);
    auto& holder = watcher.gameObject().AddComponent<PlayerUiInGame>();
    // A known balance that a booked win or loss would change; it is compared again after the
    // result.
    DataStore::DataUser->HonorPoints = 1200;
    holder.InstantiateGameUiObserver();
    ASSERT_NE(holder.Observer.get(), nullptr);
    // One hero in the fight gives one button.
    EXPECT_EQ(holder.InGameObserverAvatarHeroButtons().size(), 1u) << "the status hooks reach its avatars";
    // The number is the winning team: 2 is Bob's, so his name must occur somewhere in the text.
    holder.ShowResult(2);
    EXPECT_TRUE(holder.Observer->GameOverPanel->ActiveSelf());
    EXPECT_NE(holder.Observer->ResultText->GetText().find("Bob"), std::string::npos);
    holder.ShowResult(0);  // once shown, the result stays
    EXPECT_NE(holder.Observer->ResultText->GetText().find("Bob"), std::string::npos);
    EXPECT_EQ(DataStore::DataUser->HonorPoints, 1200);

    // A new display is needed for the draw, because the first one keeps the result it has shown.
    // Team 0 stands for no winner.
    InGameObserverUi& draw = Display(watcher);
    draw.ShowResult(0);
    EXPECT_EQ(draw.ResultText->GetText(), Internationalization::Word("ObserverDraw"));
}

}  // namespace
