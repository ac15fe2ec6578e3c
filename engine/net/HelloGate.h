#pragma once
// The connections of a server that have not greeted yet, oldest first. Each has a deadline for
// its hello, and only so many may wait at once: a newcomer beyond the limit pushes out the one
// that has waited longest, since an honest client greets within a round trip while a peer that
// means to hold a place never does.

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

namespace engine::net {

class HelloGate {
public:
    // Lets connection `id` wait from `now`; the connection to close to make room, if any.
    std::optional<int> Admit(int id, double now, int limit);
    // The connection greeted or went away.
    void Leave(int id);
    // Takes out the connections that have waited `timeout` seconds or more, oldest first.
    void TakeExpired(double now, double timeout, std::vector<int>& out);
    std::size_t Waiting() const { return waiting_.size(); }

private:
    struct Entry {
        int Id;
        double Since;
    };
    std::deque<Entry> waiting_;
};

}  // namespace engine::net
