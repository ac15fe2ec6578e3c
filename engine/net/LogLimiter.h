#pragma once
// Lines that an outside party can make repeat without end (the refused messages of one peer, a
// flood of bad datagrams): of each kind, the first `burst` of a window are logged as they come,
// the rest are only counted, and their number is logged in one summary line once the window is
// over (at the next line of that kind, or at Flush).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace engine::net {

class LogLimiter {
public:
    // `subject` begins each summary line: "Connection 3 (1.2.3.4:5)".
    LogLimiter(std::string subject, int burst, double window);

    // Logs `text` unless `kind` ("commands for objects that do not exist") had its burst in
    // this window. `now` is real time in seconds.
    void Report(LogLevel level, std::string_view kind, std::string_view text, double now);
    // The same count without writing: true when a line of `kind` may be logged now.
    bool Admit(LogLevel level, std::string_view kind, double now);
    // Logs the summary of every kind whose window is over; of every kind when `all`.
    void Flush(double now, bool all = false);
    // Some lines are counted and not yet summed up.
    bool Holding() const;
    bool Knows(std::string_view kind) const;
    std::size_t Kinds() const { return kinds_.size(); }

private:
    struct Kind {
        std::string Name;
        LogLevel Level = LogLevel::Warning;
        double Start = 0;
        int Logged = 0;
        std::uint64_t Held = 0;
    };
    void Summarise(Kind& k, double now);

    std::string subject_;
    int burst_;
    double window_;
    // A peer makes few kinds of line: a short list beats a map.
    std::vector<Kind> kinds_;
};

}  // namespace engine::net
