#pragma once
// The game's log: info, warning and error lines whose texts are kept exactly as given.
// Tests capture the lines with LogCapture instead of reading the console.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel Level = LogLevel::Info;
    std::string Text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Lines below this level are not printed (they still reach captures).
    static void SetConsoleLevel(LogLevel level);
    // Silences the console entirely (captures still see every line).
    static void SetConsoleEnabled(bool enabled);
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
