#pragma once
// The game's log: debug, info, warning and error lines whose texts are kept exactly as given.
// On the console every record is one line: "2026-12-27T21:04:05.123Z info    match-server  text"
// (UTC time to the millisecond, level, process kind, then the text); a text of several lines
// goes on indented continuation lines, so no line of it looks like a record of its own. Debug and
// info go to standard output, warnings and errors to standard error.
// Tests capture the texts with LogCapture instead of reading the console.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = -1, Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel Level = LogLevel::Info;
    std::string Text;
};

class Log {
public:
    static void Debug(std::string_view text);
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // Error lines written since the process started (a gate's held-back lines not among them).
    static std::uint64_t ErrorsWritten();

    // Lines below this level are not printed (they still reach captures). Info by default.
    static void SetConsoleLevel(LogLevel level);
    static LogLevel ConsoleLevel();
    // Silences the console entirely (captures still see every line).
    static void SetConsoleEnabled(bool enabled);
    // The process kind every console line names ("client", "match-server", "save-server").
    static void SetProcessKind(std::string kind);

    // "debug", "info", "warning" or "error".
    static std::string_view LevelName(LogLevel level);
    static std::optional<LogLevel> ParseLevel(std::string_view name);
    // The console form of one record (with its final line break).
    static std::string FormatRecord(LogLevel level, std::string_view processKind, std::string_view text,
                                    std::chrono::system_clock::time_point when);
    // The text of a console line without its prefix; the line itself when it has none
    // (a continuation line gives its text without the indentation).
    static std::string_view TextOf(std::string_view line);
};

// While installed, decides whether a line is written at all (to the console and captures): the
// lines an outside party makes repeat can be held back and summed up. Lines the gate writes
// itself pass straight through.
class LogGate {
public:
    virtual ~LogGate() = default;
    virtual bool Pass(LogLevel level, std::string_view text) = 0;
};

// Installs a gate for its lifetime; the innermost one decides.
class LogGateScope {
public:
    explicit LogGateScope(LogGate& gate);
    ~LogGateScope();
    LogGateScope(const LogGateScope&) = delete;
    LogGateScope& operator=(const LogGateScope&) = delete;

private:
    LogGate* previous_;
};

// Records every line logged while it exists. Captures nest: each sees every line.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    // True when some line contains the text.
    bool Contains(std::string_view text) const;
    // True when some line equals the text exactly.
    bool Has(std::string_view text) const;
    bool Has(LogLevel level, std::string_view text) const;
    int Count(std::string_view exactText) const;
    std::vector<std::string> Texts() const;
    void Clear() { entries_.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> entries_;
};

}  // namespace engine
