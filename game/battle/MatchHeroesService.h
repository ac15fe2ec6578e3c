#pragma once
// The referees' view of a player's heroes: its party's hero components and their fighting
// values. A process that runs matches holds one.

#include "engine/core/Component.h"
#include "game/net/server/MatchHeroes.h"

class MatchHeroesService : public engine::Component, public MatchHeroes {
public:
    // A persistent object holding the service, made once per process.
    static void InstallPersistent();

    void Awake() override { Install(*this); }
    void OnDestroy() override { Uninstall(*this); }

    void PartyHeroes(const PlayerController& player, std::vector<Player*>& out) const override;
    std::uint16_t HeroTeam(const Player& hero) const override;
    bool IsDead(const Player& hero) const override;
    bool IsHealer(const Player& hero) const override;
    engine::GameObject& HeroObject(Player& hero) const override;
    // The match's fighting rolls start from a fresh seed; its referee holds the source.
    std::shared_ptr<void> MatchBegins(std::string_view matchId) override;
};
