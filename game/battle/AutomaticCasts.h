#pragma once
// Where a fighter's automatic casts go: its skill controller (the server's sequences for monsters
// and bots, the owner's cast commands for a player's heroes), or a recording stand-in.

#include <cstdint>

#include "engine/core/Math.h"

class Player;

class AutomaticCasts {
public:
    virtual ~AutomaticCasts() = default;
    // Server.
    virtual void LaunchSkillOnServer(Player& caster, std::uint16_t skillIndex) = 0;
    virtual void LaunchAtPoint(Player& caster, std::uint16_t skillIndex, const engine::Vector3& position) = 0;
    virtual void LaunchAtPoints(Player& caster, std::uint16_t skillIndex, const engine::Vector3& position,
                                const engine::Vector3& position2) = 0;
    // Owning client: the ordinary cast commands, which the server gates.
    virtual void SendLaunchSkill(Player& caster, std::uint16_t skillIndex) = 0;
    virtual void SendLaunchAtPoint(Player& caster, std::uint16_t skillIndex, const engine::Vector3& position) = 0;

    // The caster's skill controller.
    static AutomaticCasts& Controller();
};
