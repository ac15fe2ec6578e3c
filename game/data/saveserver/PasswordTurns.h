#pragma once
// The save server's password work, in turns. Every command of the save protocol hashes a
// password (a check, or the hash of a new account's), which costs milliseconds on the server's
// only thread; so commands wait here for their turn, and each frame runs them for at most a
// budget of time (at least one a frame). Connections take turns one request at a time, so one
// connection's burst does not hold up another's upload; a connection's own requests run, and are
// answered, in the order they came.
//
// Failed checks are counted per connection and per presented e-mail over a sliding window: once
// either has reached its limit, the request is answered with its command's failure answer, without
// hashing, until the window has passed. A connection that has more requests waiting than its
// limit has the later ones refused the same way, in their order. Log lines name the command and
// the connection, never an e-mail address or a password.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/net/LogLimiter.h"

struct PasswordLimits {
    // Time a frame may spend on password work; a frame runs at least one request.
    double CheckMsPerFrame = 20;
    // Failed checks allowed within the window, per presented e-mail and per connection.
    int FailuresPerAccount = 5;
    int FailuresPerConnection = 5;
    double FailureWindowSeconds = 60;
    // Requests a connection may have waiting; later ones are refused.
    int WaitingPerConnection = 64;

    // Empty when usable, else what is wrong.
    std::string Problem() const;
};

class PasswordTurns {
public:
    enum class Outcome { Passed, Failed, NotChecked };

    struct Request {
        const char* Command = "";
        int Connection = 0;
        std::string Email;  // whose failures count; never logged
        // False for a request that checks no password (an account's creation).
        bool CountsFailures = true;
        // The request is dropped when this is gone (its connection closed).
        engine::Ptr<engine::Object> Owner;
        // Does the work and answers; tells how the password check went.
        std::function<Outcome()> Run;
        // Answers the command's failure without hashing.
        std::function<void()> Refuse;
    };

    PasswordLimits Limits;

    // Queues the request for its turn.
    void Add(Request request);
    // Runs waiting requests for the frame's budget (the store runs it every frame).
    void RunTurns();
    std::size_t Waiting() const { return waiting_; }

private:
    struct Failures {
        std::deque<double> At;  // times of the failures still in the window, oldest first
    };
    bool Locked(const Request& r, double now);
    void NoteFailure(const Request& r, double now);
    static int InWindow(Failures& f, double now, double window);
    void Refused(const Request& r, const char* why);
    void Prune(double now);

    std::unordered_map<int, std::deque<Request>> queues_;
    std::deque<int> order_;  // connections with requests waiting, in turn order
    std::size_t waiting_ = 0;
    std::unordered_map<std::string, Failures> accounts_;
    std::unordered_map<int, Failures> connections_;
    // A connection's refusals: the first few a second, then a count.
    std::unordered_map<int, engine::net::LogLimiter> refusals_;
    double nextPrune_ = 0;
};
