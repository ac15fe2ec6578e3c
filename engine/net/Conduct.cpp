#include "engine/net/Conduct.h"

namespace engine::net {

Conduct::Conduct(std::string subject, const ServerGuards& guards)
    : limit_(guards.MaxRefusedMessages),
      window_(guards.RefusalWindow > 0 ? guards.RefusalWindow : 1.0),
      log_(std::move(subject), guards.WarningsPerWindow, window_) {}

bool Conduct::Refused(LogLevel level, std::string_view kind, std::string_view text, double now) {
    log_.Report(level, kind, text, now);
    if (refused_ == 0 || now - windowStart_ >= window_) {
        windowStart_ = now;
        refused_ = 0;
    }
    ++refused_;
    return limit_ > 0 && refused_ >= limit_;
}

}  // namespace engine::net
