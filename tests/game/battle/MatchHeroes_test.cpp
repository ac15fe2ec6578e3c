// The referee of a match reads the real heroes: their teams, deaths and healers, and a wiped
// party ends the match through the registry.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/TestWorld.h"
#include "game/battle/MatchHeroesService.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/Stats.h"
#include "game/net/PlayerController.h"
#include "game/net/referee/GameManager.h"
#include "game/net/server/MatchMaker.h"

namespace {

// The pointers refer to components on objects the world created. Entry i of stats and entry i of
// heroes belong to the same hero.
struct Side {
    PlayerController* controller = nullptr;
    PlayerParty* party = nullptr;
    std::vector<Stats*> stats;
    std::vector<Player*> heroes;
};

// The length of healers sets the party's size, and each flag tells whether that hero heals. The
// controller and the party share one object, while every hero gets an object of its own.
Side MakeSide(engine::test::World& w, std::uint16_t index, std::uint16_t team, std::vector<bool> healers) {
    Side s;
    auto& owner = w.Create("PlayerObject" + std::to_string(index));
    s.controller = &owner.AddComponent<PlayerController>();
    s.controller->PlayerIndex = index;
    s.controller->PlayerTeam = team;
    s.party = &owner.AddComponent<PlayerParty>();
    for (std::size_t i = 0; i < healers.size(); ++i) {
        auto& hero = w.Create("Hero");
        Stats& stats = hero.AddComponent<Stats>();
        stats.HeroTeam = team;
        stats.IsHealer = healers[i];
        Player& player = hero.AddComponent<Player>();
        // The party keeps its heroes in two lists, as objects and as components; both are filled
        // together so that their indices agree.
        s.party->Heroes.Add(&hero);
        s.party->HeroesPlayerComponent.push_back(&player);
        s.stats.push_back(&stats);
        s.heroes.push_back(&player);
    }
    return s;
}

TEST(MatchHeroes, TheRefereeReadsTheHeroesAndAWipedPartyEndsTheMatch) {
    engine::test::World w;
    w.Spawn<MatchHeroesService>();
    w.Spawn<MatchMaker>();
    GameManager& referee = w.Spawn<GameManager>();
    Side ann = MakeSide(w, 1, 1, {false, true});
    Side bob = MakeSide(w, 2, 2, {false, true, false});
    referee.AddPlayer(*ann.controller);
    referee.AddPlayer(*bob.controller);

    std::vector<Player*> enemies;
    referee.GetAllEnemies(1, enemies);
    EXPECT_EQ(enemies, bob.heroes);
    // The vector still holds three heroes from the call before, so an exact match also shows that
    // the query replaces the contents instead of adding to them.
    referee.GetHealerEnemies(1, enemies);
    EXPECT_EQ(enemies, std::vector<Player*>{bob.heroes[1]});
    bob.stats[0]->IsDead = true;
    referee.GetAllEnemies(1, enemies);
    // The dead hero drops out and the others keep their party order.
    EXPECT_EQ(enemies, (std::vector<Player*>{bob.heroes[1], bob.heroes[2]}));

    for (Stats* s : bob.stats) s->IsDead = true;
    // The deaths are written straight into the flags, so the test itself has to ask the party to
    // look at its state.
    bob.party->CheckTeamState();
    ASSERT_TRUE(referee.EndGame);
    ASSERT_TRUE(referee.Told.has_value());
    // Team 1 wins because its heroes still live, and both controllers are told of the end, the
    // loser's included.
    EXPECT_EQ(referee.Told->WinnerTeam, 1);
    EXPECT_TRUE(ann.controller->EndGame);
    EXPECT_TRUE(bob.controller->EndGame);
}

}  // namespace
