#pragma once
// The memory one incoming message may decode into. A few bytes on the wire can stand for much
// more in memory (a list of records, each sent as one absent flag), so the readers charge what
// they are about to allocate (text bytes, list elements, records held by pointer) before they
// allocate it; a message that would go over its budget is malformed.

#include <cstddef>
#include <limits>

namespace engine {

class DecodeBudget {
public:
    explicit DecodeBudget(std::size_t bytes = std::numeric_limits<std::size_t>::max()) : left_(bytes) {}
    void Reset(std::size_t bytes) { left_ = bytes; }
    // False, taking nothing, when `bytes` is more than is left.
    bool Take(std::size_t bytes) {
        if (bytes > left_) return false;
        left_ -= bytes;
        return true;
    }
    std::size_t Left() const { return left_; }

private:
    std::size_t left_;
};

}  // namespace engine
