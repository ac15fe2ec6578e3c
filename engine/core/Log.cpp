/*
 * Sends log lines to the console and to the captures alive at the time, and turns console records
 * back into their texts. The four level functions all go through Write, which asks the gate first,
 * then counts errors, fills the captures and last prints. Gate, captures and console settings
 * share one process-wide state, which scopes and captures enter and leave through their
 * constructors and destructors. FormatRecord and TextOf must agree on the record layout, so a
 * change to one needs the other.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

struct LogState {
    // Not owned: each capture adds its own address when built and removes it when destroyed.
    std::vector<LogCapture*> captures;
    LogGate* gate = nullptr;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
    std::string processKind = "cindervault";
    std::uint64_t errors = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

// "2026-12-27T21:04:05.123Z": 24 characters.
constexpr std::size_t kStampLength = 24;
constexpr const char* kContinuation = "    ";

void AppendStamp(std::string& out, std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(when.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    int millis = static_cast<int>(ms % 1000);
    // Times before 1970 leave a negative remainder: -1 ms splits into 0 s and -1 ms, which becomes
    // -1 s and 999 ms, printed as 23:59:59.999.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    out += text;
}

}  // namespace

void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    if (LogGate* gate = s.gate) {
        // The gate is taken out while it decides, so a line it writes itself skips the gate
        // instead of calling it again without end.
        s.gate = nullptr;
        const bool pass = gate->Pass(level, text);
        s.gate = gate;
        // A refused line leaves before the error count and the captures, so neither sees it.
        if (!pass) return;
    }
    if (level == LogLevel::Error) ++s.errors;
    for (LogCapture* c : s.captures) c->entries_.push_back(LogEntry{level, std::string(text)});
    if (s.consoleEnabled && level >= s.consoleLevel) {
        std::FILE* out = level <= LogLevel::Info ? stdout : stderr;
        const std::string record = FormatRecord(level, s.processKind, text, std::chrono::system_clock::now());
        // The finished record goes out in one write and is flushed, so it shows at once even when
        // the output is a buffered pipe.
        std::fwrite(record.data(), 1, record.size(), out);
        std::fflush(out);
    }
}

std::uint64_t Log::ErrorsWritten() { return State().errors; }

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
LogLevel Log::ConsoleLevel() { return State().consoleLevel; }
void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }
void Log::SetProcessKind(std::string kind) { State().processKind = std::move(kind); }

std::string_view Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached only for a value outside the enum.
    return "info";
}

std::optional<LogLevel> Log::ParseLevel(std::string_view name) {
    // The match is exact, so "info" is found but "Info" gives nullopt.
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
        if (LevelName(l) == name) return l;
    return std::nullopt;
}

std::string Log::FormatRecord(LogLevel level, std::string_view processKind, std::string_view text,
                              std::chrono::system_clock::time_point when) {
    std::string out;
    // The extra 16 covers two spaces, a level name padded to 7, the ": " and the final line break,
    // 12 in all. Continuation indents may still make the string grow.
    out.reserve(kStampLength + processKind.size() + text.size() + 16);
    AppendStamp(out, when);
    out += ' ';
    const std::string_view name = LevelName(level);
    out += name;
    // Pads the level to 7 characters: "info" gets 3 spaces, "warning" none. The test keeps the
    // unsigned subtraction from wrapping.
    out.append(name.size() < 7 ? 7 - name.size() : 0, ' ');
    out += ' ';
    out += processKind;
    out += ": ";
    // A line break of the text (\n, \r\n or a lone \r) starts an indented continuation line.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // A \r\n pair counts as one break, so "a\r\nb" gives two lines, not three.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += '\n';
            out += kContinuation;
            continue;
        }
        out += c;
    }
    out += '\n';
    return out;
}

std::string_view Log::TextOf(std::string_view line) {
    if (line.starts_with(kContinuation)) return line.substr(std::char_traits<char>::length(kContinuation));
    auto digits = [&](std::size_t from, std::size_t count) {
        for (std::size_t i = from; i < from + count; ++i)
            if (line[i] < '0' || line[i] > '9') return false;
        return true;
    };
    // The length test must come first: it makes the fixed positions up to 24 readable, and digits
    // does no bounds check of its own.
    if (line.size() <= kStampLength || !digits(0, 4) || line[4] != '-' || line[10] != 'T' || line[23] != 'Z' ||
        line[kStampLength] != ' ')
        return line;
    // Searching from the end of the stamp finds the separator after the process kind, so "client:
    // a: b" gives "a: b". A process kind containing ": " would be cut too early.
    const std::size_t kindEnd = line.find(": ", kStampLength);
    if (kindEnd == std::string_view::npos) return line;
    return line.substr(kindEnd + 2);
}

// Scopes restore what they found, so nested ones must end in reverse order, as local variables do.
LogGateScope::LogGateScope(LogGate& gate) : previous_(State().gate) { State().gate = &gate; }
LogGateScope::~LogGateScope() { State().gate = previous_; }

// The state keeps this object's address, which is why a capture cannot be copied.
LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() {
    auto& caps = State().captures;
    caps.erase(std::remove(caps.begin(), caps.end(), this), caps.end());
}

bool LogCapture::Contains(std::string_view text) const {
    // An empty text is found in every entry, so it only tells whether something was captured.
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.Text.find(text) != std::string::npos; });
}

bool LogCapture::Has(std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.Text == text; });
}

bool LogCapture::Has(LogLevel level, std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.Level == level && e.Text == text; });
}

int LogCapture::Count(std::string_view exactText) const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.Text == exactText; }));
}

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.Text);
    return out;
}

}  // namespace engine
