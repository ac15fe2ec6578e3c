/*
 * Holds the process-wide quality level and sync count, and the fixed table that the level indexes.
 */
#include "engine/gfx/Quality.h"

#include <algorithm>

namespace engine::gfx {
namespace {

struct State {
    int level = 2;
    int vsync = 0;
};

// Built on first use, so it can be called during static initialisation elsewhere.
State& St() {
    static State s;
    return s;
}

}  // namespace

const std::vector<QualityLevel>& Quality::Levels() {
    static const std::vector<QualityLevel> levels{
        {"Low", 0, 0},
        {"Medium", 1024, 2},
        {"High", 2048, 4},
    };
    return levels;
}

std::vector<std::string> Quality::Names() {
    std::vector<std::string> out;
    for (const auto& l : Levels()) out.push_back(l.Name);
    return out;
}

int Quality::Level() { return St().level; }

void Quality::SetLevel(int level) {
    // Current indexes the table without a check and relies on this clamp: with three levels, 7
    // becomes 2 and -1 becomes 0.
    St().level = std::clamp(level, 0, static_cast<int>(Levels().size()) - 1);
}

const QualityLevel& Quality::Current() { return Levels()[static_cast<std::size_t>(St().level)]; }

int Quality::VSyncCount() { return St().vsync; }
void Quality::SetVSyncCount(int count) { St().vsync = std::max(count, 0); }

}  // namespace engine::gfx
