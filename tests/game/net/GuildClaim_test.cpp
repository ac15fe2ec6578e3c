// A guild's defenders come from the claiming client and are fought on every later attacker's
// host: the store takes only records that index inside the tables.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/TestWorld.h"
#include "game/data/tables/GameData.h"
#include "tests/game/net/ConnectKit.h"

namespace {

using connecttest::MemoryGuildStore;

// Default-built heroes pass the check, as the two stored cases show, so a refused case is refused
// for its count or its one spoiled field and nothing else.
engine::List<HeroUnlocked> Defenders(std::size_t count) {
    engine::List<HeroUnlocked> list = engine::List<HeroUnlocked>::Empty();
    for (std::size_t i = 0; i < count; ++i) list.Add(HeroUnlocked{});
    return list;
}

TEST(GuildClaim, DefendersThatFailTheHeroCheckAreRefusedAndNothingIsStored) {
    std::string error;
    ASSERT_TRUE(GameData::LoadAtStartUp(error)) << error;
    struct Case {
        const char* name;
        std::size_t count;
        std::function<void(HeroUnlocked&)> spoil;  // applied to the second defender
        const char* fault;                         // empty: stored
    } const cases[] = {
        {"one team of three", 3, nullptr, ""},
        {"three teams of three", 9, nullptr, ""},
        {"no defenders", 0, nullptr, "bad heroesToDefend"},
        {"ten defenders", 10, nullptr, "bad heroesToDefend"},
        {"hero past the catalogue", 3, [](HeroUnlocked& h) { h.Index = 60000; }, "bad heroesToDefend[1].Index"},
        {"weapon past its table", 3, [](HeroUnlocked& h) { h.CurrentEquipWeapon = 60000; },
         "bad heroesToDefend[1].CurrentEquipWeapon"},
        {"three gems on the weapon alone", 3, [](HeroUnlocked& h) { h.GemsEquipped = engine::List<std::uint16_t>({0, 0, 0}); },
         "bad heroesToDefend[1].GemsEquipped"},
        {"skill tree longer than the hero's", 3,
         [](HeroUnlocked& h) { h.SkillTreeNodesUnlocked = engine::List<bool>(std::vector<bool>(65, true)); },
         "bad heroesToDefend[1].SkillTreeNodesUnlocked"},
    };
    for (const Case& c : cases) {
        // Each case gets its own world and store: a log line or a claim left by an earlier case
        // could otherwise meet the expectations of this one.
        engine::test::World w;
        auto& store = w.Spawn<MemoryGuildStore>();
        engine::List<HeroUnlocked> defenders = Defenders(c.count);
        // Spoiling needs a count of at least 2. The second hero is used rather than the first so
        // that the [1] in the expected text shows that the check reports the position it stopped
        // at.
        if (c.spoil) c.spoil(defenders[1]);
        const auto result = store.UpdateGuild(4, engine::String("Jo"), engine::String("Jo-1"), defenders);
        // The expected text doubles as the expected outcome, so a new refused case must name its
        // fault; left empty, it would be expected to be stored.
        const bool stored = std::string(c.fault).empty();
        EXPECT_EQ(result.Ok(), stored) << c.name;
        // A stored claim appears exactly once, as guild 4. A refused one must leave the list
        // empty, so the check has to come before anything is recorded.
        EXPECT_EQ(store.claims, stored ? std::vector<std::int16_t>{4} : std::vector<std::int16_t>{}) << c.name;
        if (!stored) EXPECT_TRUE(w.Logged(std::string("The claim of guild 4 by account **** is refused: ") + c.fault)) << c.name;
    }
}

}  // namespace
