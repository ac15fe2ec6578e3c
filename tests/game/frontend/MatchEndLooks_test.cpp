// What the arena shows at a match's end besides the panels: a lost match greys the arena camera
// until the player object that lost is gone; a perfect guild-war win shows its mark.
#include "tests/game/frontend/FrontendKit.h"

#include "engine/gfx/Camera.h"
#include "engine/gfx/ColorGrading.h"
#include "game/frontend/MatchEndLooks.h"
#include "game/net/PlayerController.h"

namespace {

namespace gfx = engine::gfx;

class MatchEndLook : public frontendtest::Client {
protected:
    MatchEndLook() {
        engine::GameObject& eye = w.Create("Camera");
        eye.SetTag("MainCamera");
        camera = &eye.AddComponent<gfx::Camera>();
        MatchEndLooks::AddToArena();
        w.Frame();
    }
    const gfx::ColorGrading* Grading() const { return camera->gameObject().GetComponent<gfx::ColorGrading>(); }
    bool Greyed() const { return Grading() && Grading()->Enabled(); }
    gfx::Camera* camera = nullptr;
};

TEST_F(MatchEndLook, ALostMatchGreysTheArenaUntilThePlayerObjectIsGone) {
    EXPECT_FALSE(Greyed()) << "a match under way, or won, is drawn as it is";
    ASSERT_NE(DefeatFilter::Instance(), nullptr);
    PlayerController& loser = w.Spawn<PlayerController>();
    DefeatFilter::Instance()->SetLoserFilter(loser);
    ASSERT_TRUE(Greyed());
    EXPECT_FLOAT_EQ(Grading()->Grade.Saturation, gfx::ColorGrade::Defeat().Saturation);
    w.Advance(2.f);
    EXPECT_TRUE(Greyed()) << "the look stays while the end panel shows";

    engine::Destroy(&loser.gameObject());
    w.Frame();
    w.Frame();
    EXPECT_FALSE(Greyed()) << "the next match is not drawn grey";

    PlayerController& again = w.Spawn<PlayerController>();
    DefeatFilter::Instance()->SetLoserFilter(again);
    EXPECT_TRUE(Greyed()) << "a later loss greys again";
}

TEST_F(MatchEndLook, WithoutACameraALossChangesNothing) {
    engine::Destroy(&camera->gameObject());
    w.Frame();
    PlayerController& loser = w.Spawn<PlayerController>();
    DefeatFilter::Instance()->SetLoserFilter(loser);
    w.Frame();
    EXPECT_EQ(gfx::Camera::Main(), nullptr);
}

TEST_F(MatchEndLook, ThePerfectWinMarkShowsOnlyAfterAPerfectWar) {
    engine::GameObject* mark = At("GuildInGamePanel/PerfectWin");
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->ActiveSelf());
    ASSERT_NE(GuildWarPanel::Instance(), nullptr);
    GuildWarPanel::Instance()->PerfectWin();
    EXPECT_TRUE(mark->ActiveSelf());
    EXPECT_EQ(TextAt("GuildInGamePanel/PerfectWin"), "Perfect win!");
}

TEST_F(MatchEndLook, TheSeamsReadAbsentOnceTheArenaIsGone) {
    engine::Destroy(At("DefeatGrade"));
    engine::Destroy(At("GuildInGamePanel"));
    w.Frame();
    EXPECT_EQ(DefeatFilter::Instance(), nullptr);
    EXPECT_EQ(GuildWarPanel::Instance(), nullptr);
}

}  // namespace
