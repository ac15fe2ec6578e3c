#pragma once
// What a server had to refuse from one connection: commands for objects that do not exist or
// that it does not own, calls sent the wrong way, handlers that failed on its input. Warnings
// about them are rate-limited per kind, and a connection that keeps earning them (the guards'
// limit within their window) is to be closed.

#include <string>
#include <string_view>

#include "engine/net/LogLimiter.h"
#include "engine/net/ServerGuards.h"

namespace engine::net {

class Conduct {
public:
    Conduct(std::string subject, const ServerGuards& guards);

    // Logs the line (within the limits) and counts the refusal; true once the connection has
    // reached its limit and is to be closed.
    bool Refused(LogLevel level, std::string_view kind, std::string_view text, double now);
    LogLimiter& Log() { return log_; }

private:
    int limit_;
    double window_;
    LogLimiter log_;
    double windowStart_ = 0;
    int refused_ = 0;
};

}  // namespace engine::net
