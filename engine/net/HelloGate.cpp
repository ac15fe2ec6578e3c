/*
 * Keeps the waiting connections in a queue ordered by arrival, so pushing out and expiring both
 * work from the front.
 */
#include "engine/net/HelloGate.h"

#include <algorithm>

namespace engine::net {

std::optional<int> HelloGate::Admit(int id, double now, int limit) {
    std::optional<int> pushedOut;
    if (limit < 1) limit = 1;
    if (waiting_.size() >= static_cast<std::size_t>(limit)) {
        pushedOut = waiting_.front().Id;
        waiting_.pop_front();
    }
    waiting_.push_back(Entry{id, now});
    return pushedOut;
}

void HelloGate::Leave(int id) {
    auto it = std::find_if(waiting_.begin(), waiting_.end(), [id](const Entry& e) { return e.Id == id; });
    if (it != waiting_.end()) waiting_.erase(it);
}

void HelloGate::TakeExpired(double now, double timeout, std::vector<int>& out) {
    // Stops at the first entry still in time, which relies on `now` never going back between
    // calls. With a timeout of 5, an entry from 10.0 goes at exactly 15.0.
    while (!waiting_.empty() && now - waiting_.front().Since >= timeout) {
        out.push_back(waiting_.front().Id);
        waiting_.pop_front();
    }
}

}  // namespace engine::net
