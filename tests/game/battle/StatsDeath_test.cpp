// Death, the party's revives and the removal of monsters.

#include <gtest/gtest.h>

#include "game/battle/PlayerParty.h"
#include "game/net/PlayerController.h"
#include "tests/game/battle/BattleKit.h"

namespace {

using battletest::Arena;

// Stands in for the referee that monsters report to, and counts the reports so that a double one
// shows.
class Counter : public engine::Component, public EnemyCounter {
public:
    int removed = 0;
    void RemoveEnemy() override { ++removed; }
};

struct Party {
    Arena a;
    PlayerParty* party = nullptr;
    std::vector<Stats*> heroes;

    // The heroes share one party and so one pool of revives. The party is marked alive by hand,
    // because the tests watch for the moment it stops being so.
    Party(int count, int revives) {
        auto& owner = a.net.world.Create("PlayerObject");
        owner.AddComponent<PlayerController>();
        party = &owner.AddComponent<PlayerParty>();
        party->PartyIsAlive = true;
        party->ReviveCount = revives;
        for (int i = 0; i < count; ++i) {
            Stats& s = a.Fighter(100, 0, 0.f);
            s.Player->PlayerParty = party;
            party->Heroes.Add(&s.gameObject());
            heroes.push_back(&s);
        }
    }
};

TEST(StatsDeath, APartyWithTwoRevivesRevivesTwiceThenStaysDead) {
    Party p(1, 2);
    Stats& hero = *p.heroes[0];
    for (int death = 0; death < 2; ++death) {
        hero.PureDamage(500.f);
        EXPECT_TRUE(hero.IsDead && hero.CanRevive);
        // The revive is paid for at the moment of death, not six seconds later when the hero
        // rises.
        EXPECT_EQ(p.party->ReviveCount, 1 - death);
        EXPECT_EQ(hero.Player->HeroStateMachine->CurrentState, HeroStateMachine::States::Dead);
        p.a.Advance(5.9f);
        EXPECT_TRUE(hero.IsDead);
        p.a.Advance(0.2f);
        EXPECT_FALSE(hero.IsDead);
        EXPECT_EQ(hero.LifePoints, 50);
        EXPECT_TRUE(hero.DamageImmunity && hero.StunImmunity);
        p.a.Advance(0.6f);
        EXPECT_EQ(hero.LifePoints, 100);
        EXPECT_TRUE(hero.CanControl);
        // The immunity given on revival has to run out first, or the next blow would be absorbed
        // and the hero would not die again.
        p.a.Advance(3.f);
    }
    EXPECT_TRUE(p.party->PartyIsAlive);
    hero.PureDamage(500.f);
    EXPECT_TRUE(hero.IsDead);
    EXPECT_FALSE(hero.CanRevive);
    EXPECT_FALSE(p.party->PartyIsAlive);
    p.a.Advance(7.f);
    EXPECT_TRUE(hero.IsDead);
}

// The first death takes the count from 1 to 0 at once, so the second finds none left in the same
// frame. Spending it only on revival would promise both heroes the same revive.
TEST(StatsDeath, TwoHeroesDyingInOneFrameShareTheLastRevive) {
    Party p(2, 1);
    p.heroes[0]->PureDamage(500.f);
    p.heroes[1]->PureDamage(500.f);
    EXPECT_TRUE(p.heroes[0]->CanRevive);
    EXPECT_FALSE(p.heroes[1]->CanRevive);
    EXPECT_EQ(p.party->ReviveCount, 0);
    EXPECT_TRUE(p.party->PartyIsAlive);  // a revive is under way
}

TEST(StatsDeath, DeathClearsTheShownStatesButKeepsTheirCountdowns) {
    Party p(1, 1);
    Stats& hero = *p.heroes[0];
    // Twenty seconds outlast the six of death, so the countdown still has time left after the
    // revival and the next frame shows the stun again.
    hero.Stun(20.f);
    p.a.Frame();
    ASSERT_TRUE(hero.Stunned);
    hero.PureDamage(500.f);
    EXPECT_FALSE(hero.Stunned);
    p.a.Advance(6.2f);
    ASSERT_FALSE(hero.IsDead);
    p.a.Frame();
    EXPECT_TRUE(hero.Stunned);
}

// Further damage and a direct call to Dead must not report the monster again. A summon is not
// reported at all, but its body goes after the same delay.
TEST(StatsDeath, MonstersAreCountedOnceAndRemovedSixSecondsLater) {
    struct Case {
        const char* name;
        bool summon;
        int counted;
    } const cases[] = {{"monster", false, 1}, {"summon", true, 0}};
    for (const auto& c : cases) {
        Arena a;
        auto& counter = a.net.world.Create("Referee").AddComponent<Counter>();
        Stats& monster = a.Fighter(1000, true);
        monster.MaxLifePoints = 100;
        monster.LifePoints = 100;
        monster.IsASummonIa = c.summon;
        monster.Player->GameManager = counter;
        // This pointer turns false once the object is destroyed, so it can be tested after the
        // removal, when the monster reference may no longer be used.
        engine::Ptr<engine::GameObject> body = &monster.gameObject();
        monster.PureDamage(500.f);
        monster.PureDamage(500.f);
        monster.Dead();
        EXPECT_EQ(counter.removed, c.counted) << c.name;
        a.Advance(5.9f);
        EXPECT_TRUE(body) << c.name;
        a.Advance(0.2f);
        EXPECT_FALSE(body) << c.name;
    }
}

}  // namespace
