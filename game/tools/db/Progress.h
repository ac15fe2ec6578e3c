#pragma once
// "done/total" for long database work, printed at most once a second.

#include <chrono>
#include <cstddef>
#include <string>

#include "engine/core/Log.h"

class Progress {
public:
    explicit Progress(std::size_t total) : total_(total) {}
    void Step(std::size_t done) {
        auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::seconds(1)) return;
        last_ = now;
        engine::Log::Info(std::to_string(done) + "/" + std::to_string(total_));
    }

private:
    std::size_t total_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};
