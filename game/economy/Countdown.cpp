/*
 * Whole seconds are cut from the ticks, negatives become zero, and hours take no modulo: 90,061
 * seconds gives "25:01:01".
 */
#include "game/economy/Countdown.h"

#include <cstdint>
#include <cstdio>

std::string FormatCountdown(engine::TimeSpan remaining) {
    std::int64_t seconds = remaining.Ticks() / engine::TimeSpan::TicksPerSecond;
    if (seconds < 0) seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}
