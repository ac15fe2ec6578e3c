// A monster's search for enemies on a real arena: the first random pick after 2 s, the periodic
// look around while idle, the close search after a cast, and what each may choose.

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/Physics.h"
#include "tests/game/modes/MonsterKit.h"

using monstertest::Arena;
using fighttest::Fight;
using V = engine::Vector3;

// The checks fall at 1.9, 2.1 and 3.2 s: just before and just after the opening at 2 s, then more
// than one SearchTime of 1 s later. Until 2.1 s the hidden hero has been passed over, so the
// target seen at 3.2 s comes from the periodic search.
TEST(MonsterSearch, FirstPickAfterTwoSecondsSkipsTheInvisibleThenThePeriodicSearchFindsThem) {
    Arena a;
    Stats& monster = a.Monster();
    Stats& hidden = a.Hero({0.f, 0.f, 3.f});
    hidden.Invisibility = true;
    Arena::Search(monster).SearchTime = 1.f;
    a.f.Advance(1.9f);
    EXPECT_FALSE(Arena::Search(monster).Active);
    a.f.Advance(0.2f);
    EXPECT_TRUE(Arena::Search(monster).Active) << "the opening activates the search even without a pick";
    EXPECT_EQ(Arena::Target(monster), nullptr) << "the first pick ignores invisible heroes";
    a.f.Advance(1.1f);
    EXPECT_EQ(Arena::Target(monster), &hidden.gameObject()) << "the periodic search does not";
}

TEST(MonsterSearch, WhatThePeriodicSearchMayChoose) {
    struct Case {
        std::string name;
        bool healer = false, sameTeam = false, dead = false, targetAlive = false, running = false;
        bool found;
    } cases[] = {
        {.name = "an enemy in range", .found = true},
        {.name = "a healer monster never searches", .healer = true, .found = false},
        {.name = "an ally is no enemy", .sameTeam = true, .found = false},
        {.name = "a dead enemy", .dead = true, .found = false},
        {.name = "a living target is kept", .targetAlive = true, .found = false},
        {.name = "no search while walking", .running = true, .found = false},
    };
    for (const Case& c : cases) {
        Arena a;
        Stats& monster = a.Monster({}, {.healer = c.healer});
        Stats& kept = a.Hero({0.f, 0.f, -8.f});
        // Hero leaves the team it is given alone, unlike Monster, so passing 1000 here puts this
        // fighter on the monster's own side.
        Stats& other = a.Hero({0.f, 0.f, 3.f}, {.team = static_cast<std::uint16_t>(c.sameTeam ? 1000 : 1)});
        if (c.dead) other.IsDead = true;
        auto& search = Arena::Search(monster);
        search.AvoidDetectionByExternalBehaviour = true;
        search.SearchRadius = 5.f;  // the kept target stands beyond it
        a.f.Advance(0.1f);
        // Only 0.1 s has run and the opening would not activate the search before 2 s, so the test
        // does it by hand. With SearchTime at 0, the single FixedUpdate below is already due to
        // look around.
        search.Active = true;
        search.SearchTime = 0.f;
        if (c.targetAlive) Arena::Aim(monster, kept);
        monster.gameObject().GetComponent<PlayerMovement>()->Running = c.running;
        search.FixedUpdate();
        // The comparison is with the other fighter and not with null, because in the kept-target
        // case the monster does hold a target and must still count as not having found this one.
        const bool found = Arena::Target(monster) == &other.gameObject();
        EXPECT_EQ(found, c.found) << c.name;
    }
}

TEST(MonsterSearch, OnlyTheFirstSixCollidersReportedAreLookedAt) {
    Arena a;
    Stats& monster = a.Monster();
    std::vector<Stats*> heroes;
    // Seven heroes stand in a row at x from -3 to 3, one more than the six colliders the search
    // looks at.
    for (int i = 0; i < 7; ++i) heroes.push_back(&a.Hero({-3.f + static_cast<float>(i), 0.f, 3.f}));
    a.f.Advance(0.1f);
    auto& search = Arena::Search(monster);
    const auto* id = monster.gameObject().GetComponent<engine::NetworkIdentity>();
    // The test repeats the sphere query with the search's own radius and layer and the match's
    // group, to learn the order in which the colliders are reported. Which heroes are killed below
    // depends on that order.
    const auto reported = engine::Physics::OverlapSphereList(Fight::Where(monster), search.SearchRadius,
                                                             search.RayCasterLayer, engine::GroupFilter(id->Group()));
    ASSERT_GT(reported.size(), DetectAndAttackPlayers::kBufferSize);
    // Every fighter among the first six reported is dead; a living enemy stands beyond them.
    Stats* beyond = nullptr;
    // The index counts colliders, not fighters: the monster itself, or a collider without Stats,
    // is skipped here but still uses up one of the first six places.
    for (std::size_t i = 0; i < reported.size(); ++i) {
        Stats* s = reported[i]->gameObject().GetComponent<Stats>();
        if (!s || s == &monster) continue;
        if (i < DetectAndAttackPlayers::kBufferSize) s->IsDead = true;
        else beyond = s;
    }
    ASSERT_NE(beyond, nullptr);
    search.DetectPlayer();
    EXPECT_EQ(Arena::Target(monster), nullptr);
    search.DetectRandomPlayer();
    EXPECT_EQ(Arena::Target(monster), &beyond->gameObject()) << "the random pick has no such limit";
}

TEST(MonsterSearch, CloseSearchAfterACastReachesFourUnitsAndSkipsHealersAndTheInvisible) {
    struct Case {
        std::string name;
        float distance;
        bool invisible = false, healer = false;
        bool found;
    } cases[] = {
        {.name = "within 4", .distance = 3.5f, .found = true},
        {.name = "beyond 4", .distance = 5.f, .found = false},
        {.name = "invisible", .distance = 3.f, .invisible = true, .found = false},
        {.name = "a healer monster", .distance = 3.f, .healer = true, .found = false},
    };
    for (const Case& c : cases) {
        Arena a;
        Stats& monster = a.Monster({}, {.healer = c.healer});
        Stats& hero = a.Hero({0.f, 0.f, c.distance});
        hero.Invisibility = c.invisible;
        a.f.Advance(0.1f);
        // The close search is called directly, without a cast. Only 0.1 s has passed, so the
        // opening pick at 2 s cannot have supplied the target.
        Arena::Search(monster).ForceToDetectAndAttackPlayer();
        EXPECT_EQ(Arena::Target(monster) == &hero.gameObject(), c.found) << c.name;
    }
}

TEST(MonsterSearch, StruckByAnotherFighterItTurnsOnItEvenWithoutControl) {
    Arena a;
    Stats& monster = a.Monster();
    Stats& hero = a.Hero({0.f, 0.f, 3.f});
    a.f.Advance(0.1f);
    // Control is taken away before the call, so the change of target cannot depend on it. The 2 s
    // opening has not come yet either, which leaves ForceToChangeTarget as the source of the
    // target.
    monster.CanControl = false;
    Arena::Search(monster).ForceToChangeTarget(hero.gameObject());
    EXPECT_EQ(Arena::Target(monster), &hero.gameObject());
}
