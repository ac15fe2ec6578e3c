#pragma once
// Automatic casting against a recording caster: what the rules asked for, in order.

#include <algorithm>
#include <string>
#include <vector>

#include "game/battle/AutomaticCasts.h"
#include "game/battle/EnemyCounter.h"
#include "game/data/tables/AutomaticSkills.h"
#include "tests/game/battle/CastKit.h"

namespace autotest {

// 'S' a cast from the caster and 'P' one point, 'D' two points on the server; 'C' the cast
// command and 'A' the aimed command of an owning client.
struct Call {
    char kind;
    std::uint16_t skill;
    engine::Vector3 a{0.f};
    engine::Vector3 b{0.f};
};

class Recorder : public AutomaticCasts {
public:
    std::vector<Call> calls;
    void LaunchSkillOnServer(Player&, std::uint16_t i) override { calls.push_back({'S', i}); }
    void LaunchAtPoint(Player&, std::uint16_t i, const engine::Vector3& p) override { calls.push_back({'P', i, p}); }
    void LaunchAtPoints(Player&, std::uint16_t i, const engine::Vector3& p, const engine::Vector3& q) override {
        calls.push_back({'D', i, p, q});
    }
    void SendLaunchSkill(Player&, std::uint16_t i) override { calls.push_back({'C', i}); }
    void SendLaunchAtPoint(Player&, std::uint16_t i, const engine::Vector3& p) override {
        calls.push_back({'A', i, p});
    }
    // "S2P0": kind and skill of each call.
    std::string Kinds() const {
        std::string out;
        for (const Call& c : calls) out += std::string(1, c.kind) + std::to_string(c.skill);
        return out;
    }
};

// A mission referee: its monsters, and the heroes facing them.
class Referee : public engine::Component, public EnemyCounter {
public:
    std::vector<engine::Ptr<Player>> Monsters;
    std::vector<Stats*> Heroes;
    void RemoveEnemy() override {}
    const std::vector<engine::Ptr<Player>>* Enemies() const override { return &Monsters; }
    void GetAllEnemies(std::uint16_t team, std::vector<Player*>& out) override {
        out.clear();
        for (Stats* h : Heroes)
            if (!h->IsDead && h->HeroTeam != team) out.push_back(h->Player.get());
    }
    void GetHealerEnemies(std::uint16_t team, std::vector<Player*>& out) override {
        GetAllEnemies(team, out);
        if (std::any_of(out.begin(), out.end(), [](Player* p) { return p->Stats->IsHealer.Get(); }))
            std::erase_if(out, [](Player* p) { return !p->Stats->IsHealer; });
    }
};

inline AutomaticSkills Rule(std::uint16_t skill, Skill::SkillLaunchType type, AutomaticSkills::TargetType target,
                            float min = 0.f, float max = 10.f) {
    return AutomaticSkills{.Active = true, .SkillLaunchType = type, .SkillIndex = skill, .TargetSkillType = target,
                           .MinDistance = min, .MaxDistance = max};
}

}  // namespace autotest
