// The servers as an operator runs them: they stop cleanly on SIGINT and SIGTERM (alone or under
// scripts/run) with their stores closed, refuse unusable settings with one line, and tell their
// version and how they are started.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "tests/engine/io/TempDir.h"
#include "tests/integration/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using processtest::GameProcess;

// Only the SIGINT test hands this to the save server; the run script is started without a pass
// phrase on its command line.
constexpr const char* kPhrase = "OPERATORTESTPHRASE0123456";

// Searches the data folder with all its subfolders and returns the bare names of files ending in
// "-wal". The tests take an empty result as the sign that the stores were closed, so call it only
// after the server has exited: a running server may still have such files.
std::vector<std::string> LeftWriteAheadFiles(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.path().string().ends_with("-wal")) out.push_back(e.path().filename().string());
    return out;
}

// Has to match the server's start-up line word for word, port included. MatchServer_test.cpp holds
// the same text, so a new wording must be changed in both.
std::string Listening(std::uint16_t port) {
    return "The match server listens on port " + std::to_string(port) + " with its ranking store open";
}

TEST(Operator, EachServerStopsOnSigintWithItsStoresClosed) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string ready;
    };
    // The ports are picked before the table because a case can need its port twice: the match
    // server's is both in its arguments and in the line it is awaited by.
    const std::uint16_t matchPort = processtest::FreeUdpPort(), savePort = processtest::FreeUdpPort();
    const Case cases[] = {
        {"match server", {"--server", "--match-server-port", std::to_string(matchPort)}, Listening(matchPort)},
        {"save server",
         {"--save-server", "--cipher-pass-phrase", kPhrase, "--save-server-port", std::to_string(savePort)},
         "=== Server Save data Build ==="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::test::TempDir folder;
        GameProcess p(folder.Path() + "/out.log");
        std::vector<std::string> args = c.args;
        // The data folder is added here and not in the table, since each case gets a fresh one
        // that is removed with it.
        args.insert(args.end(), {"--data-dir", folder.Path()});
        ASSERT_TRUE(p.Launch(CV_CINDERVAULT_EXE, args));
        // The signal must meet a server that has finished starting, or the check for closed stores
        // would say little. A failed ASSERT leaves the whole test, so the save server is then not
        // tried.
        ASSERT_TRUE(p.WaitForText(c.ready)) << p.Output();
        EXPECT_EQ(p.Stop(SIGINT, 5), 0) << p.Output();
        EXPECT_EQ(LeftWriteAheadFiles(folder.Path()), std::vector<std::string>{});
    }
}

TEST(Operator, SigtermToTheRunScriptStopsBothServers) {
    engine::test::TempDir folder;
    const std::uint16_t matchPort = processtest::FreeUdpPort(), savePort = processtest::FreeUdpPort();
    GameProcess run(folder.Path() + "/run.log");
    // The script gets the executable through CV_EXE, and both display variables are emptied so
    // that the servers start as on a machine without a display. CV_SOURCE_DIR has to be a string
    // literal, as it is joined to the path at compile time.
    ASSERT_TRUE(run.Launch("/bin/bash",
                           {CV_SOURCE_DIR "/scripts/run", "--data-dir", folder.Path(), "--match-server-port",
                            std::to_string(matchPort), "--save-server-port", std::to_string(savePort)},
                           {{"CV_EXE", CV_CINDERVAULT_EXE}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}));
    ASSERT_TRUE(run.WaitForText(Listening(matchPort))) << run.Output();
    ASSERT_TRUE(run.WaitForText("=== Server Save data Build ===")) << run.Output();
    EXPECT_EQ(run.Stop(SIGTERM, 5), 0) << run.Output();
    EXPECT_TRUE(run.HasText("The match server stopped")) << run.Output();
    EXPECT_EQ(LeftWriteAheadFiles(folder.Path()), std::vector<std::string>{});
    // Nothing of either server is left running on its port.
    GameProcess again(folder.Path() + "/again.log");
    // Starting again on the same port and data folder reaches the listening line only if the first
    // match server has let go of both.
    ASSERT_TRUE(again.Launch(CV_CINDERVAULT_EXE, {"--server", "--data-dir", folder.Path(), "--match-server-port",
                                                  std::to_string(matchPort)}));
    EXPECT_TRUE(again.WaitForText(Listening(matchPort))) << again.Output();
    EXPECT_EQ(again.Stop(SIGTERM, 5), 0);
}

TEST(Operator, AnUnusableSettingStopsTheStartWithOneLineNamingIt) {
    struct Case {
        const char* name;
        std::vector<std::string> flags;
        const char* file;  // settings.json, or null
        const char* line;
    };
    // The values come by flag or from settings.json, and the line quotes them alike: the JSON true
    // appears as "true". Ports are tried on both sides of the range 1 to 65535, with 0 and 70000.
    // The negative time-out is joined to its flag with "=", so the value's dash can't be read as
    // another flag.
    const Case cases[] = {
        {"port 0", {"--match-server-port", "0"}, nullptr,
         "Cannot start: the setting MatchServerPort has the value \"0\": it must be a port from 1 to 65535"},
        {"port 70000", {"--master-server-port", "70000"}, nullptr,
         "Cannot start: the setting MasterServerPort has the value \"70000\": it must be a port from 1 to 65535"},
        {"a port that is no number", {"--save-server-port", "abc"}, nullptr,
         "Cannot start: the setting SaveServerPort has the value \"abc\": it must be a port from 1 to 65535"},
        {"a negative time-out", {"--connect-timeout=-1"}, nullptr,
         "Cannot start: the setting ConnectTimeout has the value \"-1\": it must be a number of seconds above 0 "
         "(at most 86400)"},
        {"a port of the wrong type in the file", {}, R"({"LanPort": true, "SomethingNew": 1})",
         "Cannot start: the setting LanPort has the value \"true\": it must be a port from 1 to 65535"},
        {"a time-out that is no number in the file", {}, R"({"ConnectTimeout": "soon"})",
         "Cannot start: the setting ConnectTimeout has the value \"soon\": it must be a number of seconds above 0 "
         "(at most 86400)"},
        {"an unknown log level", {"--log-level", "loud"}, nullptr,
         "Cannot start: the setting LogLevel has the value \"loud\": it must be one of debug, info, warning, error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::test::TempDir folder;
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the server starts and reads it.
        if (c.file) std::ofstream(folder.Path() + "/settings.json") << c.file;
        GameProcess p(folder.Path() + "/out.log");
        std::vector<std::string> args = {"--server", "--data-dir", folder.Path()};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        // Exit code 2 marks a refused setting, as against 0 for a clean stop.
        EXPECT_EQ(p.RunToEnd(CV_CINDERVAULT_EXE, args), 2);
        EXPECT_TRUE(p.HasText(c.line)) << p.Output();
        // Just one case has the unknown key. Its LanPort stops the start, while SomethingNew
        // beside it must only be warned about.
        if (c.file && std::string(c.file).find("SomethingNew") != std::string::npos)
            EXPECT_NE(p.Output().find("warning"), std::string::npos) << "an unknown setting is only a warning";
    }
}

TEST(Operator, TellsItsVersionAndHowItStarts) {
    engine::test::TempDir folder;
    GameProcess version(folder.Path() + "/version.log");
    EXPECT_EQ(version.RunToEnd(CV_CINDERVAULT_EXE, {"--version"}), 0);
    // The whole output is compared, so a log line or prefix around the version would fail here.
    // The expected value comes from the test's own build, which must carry the same version as the
    // game.
    EXPECT_EQ(version.Output(), engine::Application::Version() + "\n");
    GameProcess help(folder.Path() + "/help.log");
    EXPECT_EQ(help.RunToEnd(CV_CINDERVAULT_EXE, {"--help"}), 0);
    const std::string text = help.Output();
    EXPECT_NE(text.find("without a display"), std::string::npos) << text;
    // The default port is written out here, so a new default for MasterServerPort needs a change
    // in this line too.
    EXPECT_NE(text.find("\"MasterServerPort\": 7777 in settings.json"), std::string::npos) << text;
    EXPECT_NE(text.find("--log-level"), std::string::npos) << text;
}

}  // namespace
