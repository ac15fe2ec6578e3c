/*
 * Counts lines per kind, in windows that start with a line of that kind rather than on a shared
 * clock. Report writes only what Admit lets through, and both Admit and Flush close a finished
 * window through Summarise, which resets the counts. No timer runs here, so held lines stay
 * unreported until one of these is called.
 */
#include "engine/net/LogLimiter.h"

#include <cmath>

namespace engine::net {

LogLimiter::LogLimiter(std::string subject, int burst, double window)
    : subject_(std::move(subject)), burst_(burst < 0 ? 0 : burst), window_(window > 0 ? window : 1.0) {}

void LogLimiter::Report(LogLevel level, std::string_view kind, std::string_view text, double now) {
    if (Admit(level, kind, now)) Log::Write(level, text);
}

bool LogLimiter::Admit(LogLevel level, std::string_view kind, double now) {
    Kind* k = nullptr;
    for (Kind& each : kinds_)
        if (each.Name == kind) k = &each;
    if (!k) {
        kinds_.push_back(Kind{std::string(kind), level, now, 0, 0});
        k = &kinds_.back();
    }
    // Closing the old window first makes this line the new one's first. With burst 1 and window
    // 1.0, lines at 0.0, 0.2 and 1.5 are logged, held, then logged after a summary of "1 more".
    if (now - k->Start >= window_) Summarise(*k, now);
    k->Level = level;
    if (k->Logged < burst_) {
        ++k->Logged;
        return true;
    }
    ++k->Held;
    return false;
}

void LogLimiter::Flush(double now, bool all) {
    for (Kind& k : kinds_)
        if (k.Held > 0 && (all || now - k.Start >= window_)) Summarise(k, now);
}

bool LogLimiter::Holding() const {
    for (const Kind& k : kinds_)
        if (k.Held > 0) return true;
    return false;
}

bool LogLimiter::Knows(std::string_view kind) const {
    for (const Kind& k : kinds_)
        if (k.Name == kind) return true;
    return false;
}

void LogLimiter::Summarise(Kind& k, double now) {
    if (k.Held > 0) {
        const long seconds = std::lround(std::fmax(now - k.Start, 0.0));
        Log::Write(k.Level, subject_ + ": " + std::to_string(k.Held) + " more " + k.Name + " in the last " +
                                std::to_string(seconds < 1 ? 1 : seconds) + " s");
    }
    k.Start = now;
    k.Logged = 0;
    k.Held = 0;
}

}  // namespace engine::net
