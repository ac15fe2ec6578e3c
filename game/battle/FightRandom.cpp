#include "game/battle/FightRandom.h"

#include "game/battle/MeshPoints.h"

#include <unordered_map>

namespace {

// Match code to its source. An entry goes with the last holder of its source, so finished
// matches leave nothing behind and no walk over the matches is ever needed.
std::unordered_map<std::string, std::weak_ptr<FightRandom>>& Sources() {
    // Never destroyed: the last fighters may go after static destruction began.
    static auto* sources = new std::unordered_map<std::string, std::weak_ptr<FightRandom>>();
    return *sources;
}

std::shared_ptr<FightRandom> Make(std::string_view matchId, std::uint64_t seed) {
    std::string key(matchId);
    auto* source = new FightRandom(seed);
    std::shared_ptr<FightRandom> held(source, [key](FightRandom* s) {
        auto& all = Sources();
        auto it = all.find(key);
        if (it != all.end() && it->second.expired()) all.erase(it);
        delete s;
    });
    Sources()[key] = held;
    return held;
}

}  // namespace

int FightRandom::Index(int count) {
    if (count <= 0) return 0;
    const int i = static_cast<int>(Range(0.f, static_cast<float>(count)));
    return i < count ? i : count - 1;
}

engine::Vector3 FightRandom::InsideUnitSphere() { return battle::InsideUnitSphere(*this); }

std::shared_ptr<FightRandom> FightRandom::ForMatch(std::string_view matchId) {
    auto& all = Sources();
    if (auto it = all.find(std::string(matchId)); it != all.end())
        if (auto held = it->second.lock()) return held;
    return Make(matchId, engine::Random::Source().NextU64());
}

std::shared_ptr<FightRandom> FightRandom::BeginMatch(std::string_view matchId, std::uint64_t seed) {
    auto held = ForMatch(matchId);
    held->Seed(seed);
    return held;
}
