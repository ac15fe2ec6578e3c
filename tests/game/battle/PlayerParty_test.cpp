// The wipe test of a party: dead heroes, revives left and revives under way.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/TestWorld.h"
#include "game/battle/Player.h"
#include "game/battle/PlayerParty.h"
#include "game/battle/Stats.h"
#include "game/net/PlayerController.h"

namespace {

struct Party {
    engine::test::World world;
    PlayerParty* party = nullptr;
    std::vector<Stats*> heroes;

    explicit Party(int count) {
        auto& owner = world.Create("PlayerObject");
        owner.AddComponent<PlayerController>();
        party = &owner.AddComponent<PlayerParty>();
        party->PartyIsAlive = true;
        for (int i = 0; i < count; ++i) {
            auto& hero = world.Create("Hero" + std::to_string(i));
            heroes.push_back(&hero.AddComponent<Stats>());
            hero.AddComponent<Player>();
            party->Heroes.Add(&hero);
            party->HeroesPlayerComponent.push_back(hero.GetComponent<Player>());
        }
    }
};

TEST(PlayerParty, FindsItsControllerAndLinksItBack) {
    Party p(0);
    ASSERT_TRUE(p.party->PlayerController);
    EXPECT_EQ(p.party->PlayerController->PlayerParty.get(), p.party);
}

TEST(PlayerParty, IsWipedOnlyWhenEveryHeroIsDeadForGood) {
    struct Case {
        std::string name;
        std::vector<bool> dead;
        std::vector<bool> reviving;
        int reviveCount;
        bool aliveAfter;
    };
    const Case cases[] = {
        {"all dead, nothing left", {true, true, true}, {false, false, false}, 0, false},
        {"one alive", {true, false, true}, {false, false, false}, 0, true},
        {"a revive under way", {true, true, true}, {false, true, false}, 0, true},
        {"revives left", {true, true, true}, {false, false, false}, 1, true},
        {"negative count", {true, true, true}, {false, false, false}, -1, false},
    };
    for (const auto& c : cases) {
        Party p(3);
        p.party->ReviveCount = c.reviveCount;
        for (int i = 0; i < 3; ++i) {
            p.heroes[static_cast<std::size_t>(i)]->IsDead = c.dead[static_cast<std::size_t>(i)];
            p.heroes[static_cast<std::size_t>(i)]->CanRevive = c.reviving[static_cast<std::size_t>(i)];
        }
        p.party->CheckTeamState();
        EXPECT_EQ(p.party->PartyIsAlive, c.aliveAfter) << c.name;
    }
}

TEST(PlayerParty, SkipsHeroesWhoseObjectsAreGone) {
    Party p(2);
    p.heroes[0]->IsDead = true;
    engine::Runtime::Get().Destroy(&p.heroes[1]->gameObject());
    p.world.Frame();
    p.party->CheckTeamState();
    EXPECT_FALSE(p.party->PartyIsAlive);
}

}  // namespace
