#pragma once
// The match server's bounded soak: the bot match keeper keeps its matches going for a number of
// minutes with a summary line each minute; then it opens no more and the soak waits for the
// matches still going to end. It passes only when no error was logged, every match begun ended,
// nothing of the matches is left (networked objects, referees, collision worlds, crowds) and no
// contact, query or avoidance ever joined two matches.

#include <cstdint>
#include <string>

#include "engine/core/Object.h"

class BotMatchKeeper;

class BotMatchSoak {
public:
    enum class State { Running, Passed, Failed };

    // `drainSeconds`: how long the matches still going may take to end once opening stops.
    BotMatchSoak(double minutes, double drainSeconds);

    // Called once a frame after the server is ready, with the seconds since the soak began.
    State Tick(double seconds);
    // What made the soak fail.
    const std::string& Failure() const { return failure_; }
    std::string SummaryLine(int minute) const;

private:
    BotMatchKeeper* Keeper() const;
    bool NothingLeft() const;
    State Finish();

    double minutes_;
    double drainSeconds_;
    int minutesTold_ = 0;
    double stoppedAt_ = -1.;
    std::uint64_t errorsAtStart_ = 0;
    std::size_t objectsAtStart_ = 0;
    bool started_ = false;
    std::string failure_;
};
