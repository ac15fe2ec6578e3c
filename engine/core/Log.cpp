#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::vector<LogCapture*> captures;
    LogGate* gate = nullptr;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    if (LogGate* gate = s.gate) {
        s.gate = nullptr;
        const bool pass = gate->Pass(level, text);
        s.gate = gate;
        if (!pass) return;
    }
    for (LogCapture* c : s.captures) c->entries_.push_back(LogEntry{level, std::string(text)});
    if (s.consoleEnabled && level >= s.consoleLevel) {
        std::FILE* out = level == LogLevel::Info ? stdout : stderr;
        std::fprintf(out, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
        std::fflush(out);
    }
}

void Log::SetConsoleLevel(LogLevel level) { State().consoleLevel = level; }
void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }

LogGateScope::LogGateScope(LogGate& gate) : previous_(State().gate) { State().gate = &gate; }
LogGateScope::~LogGateScope() { State().gate = previous_; }

LogCapture::LogCapture() { State().captures.push_back(this); }

LogCapture::~LogCapture() {
    auto& caps = State().captures;
    caps.erase(std::remove(caps.begin(), caps.end(), this), caps.end());
}

bool LogCapture::Contains(std::string_view text) const {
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
