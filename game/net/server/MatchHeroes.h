#pragma once
// What the referees read of the heroes of a match, which come with their own code: the battle
// library installs it. Heroes are handed on as they are (the AI asks the referee for them) and
// never looked into here. Until it is installed a player has no heroes.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/net/screens/ScreenSlot.h"

class Player;
class PlayerController;

class MatchHeroes : public Installed<MatchHeroes> {
public:
    virtual ~MatchHeroes() = default;
    // Appends the heroes of the player's party that still exist, in party order.
    virtual void PartyHeroes(const PlayerController& player, std::vector<Player*>& out) const = 0;
    virtual std::uint16_t HeroTeam(const Player& hero) const = 0;
    virtual bool IsDead(const Player& hero) const = 0;
    virtual bool IsHealer(const Player& hero) const = 0;
    virtual engine::GameObject& HeroObject(Player& hero) const = 0;
    // A match of this process begins: what the battle code keeps for it while its referee runs.
    virtual std::shared_ptr<void> MatchBegins(std::string_view) { return nullptr; }
};
