// The built game's bounded soak: a headless match server with no client at all keeps a few
// ranked matches of two bots going for half a minute (matches of 15 s, so each is replaced at
// least once), then lets them end and stops by itself, passing only when nothing went wrong and
// nothing is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/io/TempDir.h"
#include "tests/integration/GameProcess.h"

namespace {

struct SoakRun {
    int exitCode = -1;
    std::string output;
};

SoakRun Soak(const std::vector<std::string>& extra, double seconds) {
    engine::test::TempDir folder;
    processtest::GameProcess p(folder.Path() + "/server.log");
    std::vector<std::string> args = {"--server", "--data-dir", folder.Path(), "--match-server-port",
                                     std::to_string(processtest::FreeUdpPort())};
    args.insert(args.end(), extra.begin(), extra.end());
    SoakRun run;
    run.exitCode = p.RunToEnd(CV_CINDERVAULT_EXE, args, seconds);
    run.output = p.Output();
    return run;
}

// The number after `label` in the last line holding it.
long long CountAfter(const std::string& text, const std::string& label) {
    const auto at = text.rfind(label);
    return at == std::string::npos ? -1 : std::stoll(text.substr(at + label.size()));
}

}  // namespace

TEST(BotMatchSoak, ThreeBotMatchesKeptHalfAMinuteAllEndAndNothingIsLeft) {
    const SoakRun run = Soak({"--bot-matches", "3", "--soak-minutes", "0.5", "--time-to-end", "15"}, 120);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Soak: no more bot matches are opened; 3 still going"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Soak passed"), std::string::npos) << run.output;
    const long long begun = CountAfter(run.output, "Soak end: bot matches begun ");
    EXPECT_GE(begun, 6) << "every match was replaced at least once\n" << run.output;
    EXPECT_EQ(CountAfter(run.output, "Soak end: bot matches begun " + std::to_string(begun) + ", ended "), begun);
    EXPECT_EQ(run.output.find("failed"), std::string::npos) << run.output;
}

TEST(BotMatchSoak, ASoakWithoutBotMatchesOrWithBadMinutesDoesNotStart) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"--soak-minutes", "1"}, 2},
        {{"--bot-matches", "2", "--soak-minutes", "-1"}, 2},
        {{"--bot-matches", "2", "--soak-minutes", "soon"}, 2},
    };
    for (const Case& c : cases) {
        const SoakRun run = Soak(c.args, 20);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.back() << "\n" << run.output;
        EXPECT_EQ(run.output.find("The match server listens"), std::string::npos) << run.output;
    }
}
