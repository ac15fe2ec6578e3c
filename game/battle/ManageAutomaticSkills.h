#pragma once
// A monster's automatic casting on the server: every 2 s it walks its rules in order and casts
// the first ready one whose window holds its target's distance. The rules come from its
// catalogue entry at spawn; each monster works on its own copies (the boss trait locks them).

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/battle/AutomaticCasts.h"
#include "game/data/tables/AutomaticSkills.h"

class Player;

class ManageAutomaticSkills : public engine::Component {
public:
    // --- fields, in declaration order ---
    // Set on the monster template: rules are tried only while true.
    bool AutomaticLaunch = true;
    std::vector<AutomaticSkills> AutomaticSkillsToLaunch;
    engine::Ptr<::Player> Player;
    float _timeBetweenChecks = 0.f;

    // Where the casts go; the skill controller unless a test swaps it.
    AutomaticCasts* Casts = &AutomaticCasts::Controller();

    void Awake() override;
    void Update() override;

    // One pass over the rules.
    void TryToLaunchSkill();
    void LaunchSkillOnSelectedPosition(std::uint16_t skillIndex, const engine::Vector3& position);
    void LaunchSkillOnSelectedPosition(std::uint16_t skillIndex, const engine::Vector3& position,
                                       const engine::Vector3& position2);
    // The living monster of its team with the lowest life percent, itself included; ties go to
    // the later one.
    ::Player* GetAllyWithLessLife() const;

private:
    bool CoolingDown(std::uint16_t skillIndex) const;
    bool PointCastAllowed(std::uint16_t skillIndex) const;
    // A uniform pick of enemies_; none when it is empty.
    ::Player* Draw();

    // Reused by every pass: the referee fills it.
    std::vector<::Player*> enemies_;
};
