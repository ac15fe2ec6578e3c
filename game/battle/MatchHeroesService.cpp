/*
 * Answers questions about heroes by reading their party and Stats, with fixed answers for a hero
 * without Stats: team 0, dead and not a healer. InstallPersistent creates the component, which
 * installs itself as the MatchHeroes instance in Awake; that instance is what keeps a second call
 * from making another.
 */
#include "game/battle/MatchHeroesService.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Random.h"
#include "game/battle/FightRandom.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/Stats.h"
#include "game/net/PlayerController.h"

void MatchHeroesService::InstallPersistent() {
    if (MatchHeroes::Instance()) return;
    engine::GameObject& g = engine::Runtime::Get().CreateObject("MatchHeroes");
    // Otherwise a scene change would destroy the object, and OnDestroy would uninstall the
    // service.
    engine::DontDestroyOnLoad(g);
    g.AddComponent<MatchHeroesService>();
}

void MatchHeroesService::PartyHeroes(const PlayerController& player, std::vector<Player*>& out) const {
    const ::PlayerParty* party = player.PlayerParty.get();
    // Heroes are appended and out is not cleared, so a caller can gather several players in one
    // list; a missing party adds nothing.
    if (!party) return;
    for (const auto& hero : party->HeroesPlayerComponent)
        if (Player* p = hero.get()) out.push_back(p);
}

std::uint16_t MatchHeroesService::HeroTeam(const Player& hero) const {
    const ::Stats* stats = hero.Stats.get();
    return stats ? stats->HeroTeam.Get() : 0;
}

// A hero without fighting values cannot fight: it counts as fallen.
bool MatchHeroesService::IsDead(const Player& hero) const {
    const ::Stats* stats = hero.Stats.get();
    return !stats || stats->IsDead.Get();
}

bool MatchHeroesService::IsHealer(const Player& hero) const {
    const ::Stats* stats = hero.Stats.get();
    return stats && stats->IsHealer.Get();
}

engine::GameObject& MatchHeroesService::HeroObject(Player& hero) const { return hero.gameObject(); }

std::shared_ptr<void> MatchHeroesService::MatchBegins(std::string_view matchId) {
    return FightRandom::BeginMatch(matchId, engine::Random::Source().NextU64());
}
