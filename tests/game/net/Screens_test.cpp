/*
 * Tests how code finds a screen or service through its interface: a component is put in the
 * interface's slot with Install, read back with Instance and taken out by Uninstall or by its
 * destruction. Counting fakes stand in for real screens, and each test has its own World. Destroy
 * is followed by a Frame before the result is checked.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/TestWorld.h"
#include "game/net/screens/LobbyBoards.h"
#include "game/net/screens/MatchDisplay.h"

namespace {

struct FakeRanking : engine::Component, RankingScreen {
    int refills = 0;
    void ReFillRankingBoard() override { ++refills; }
};

struct FakeMusic : engine::Component, MusicPlayer {
    int stops = 0;
    void SoundStop() override { ++stops; }
    void StartMusicManually() override {}
};

TEST(Screens, AScreenIsAbsentUntilItInstallsItselfAndAgainOnceItIsDestroyed) {
    engine::test::World world;
    EXPECT_EQ(RankingScreen::Instance(), nullptr);
    auto& board = world.Spawn<FakeRanking>();
    RankingScreen::Install(board);
    ASSERT_EQ(RankingScreen::Instance(), &board);
    RankingScreen::Instance()->ReFillRankingBoard();
    EXPECT_EQ(board.refills, 1);
    EXPECT_EQ(MusicPlayer::Instance(), nullptr);  // each service has its own slot

    // Uninstall is not called here: destroying the owning game object must be enough to empty the
    // slot.
    engine::Destroy(&board.gameObject());
    world.Frame();
    EXPECT_EQ(RankingScreen::Instance(), nullptr);
}

TEST(Screens, UninstallingAnotherInstanceKeepsTheCurrentOne) {
    engine::test::World world;
    auto& first = world.Spawn<FakeMusic>();
    auto& second = world.Spawn<FakeMusic>();
    MusicPlayer::Install(first);
    // The slot holds first, so an Uninstall that cleared it without comparing instances would fail
    // the next check.
    MusicPlayer::Uninstall(second);
    EXPECT_EQ(MusicPlayer::Instance(), &first);
    MusicPlayer::Uninstall(first);
    EXPECT_EQ(MusicPlayer::Instance(), nullptr);
}

TEST(Screens, AReferenceByServiceReadsNullOnceItsComponentIsDestroyed) {
    struct FakeDisplay : engine::Component, MatchDisplay {
        void InstantiateGameUi() override {}
        void InstantiateGameUiGuildWar() override {}
        void InstantiateGameUiObserver() override {}
        MatchMenu* InGameMenuUi() override { return nullptr; }
    };
    engine::test::World world;
    auto& display = world.Spawn<FakeDisplay>();
    // Built from the component but typed by its interface; it must not keep a dangling pointer
    // after the destruction below.
    ComponentRef<MatchDisplay> ref(display);
    EXPECT_EQ(ref.get(), &display);
    engine::Destroy(&display.gameObject());
    world.Frame();
    EXPECT_FALSE(ref);
}

}  // namespace
