// What the arena shows at a match's end besides the panels: a lost match greys the arena camera
// until the player object that lost is gone; a perfect guild-war win shows its mark.
#include "tests/game/frontend/FrontendKit.h"

#include "engine/anim/Animator.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/ColorGrading.h"
#include "game/frontend/MatchEndLooks.h"
#include "game/net/PlayerController.h"

namespace {

namespace gfx = engine::gfx;

// Sets up a camera and the arena's end looks. The tests then reach the looks through
// DefeatFilter::Instance() and GuildWarPanel::Instance(), as they keep no reference of their own.
class MatchEndLook : public frontendtest::Client {
protected:
    // The camera and its tag are in place before the looks are added, and one frame runs so that
    // the new components are live when a test body starts.
    MatchEndLook() {
        engine::GameObject& eye = w.Create("Camera");
        eye.SetTag("MainCamera");
        camera = &eye.AddComponent<gfx::Camera>();
        MatchEndLooks::AddToArena();
        w.Frame();
    }
    // Looked up on each call, because the camera may have no grading component until a loss has
    // been shown.
    const gfx::ColorGrading* Grading() const { return camera->gameObject().GetComponent<gfx::ColorGrading>(); }
    // A missing component and a disabled one both count as not grey, so the tests do not depend on
    // how the filter takes the look away.
    bool Greyed() const { return Grading() && Grading()->Enabled(); }
    // Not cleared when the camera is destroyed, so Grading() and Greyed() must not be called after
    // that.
    gfx::Camera* camera = nullptr;
};

TEST_F(MatchEndLook, ALostMatchGreysTheArenaUntilThePlayerObjectIsGone) {
    EXPECT_FALSE(Greyed()) << "a match under way, or won, is drawn as it is";
    ASSERT_NE(DefeatFilter::Instance(), nullptr);
    PlayerController& loser = w.Spawn<PlayerController>();
    // The grey is tied to this one player object and lasts as long as it does; no separate call
    // takes it back.
    DefeatFilter::Instance()->SetLoserFilter(loser);
    // Checked without running a frame, so the look must be applied within the call.
    ASSERT_TRUE(Greyed());
    // Compared with the Defeat() grade and not with a number, so the look can be tuned without
    // touching this check.
    EXPECT_FLOAT_EQ(Grading()->Grade.Saturation, gfx::ColorGrade::Defeat().Saturation);
    // The losing player still exists during these two seconds, so time alone must not end the
    // look.
    w.Advance(2.f);
    EXPECT_TRUE(Greyed()) << "the look stays while the end panel shows";

    engine::Destroy(&loser.gameObject());
    // Two frames leave room first for the removal of the object and then for the filter to notice
    // it.
    w.Frame();
    w.Frame();
    EXPECT_FALSE(Greyed()) << "the next match is not drawn grey";

    // A new player object, since the first is gone. It shows that the filter can be used again
    // after it has switched itself off.
    PlayerController& again = w.Spawn<PlayerController>();
    DefeatFilter::Instance()->SetLoserFilter(again);
    EXPECT_TRUE(Greyed()) << "a later loss greys again";
}

TEST_F(MatchEndLook, WithoutACameraALossChangesNothing) {
    // With the camera gone there is nothing to grade. The real check is that SetLoserFilter and
    // the frame after it get through without one.
    engine::Destroy(&camera->gameObject());
    w.Frame();
    PlayerController& loser = w.Spawn<PlayerController>();
    DefeatFilter::Instance()->SetLoserFilter(loser);
    w.Frame();
    EXPECT_EQ(gfx::Camera::Main(), nullptr);
}

TEST_F(MatchEndLook, ThePerfectWinMarkShowsOnlyAfterAPerfectWar) {
    // The mark sits beside the panel and not inside it, so it can show while the panel is closed.
    engine::GameObject* mark = At("GuildInGamePanel/PerfectWin");
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->ActiveSelf());
    ASSERT_NE(GuildWarPanel::Instance(), nullptr);
    GuildWarPanel::Instance()->PerfectWin();
    EXPECT_TRUE(mark->ActiveSelf());
    EXPECT_EQ(TextAt("GuildInGamePanel/PerfectWin"), "Perfect win!");
}

// The guild-war panel: the score after a decided fight, and the end with its title, rewards and
// chest; a new fight's display starts without it.
TEST_F(MatchEndLook, TheGuildWarPanelShowsTheScoreThenTheEnd) {
    GuildWarPanel* panel = GuildWarPanel::Instance();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(At("GuildInGamePanel/Panel")->ActiveSelf());
    // The first number goes to WinnerCount and the second to LostCount, here a war that stands at
    // 0 to 1.
    panel->SetCounter(0, 1);
    // The first argument decides whether the counter shows and the second which title is used. The
    // later call with the two swapped hides the counter and says that the player won.
    panel->ActiveCounterPanel(true, false);
    w.Frames(3);
    EXPECT_TRUE(At("GuildInGamePanel/Panel")->ActiveSelf());
    EXPECT_EQ(TextAt("GuildInGamePanel/Panel/Title"), "You lose");
    EXPECT_TRUE(At("GuildInGamePanel/Panel/Counter")->ActiveSelf());
    EXPECT_EQ(TextAt("GuildInGamePanel/Panel/Counter/WinnerCount"), "0");
    EXPECT_EQ(TextAt("GuildInGamePanel/Panel/Counter/LostCount"), "1");
    EXPECT_FALSE(At("GuildInGamePanel/Panel/Rewards")->ActiveSelf());
    auto* animator = At("GuildInGamePanel/Panel")->GetComponent<engine::anim::Animator>();
    ASSERT_NE(animator, nullptr);
    // The animator flag is still set three frames after opening, so the panel stays in its open
    // state.
    EXPECT_TRUE(animator->GetBool(GuildInGamePanel::InTrigger));
    // Title and counter are read straight after this call, so the panel has to switch over without
    // being closed first.
    panel->ActiveCounterPanel(false, true);
    EXPECT_EQ(TextAt("GuildInGamePanel/Panel/Title"), "You win!");
    EXPECT_FALSE(At("GuildInGamePanel/Panel/Counter")->ActiveSelf());
    panel->HidePanel();
    EXPECT_FALSE(At("GuildInGamePanel/Panel")->ActiveSelf());

    // full stands for the full reward and decides only about the chest. The title follows the
    // result and the score: 3 to 0 gives the absolute victory with or without the chest.
    struct Case {
        const char* name;
        bool win;
        int winner, lost;
        bool full;
        const char* title;
    } const cases[] = {
        {"won two to one", true, 2, 1, false, "Victory"},
        {"won three to none", true, 3, 0, false, "Absolute victory"},
        {"won three to none, full reward", true, 3, 0, true, "Absolute victory"},
        {"lost", false, 1, 2, false, "You lose"},
    };
    // The panel is not hidden between rows, so each call must overwrite what the last one left.
    // The lost row, for example, has to hide the chest that the row before it showed.
    for (const Case& c : cases) {
        // 12 is the diamonds and 450 the coins. The score is passed as 16-bit numbers, hence the
        // casts.
        panel->ActiveEndPanel(c.win, 12, 450, c.full, static_cast<std::int16_t>(c.winner), static_cast<std::int16_t>(c.lost));
        w.Frames(3);
        EXPECT_EQ(TextAt("GuildInGamePanel/Panel/Title"), c.title) << c.name;
        EXPECT_TRUE(At("GuildInGamePanel/Panel/Counter")->ActiveSelf()) << c.name;
        EXPECT_EQ(TextAt("GuildInGamePanel/Panel/Counter/WinnerCount"), std::to_string(c.winner)) << c.name;
        EXPECT_EQ(TextAt("GuildInGamePanel/Panel/Counter/LostCount"), std::to_string(c.lost)) << c.name;
        // The rewards show for a lost war too, with the same amounts.
        EXPECT_TRUE(At("GuildInGamePanel/Panel/Rewards")->ActiveSelf()) << c.name;
        EXPECT_EQ(TextAt("GuildInGamePanel/Panel/Rewards/Diamonds/Amount"), "12") << c.name;
        EXPECT_EQ(TextAt("GuildInGamePanel/Panel/Rewards/Coins/Amount"), "450") << c.name;
        EXPECT_EQ(At("GuildInGamePanel/Panel/ChestReward")->ActiveSelf(), c.full) << c.name;
    }
}

TEST_F(MatchEndLook, TheSeamsReadAbsentOnceTheArenaIsGone) {
    engine::Destroy(At("DefeatGrade"));
    engine::Destroy(At("GuildInGamePanel"));
    w.Frame();
    // Instance() has to answer null once its object is destroyed, so that callers can test for a
    // missing arena instead of following a stale pointer.
    EXPECT_EQ(DefeatFilter::Instance(), nullptr);
    EXPECT_EQ(GuildWarPanel::Instance(), nullptr);
}

}  // namespace
