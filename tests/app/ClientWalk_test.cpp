// One walk through the whole client in its real window on a virtual display (software OpenGL,
// 1280x720), against the built game run as a region match server (bots on, a short first bot
// wait) and as an account save server, each on free loopback ports with its own data folder and
// stopped however the test ends. The walk ends at the account screen, which makes the player's
// account on the save server and saves it again. The walk's numbered pictures and its report
// (step, check, picture, frame times) stay in this test's artefact folder; the report is printed
// when a step fails. The test fails on a step, never on the frame times.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/TestWorld.h"
#include "engine/io/Paths.h"
#include "game/data/accounts/ManageUserDataOnBd.h"
#include "game/data/accounts/Md5.h"
#include "tests/app/ClientWalkSteps.h"
#include "tests/app/PanelPicture.h"
#include "tests/game/data/saveserver/SaveServerProcess.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPhrase = "WALKPHRASE0123456789XYZ";
// The whole walk's bound: every step has its own, shorter, time-out.
constexpr double kWalkSeconds = 420;

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ClientWalk, EveryStepFromTheBootToTheLastScreenShowsItsPanel) {
    if (std::system("command -v Xvfb > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb is missing (scripts/install-deps installs xvfb)";
    const fs::path out = fs::path(CV_ARTIFACT_DIR) / "ClientWalk";
    fs::remove_all(out);
    fs::create_directories(out);
    const fs::path home = fs::temp_directory_path() / ("cv_client_walk_" + std::to_string(::getpid()));
    for (const char* d : {"region", "save", "client"}) fs::create_directories(home / d);
    // The servers' logs join the walk's artefacts, however the test ends.
    struct Cleanup {
        fs::path dir, out;
        ~Cleanup() {
            std::error_code e;
            fs::copy_file(dir / "region" / "server-output.txt", out / "region-server.log", fs::copy_options::overwrite_existing, e);
            fs::copy_file(dir / "save" / "server-output.txt", out / "save-server.log", fs::copy_options::overwrite_existing, e);
            fs::remove_all(dir, e);
        }
    } cleanup{home, out};

    const std::uint16_t regionPort = processtest::FreeUdpPort(), savePort = processtest::FreeUdpPort();
    ASSERT_NE(regionPort, 0);
    ASSERT_NE(savePort, 0);
    // The player's account in the region server's ranking store, with honor to lose.
    {
        engine::Paths::SetPersistentDataPath((home / "region").string());
        engine::test::World world;
        auto& ranking = world.Spawn<ManageUserDataOnBd>();
        auto opened = ranking.Open((home / "region").string());
        ASSERT_TRUE(opened.Ok()) << opened.Err().ToString();
        auto planted = ranking.AddNewUserFromOldDb(engine::String(walk::kPlayerName), walk::kPlayerOldId, walk::kPlayerHonor);
        ASSERT_TRUE(planted.Ok()) << planted.Err().ToString();
    }
    engine::Paths::SetPersistentDataPath("");
    savetest::SaveServerProcess region(CV_CINDERVAULT_EXE, (home / "region").string(), "--server");
    ASSERT_TRUE(region.Launch({"--match-server-port", std::to_string(regionPort), "--bot-first-wait-seconds", "1"}));
    ASSERT_TRUE(region.WaitUntilListening(30, "The match server listens on port " + std::to_string(regionPort)))
        << region.Output();
    savetest::SaveServerProcess save(CV_CINDERVAULT_EXE, (home / "save").string());
    ASSERT_TRUE(save.Launch({"--cipher-pass-phrase", kPhrase, "--save-server-port", std::to_string(savePort)}));
    ASSERT_TRUE(save.WaitUntilListening(30)) << save.Output();

    const std::string client = (home / "client").string();
    processtest::GameProcess walk((out / "client.log").string());
    ASSERT_TRUE(walk.Launch("/bin/sh",
                            {CV_SOURCE_DIR "/tests/engine/gfx/run-under-xvfb.sh", CV_CLIENT_WALK, out.string(),
                             "MasterServerAddressEu=127.0.0.1", "MasterServerPort=" + std::to_string(regionPort),
                             "SaveServerAddress=127.0.0.1", "SaveServerPort=" + std::to_string(savePort),
                             "CipherPassPhrase=" + std::string(kPhrase)},
                            {{"HOME", client}, {"CINDERVAULT_DATA_DIR", client + "/data"},
                             {"CINDERVAULT_CACHE_DIR", client + "/cache"}, {"ASAN_OPTIONS", "detect_leaks=0"}}));
    const int code = walk.Wait(kWalkSeconds);
    const std::string report = Read(out / "report.txt");
    std::printf("%s", report.c_str());
    ASSERT_EQ(code, 0) << "the walk failed; its report:\n"
                       << report << "\nthe client's last words:\n"
                       << walk.Output().substr(walk.Output().size() > 4000 ? walk.Output().size() - 4000 : 0)
                       << "\nthe servers' logs: " << (out / "region-server.log") << ", " << (out / "save-server.log");

    // Every step's picture shows its panel drawn.
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string step, check, png;
        std::getline(fields, step, '\t');
        std::getline(fields, check, '\t');
        std::getline(fields, png, '\t');
        if (check.rfind("panel ", 0) != 0) continue;
        const fs::path rect = out / (png.substr(0, png.size() - 4) + ".rect");
        EXPECT_EQ(screentest::PanelDrawn(out / png, rect), "") << step;
    }
    EXPECT_EQ(region.Stop(), 0) << region.Output();
    EXPECT_EQ(save.Stop(), 0) << save.Output();
    // The account's password, typed at the account screen, is written by neither side.
    Md5::SetKey(kPhrase);
    for (const std::string& secret : {std::string(walk::kPlayerPassword), Md5::EncryptData(walk::kPlayerPassword)}) {
        EXPECT_EQ(save.Output().find(secret), std::string::npos) << "the save server's log holds " << secret;
        EXPECT_EQ(walk.Output().find(secret), std::string::npos) << "the client's log holds " << secret;
    }
    Md5::ClearKey();
}

}  // namespace
