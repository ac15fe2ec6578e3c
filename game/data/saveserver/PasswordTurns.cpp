/*
 * Takes password requests from the connections in rotation and refuses those of a locked source.
 * Add files a request in its connection's queue, and order_ holds each connection with a filled
 * queue exactly once. RunTurns takes the oldest request of the front connection, runs, refuses or
 * drops it, and sends the connection to the back while it has more. Failed outcomes feed the time
 * lists that Locked reads for later requests.
 */
#include "game/data/saveserver/PasswordTurns.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

std::string OnConnection(const PasswordTurns::Request& r) { return " on connection " + std::to_string(r.Connection); }

}  // namespace

std::string PasswordLimits::Problem() const {
    // The negated comparison also rejects NaN, which a plain "< 0" would let through.
    if (!(CheckMsPerFrame >= 0)) return "the password check time a frame must be 0 ms or more";
    if (FailuresPerAccount < 1 || FailuresPerConnection < 1)
        return "the failed password attempts allowed must be at least 1";
    if (!(FailureWindowSeconds > 0)) return "the failed password attempt window must be longer than 0 s";
    if (WaitingPerConnection < 1) return "the requests a connection may have waiting must be at least 1";
    return {};
}

void PasswordTurns::Add(Request request) {
    std::deque<Request>& queue = queues_[request.Connection];
    // Only the step from empty to filled enters the connection here; while requests remain,
    // RunTurns puts it back itself.
    if (queue.empty()) order_.push_back(request.Connection);
    // An empty Run is the mark by which RunTurns knows to refuse. With a limit of 64, a request
    // that finds 64 waiting gets it.
    if (static_cast<int>(queue.size()) >= Limits.WaitingPerConnection) request.Run = nullptr;  // its payload goes
    queue.push_back(std::move(request));
    ++waiting_;
}

void PasswordTurns::RunTurns() {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto budget = std::chrono::duration<double, std::milli>(Limits.CheckMsPerFrame);
    const double now = engine::Time::RealtimeSinceStartupPrecise();
    Prune(now);
    bool worked = false;
    while (!order_.empty()) {
        const int connection = order_.front();
        auto it = queues_.find(connection);
        Request& next = it->second.front();
        const bool dropped = !next.Owner;
        const bool cheap = dropped || !next.Run || Locked(next, now);
        // Only hashing is held to the budget. With 20 ms a frame and 15 ms a hash, two run (at 0
        // and 15 ms) and the third waits, as 30 ms have passed.
        if (!cheap && worked && Clock::now() - start >= budget) break;

        // Queues and count are settled before any callback runs, so a callback that calls Add
        // finds them consistent.
        Request r = std::move(next);
        it->second.pop_front();
        --waiting_;
        order_.pop_front();
        if (it->second.empty()) queues_.erase(it);
        else order_.push_back(connection);

        if (dropped) continue;
        if (!r.Run) {
            Refused(r, "it has too many requests waiting");
            r.Refuse();
            continue;
        }
        if (cheap) {
            Refused(r, "too many failed password attempts");
            r.Refuse();
            continue;
        }
        worked = true;
        const Outcome outcome = r.Run();
        if (outcome == Outcome::Failed && r.CountsFailures) NoteFailure(r, now);
    }
}

// Relies on times being appended in rising order. A failure at 10 s with a 60 s window is gone at
// exactly 70 s.
int PasswordTurns::InWindow(Failures& f, double now, double window) {
    while (!f.At.empty() && f.At.front() <= now - window) f.At.pop_front();
    return static_cast<int>(f.At.size());
}

bool PasswordTurns::Locked(const Request& r, double now) {
    if (!r.CountsFailures) return false;
    const double window = Limits.FailureWindowSeconds;
    if (auto c = connections_.find(r.Connection);
        c != connections_.end() && InWindow(c->second, now, window) >= Limits.FailuresPerConnection)
        return true;
    auto a = accounts_.find(r.Email);
    return a != accounts_.end() && InWindow(a->second, now, window) >= Limits.FailuresPerAccount;
}

void PasswordTurns::NoteFailure(const Request& r, double now) {
    connections_[r.Connection].At.push_back(now);
    accounts_[r.Email].At.push_back(now);
    engine::Log::Warning(std::string(r.Command) + ": wrong password or no such account" + OnConnection(r));
}

void PasswordTurns::Refused(const Request& r, const char* why) {
    constexpr int kLinesASecond = 3;
    auto it = refusals_.find(r.Connection);
    if (it == refusals_.end())
        it = refusals_.emplace(r.Connection, engine::net::LogLimiter("Connection " + std::to_string(r.Connection),
                                                                     kLinesASecond, 1.0))
                 .first;
    it->second.Report(engine::LogLevel::Warning, std::string("refused ") + r.Command,
                      std::string(r.Command) + " refused" + OnConnection(r) + ": " + why,
                      engine::Time::RealtimeSinceStartupPrecise());
}

// Does its work at most once per window; without it the maps would keep an entry for every e-mail
// that ever failed.
void PasswordTurns::Prune(double now) {
    if (now < nextPrune_) return;
    nextPrune_ = now + Limits.FailureWindowSeconds;
    const double window = Limits.FailureWindowSeconds;
    auto expired = [&](auto& failures) {
        for (auto it = failures.begin(); it != failures.end();) {
            if (InWindow(it->second, now, window) == 0) it = failures.erase(it);
            else ++it;
        }
    };
    expired(accounts_);
    expired(connections_);
    for (auto& [connection, lines] : refusals_) lines.Flush(now, true);
    refusals_.clear();
}
