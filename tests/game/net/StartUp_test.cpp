// How each kind of process starts: the lines it logs, whether it listens, what it does to the
// connection menu; and the older start component that connects at once.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/TestWorld.h"
#include "game/net/connect/AutoHostClient.h"
#include "game/net/connect/DestroyNetworkManager.h"
#include "tests/game/net/ConnectKit.h"

namespace {

using connecttest::Menu;
using connecttest::MemoryManager;
using connecttest::ProcessKind;

// The start-up lines of a run, in order.
std::vector<std::string> StartUpLines(const engine::LogCapture& log) {
    // Keeps the log's order, so a caller can compare the whole sequence, repeats included, and not
    // only whether a line is there.
    std::vector<std::string> out;
    // A search with rfind from position 0 can match only at the very beginning, so a message with
    // === further in is left out.
    for (const auto& text : log.Texts())
        if (text.rfind("===", 0) == 0) out.push_back(text);
    return out;
}

const std::string kServer = "=== Server Build ===";
const std::string kClient = "=== Client Build ===";
std::string VersionLine() { return "=== Server version: " + engine::Application::Version() + " ==="; }

struct StartMode {
    const char* name;
    bool batchMode;
    bool nullDevice;
    bool skipStartUp;
    std::vector<std::string> lines;
    bool listens;
    bool showsMenu;  // the menu made usable and the connecting notice hidden
};

// The rows add up from the flags: batch mode gives the server and version lines, its absence the
// client line, and a null device adds the server and version lines once more and makes the process
// listen. HeadlessBatch therefore has four lines and HeadlessNotBatch three, while SkipStartUp has
// none although both flags are set.
std::vector<StartMode> StartModes() {
    const std::string v = VersionLine();
    return {
        {"HeadlessBatch", true, true, false, {kServer, v, kServer, v}, true, false},
        {"HeadlessNotBatch", false, true, false, {kClient, kServer, v}, true, true},
        {"SkipStartUp", true, true, true, {}, false, false},
        {"BatchWithGraphics", true, false, false, {kServer, v}, false, false},
        {"Client", false, false, false, {kClient}, false, true},
    };
}

class StartUp : public ::testing::TestWithParam<StartMode> {};

TEST_P(StartUp, LogsItsLinesAndStartsTheServerOnlyWithoutAGraphicsDevice) {
    const StartMode& mode = GetParam();
    // Set before the world and its components exist, so that whatever they ask about the process
    // at start-up already gets the mode of this row.
    ProcessKind kind(mode.batchMode, mode.nullDevice);
    engine::test::World w;
    auto& manager = MemoryManager(w, 0);
    manager.OnlineScene = "";
    Menu m(w);
    m.menu->SkipStartUp = mode.skipStartUp;
    // The scene's own state of the menu, which a server leaves alone.
    m.group->Interactable = false;
    // A value between hidden and fully shown, so a menu that was touched can be told from one that
    // was not.
    m.group->SetAlpha(0.25f);
    m.alert->SetActive(true);

    w.Frames(2);
    EXPECT_EQ(StartUpLines(w.Log()), mode.lines);
    EXPECT_EQ(manager.IsServerActive(), mode.listens);
    EXPECT_FALSE(manager.IsClientActive());
    EXPECT_EQ(m.Shown(), mode.showsMenu);
    // The notice starts active, so it must still be active wherever the menu was left alone.
    EXPECT_EQ(m.alert->ActiveSelf(), !mode.showsMenu);
}

INSTANTIATE_TEST_SUITE_P(Modes, StartUp, ::testing::ValuesIn(StartModes()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartUpServer, ListensOnTheManagersOwnPortWithItsOnlineScene) {
    ProcessKind kind(true, true);
    engine::test::World w;
    auto& manager = MemoryManager(w, 7391);
    manager.OnlineScene = "";
    Menu m(w);
    // Differs from the manager's 7391 on purpose: if start-up took the port from the menu, the
    // last check would see 7001.
    m.menu->MasterServerPort = 7001;
    w.Frames(2);
    ASSERT_TRUE(manager.IsServerActive());
    EXPECT_EQ(manager.ServerPort(), 7391);
}

TEST(AutoHostClient, InBatchModeOnlyTellsItIsAServerElseConnectsAtOnce) {
    for (bool batch : {true, false}) {
        SCOPED_TRACE(batch ? "batch" : "client");
        ProcessKind kind(batch, batch);
        engine::test::World w;
        auto& manager = MemoryManager(w, 7392);
        // Neither branch may replace this address; only JoinLocal, tested below, does that.
        manager.NetworkAddress = "10.1.2.3";
        w.Spawn<AutoHostClient>();
        w.Frames(1);
        // The whole list is compared, so this component must log one line and no version line.
        EXPECT_EQ(StartUpLines(w.Log()), std::vector<std::string>{batch ? kServer : kClient});
        EXPECT_EQ(manager.IsClientActive(), !batch);
        EXPECT_EQ(manager.NetworkAddress, "10.1.2.3");
    }
}

TEST(AutoHostClient, JoinsTheLocalAddress) {
    ProcessKind kind(true, true);
    engine::test::World w;
    auto& manager = MemoryManager(w, 7393);
    manager.NetworkAddress = "10.1.2.3";
    auto& auto_ = w.Spawn<AutoHostClient>();
    // Called directly, without running a frame first, so the connection comes from this call and
    // not from the component's own start.
    auto_.JoinLocal();
    EXPECT_EQ(manager.NetworkAddress, "localhost");
    EXPECT_TRUE(manager.IsClientActive());
}

TEST(DestroyNetworkManager, RemovesTheTaggedManagerWhenThereIsOne) {
    engine::test::World w;
    auto& manager = MemoryManager(w, 7394);
    // Tells whether the manager still exists: it turns false once the object is destroyed, where
    // the plain reference would dangle.
    engine::Ptr<GameNetworkManager> ref(&manager);
    w.Spawn<DestroyNetworkManager>();
    w.Frames(2);
    EXPECT_FALSE(ref);
    // The manager is gone by now, so this second component finds nothing to remove and must get
    // through its frames quietly.
    w.Spawn<DestroyNetworkManager>();
    EXPECT_NO_FATAL_FAILURE(w.Frames(2));
}

}  // namespace
