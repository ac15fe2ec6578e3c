#pragma once
// One timer of a daily mission or a timed component, keyed by the caller's index; the minimum
// date-time means it never ran.

#include "engine/io/DateTime.h"

struct DailyTimer {
    int TimerIndex = 0;
    engine::DateTime Time;

    DailyTimer() = default;
    DailyTimer(int index, engine::DateTime timer) : TimerIndex(index), Time(timer) {}

    template <class V>
    void Fields(V& v) {
        v("TimerIndex", TimerIndex);
        v("Time", Time);
    }

    bool operator==(const DailyTimer&) const = default;
};
