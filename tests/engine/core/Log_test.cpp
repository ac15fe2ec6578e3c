// The console form of the log: one record a line with the UTC time to the millisecond, the
// level and the process kind before the text, which stays letter for letter.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/Log.h"

namespace {

using engine::Log;
using engine::LogLevel;

// 2026-12-27 21:04:05.123 UTC.
std::chrono::system_clock::time_point Moment() {
    // The count runs from the Unix epoch in milliseconds, so its last three digits, 123, are the
    // fraction the records must show.
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(1798405445123LL));
}

TEST(LogFormat, OneLinePerLevelAndProcessKindWithTheTextKeptAfterThePrefix) {
    struct Case {
        LogLevel level;
        const char* kind;
        const char* text;
        const char* line;
    };
    // The level is padded to seven characters, the length of "warning", plus one blank, so "info"
    // is followed by four blanks and the process kinds line up. The kind is not padded. Two texts
    // hold a colon and a blank of their own, and one begins with blanks, to show where the prefix
    // must end.
    const Case cases[] = {
        {LogLevel::Debug, "client", "Data loaded", "2026-12-27T21:04:05.123Z debug   client: Data loaded\n"},
        {LogLevel::Info, "match-server", "=== Server Build ===",
         "2026-12-27T21:04:05.123Z info    match-server: === Server Build ===\n"},
        {LogLevel::Warning, "save-server", "Command CmdLoadData called on client.",
         "2026-12-27T21:04:05.123Z warning save-server: Command CmdLoadData called on client.\n"},
        {LogLevel::Error, "client", "Problem on langIndex: {0} key id: {1}",
         "2026-12-27T21:04:05.123Z error   client: Problem on langIndex: {0} key id: {1}\n"},
        {LogLevel::Info, "match-server", "  a text that begins with blanks: kept",
         "2026-12-27T21:04:05.123Z info    match-server:   a text that begins with blanks: kept\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string line = Log::FormatRecord(c.level, c.kind, c.text, Moment());
        EXPECT_EQ(line, c.line);
        // TextOf takes a line without its newline. It must cut at the first colon after the kind
        // and drop just one blank, or "Problem on langIndex: {0}" would lose its beginning and the
        // text with leading blanks would lose those.
        EXPECT_EQ(Log::TextOf(std::string_view(line).substr(0, line.size() - 1)), c.text);
    }
}

TEST(LogFormat, AMultiLineTextGoesOnIndentedLinesThatReadAsNoRecordOfTheirOwn) {
    // The text breaks its lines in three ways, "\n", "\r\n" and a lone "\r". Each counts as one
    // break, so the pair must not leave an empty line between "first" and "second".
    const std::string record =
        Log::FormatRecord(LogLevel::Error, "match-server", "handler failed:\nfirst\r\nsecond\rthird", Moment());
    EXPECT_EQ(record,
              "2026-12-27T21:04:05.123Z error   match-server: handler failed:\n"
              "    first\n"
              "    second\n"
              "    third\n");
    EXPECT_EQ(Log::TextOf("    first"), "first");
    // A forged record inside a text is indented too, so it cannot pass for one.
    const std::string forged = Log::FormatRecord(
        LogLevel::Info, "client", "name\n2026-12-27T21:04:05.123Z error   client: fake", Moment());
    // The record's own time stands at the start of the string with no newline before it, so a
    // match could come only from the text.
    EXPECT_EQ(forged.find("\n2026"), std::string::npos);
}

TEST(LogFormat, LevelsHaveOneNameEachAndAnythingElseIsNoLevel) {
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
        EXPECT_EQ(Log::ParseLevel(Log::LevelName(l)), l);
    EXPECT_FALSE(Log::ParseLevel("verbose").has_value());
    // Names match by case: "info" is a level, "INFO" gives an empty optional.
    EXPECT_FALSE(Log::ParseLevel("INFO").has_value());
}

TEST(LogFormat, DebugLinesReachCapturesButNotTheConsoleBelowItsLevel) {
    // The capture has to exist before the line is logged.
    engine::LogCapture capture;
    Log::SetConsoleEnabled(false);
    Log::Debug("Data loaded");
    // The switch is shared by the whole process, so it is set back for the tests that follow.
    Log::SetConsoleEnabled(true);
    EXPECT_TRUE(capture.Has(LogLevel::Debug, "Data loaded"));
    EXPECT_EQ(Log::ConsoleLevel(), LogLevel::Info);
}

}  // namespace
