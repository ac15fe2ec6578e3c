// Whole seeded battles of the game's own heroes, parties and monsters on a headless match
// server: a coverage run in which every launch type, every kind of skill object and every
// status effect, timed change, immunity and invisibility happens, with its outcome pinned; and
// the same match alone, among others on its arena and among matches on other arenas.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/net/ClientWorld.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/Wire.h"
#include "game/battle/Stats.h"
#include "tests/game/battle/harness/BattleHarness.h"

namespace {

using battleharness::Effect;
using battleharness::MatchSpec;
using battleharness::Outcome;
using battleharness::Scenario;
using battleharness::Server;
using battleharness::Tally;

constexpr float kCoverageSeconds = 150.f;

MatchSpec Spec(std::uint64_t seed, int number, Scenario scenario, std::string arena, float timeLimit) {
    MatchSpec spec;
    spec.seed = seed;
    spec.number = number;
    spec.scenario = scenario;
    spec.arena = std::move(arena);
    spec.timeLimit = timeLimit;
    return spec;
}

TEST(SeededBattle, ACoverageRunCastsEveryLaunchTypeLeavesEveryObjectAndLandsEveryEffect) {
    Server server;
    std::vector<battleharness::Match*> matches;
    for (int n = 0; n < 3; ++n)
        matches.push_back(&server.Add(Spec(2027, n, Scenario::Coverage, "", kCoverageSeconds - 10.f)));
    server.RunUntilEnded(kCoverageSeconds);
    Tally all;
    std::string outcomes;
    for (auto* m : matches) {
        all.Add(m->Counts());
        outcomes += m->Arena() + ": " + m->Result().Text() + "\n";
    }
    std::printf("%s\n%s", all.Text().c_str(), outcomes.c_str());

    for (int type = 0; type < battleharness::kLaunchTypes; ++type) EXPECT_GT(all.casts[type], 0u) << "launch type " << type;
    for (int kind = 0; kind < battleharness::kObjectKinds; ++kind)
        EXPECT_GT(all.objects[kind], 0u) << battleharness::ObjectKindName(kind);
    // Polymorph immunity has no timed grant: only monster traits hold it.
    for (int e = 0; e < static_cast<int>(Effect::Count); ++e)
        if (static_cast<Effect>(e) != Effect::PolymorphImmunity)
            EXPECT_GT(all.effects[e], 0u) << battleharness::EffectName(static_cast<Effect>(e));
    EXPECT_GT(all.deaths, 0u);
    EXPECT_GT(all.potions, 0u);

    // Pinned: a change of any rule, roll or content the battle uses shows here; re-pin only when
    // the change is meant.
    const struct {
        std::uint16_t winner;
        std::uint64_t digest;
    } pinned[] = {{2, 0xb401e93b303e1ac4ull}, {0, 0xee2b268025478b8bull}, {1, 0xd941693a0b7977b2ull}};
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const Outcome o = matches[i]->Result();
        EXPECT_TRUE(o.ended) << matches[i]->Code();
        EXPECT_EQ(o.winner, pinned[i].winner) << matches[i]->Code();
        EXPECT_EQ(o.digest, pinned[i].digest) << matches[i]->Code() << std::hex << " digest " << o.digest;
    }
}

// One match's outcome when it is played with these others on the same server.
Outcome Played(const MatchSpec& spec, const std::vector<MatchSpec>& others) {
    Server server;
    for (const MatchSpec& o : others) server.Add(o);
    battleharness::Match& m = server.Add(spec);
    for (const MatchSpec& o : others)
        if (o.number == spec.number) ADD_FAILURE() << "the same match twice";
    server.RunUntilEnded(spec.timeLimit + 5.f);
    return m.Result();
}

TEST(SeededBattle, AMatchEndsTheSameAloneAndAmongOthers) {
    const MatchSpec pvp = Spec(99, 4, Scenario::Pvp, "SandBox", 60.f);
    const MatchSpec coverage = Spec(99, 5, Scenario::Coverage, "", 60.f);
    std::vector<MatchSpec> sameArena, everyArena;
    for (int n = 10; n < 16; ++n) {
        sameArena.push_back(Spec(99, n, Scenario::Pvp, "SandBox", 60.f));
        everyArena.push_back(Spec(99, n, n % 2 ? Scenario::Coverage : Scenario::Pvp, "", 60.f));
    }
    struct Case {
        const char* name;
        MatchSpec spec;
        std::vector<MatchSpec> others;
    };
    const Case cases[] = {
        {"pvp among matches on its arena", pvp, sameArena},
        {"pvp among matches on every arena", pvp, everyArena},
        {"coverage among matches on every arena", coverage, everyArena},
    };
    const Outcome alonePvp = Played(pvp, {});
    const Outcome aloneCoverage = Played(coverage, {});
    std::printf("alone: %s\n       %s\n", alonePvp.Text().c_str(), aloneCoverage.Text().c_str());
    EXPECT_GT(alonePvp.endStep, 0u);
    for (const Case& c : cases) {
        const Outcome among = Played(c.spec, c.others);
        EXPECT_EQ(among, c.spec.scenario == Scenario::Pvp ? alonePvp : aloneCoverage)
            << c.name << "\n  among: " << among.Text();
    }
    // Another seed plays another match.
    MatchSpec reseeded = pvp;
    reseeded.seed = 100;
    EXPECT_NE(Played(reseeded, {}).digest, alonePvp.digest);
}

// What a fighter's synchronised fields read, in their full wire form.
std::vector<std::uint8_t> FullForm(Stats& s) {
    engine::Writer w;
    s.OnSerialize(w, true);
    return w.Data();
}

// The named fields on which a client's copy and the server's fighter differ.
std::string Differences(const Stats& copy, const Stats& s) {
    std::string out;
    auto field = [&](const char* name, auto a, auto b) {
        if (a != b) out += std::string(name) + " " + std::to_string(a) + "/" + std::to_string(b) + "; ";
    };
    field("LifePoints", copy.LifePoints.Get(), s.LifePoints.Get());
    field("MaxLifePoints", copy.MaxLifePoints.Get(), s.MaxLifePoints.Get());
    field("IsDead", copy.IsDead.Get(), s.IsDead.Get());
    field("Stunned", copy.Stunned.Get(), s.Stunned.Get());
    field("Poisoned", copy.Poisoned.Get(), s.Poisoned.Get());
    field("Bleeding", copy.Bleeding.Get(), s.Bleeding.Get());
    field("CanMove", copy.CanMove.Get(), s.CanMove.Get());
    field("Feared", copy.Feared.Get(), s.Feared.Get());
    field("Invisibility", copy.Invisibility.Get(), s.Invisibility.Get());
    field("SpeedChange", copy.SpeedChange.Get(), s.SpeedChange.Get());
    field("AttackSpeed", copy.AttackSpeed.Get(), s.AttackSpeed.Get());
    field("AttackSpeedPlus", copy.AttackSpeedPlus.Get(), s.AttackSpeedPlus.Get());
    field("TempAttackPhysic", copy.TempAttackPhysic.Get(), s.TempAttackPhysic.Get());
    field("TempDefPhysic", copy.TempDefPhysic.Get(), s.TempDefPhysic.Get());
    field("AttackPhysic", copy.AttackPhysic.Get(), s.AttackPhysic.Get());
    field("DefPhysic", copy.DefPhysic.Get(), s.DefPhysic.Get());
    field("AggroLevel", copy.AggroLevel.Get(), s.AggroLevel.Get());
    field("CanControl", copy.CanControl.Get(), s.CanControl.Get());
    field("CanAttack", copy.CanAttack.Get(), s.CanAttack.Get());
    field("CanSkill", copy.CanSkill.Get(), s.CanSkill.Get());
    field("CanSendOrders", copy.CanSendOrders.Get(), s.CanSendOrders.Get());
    field("StunImmunity", copy.StunImmunity.Get(), s.StunImmunity.Get());
    field("DamageImmunity", copy.DamageImmunity.Get(), s.DamageImmunity.Get());
    field("HealReduction", copy.HealReduction.Get(), s.HealReduction.Get());
    field("CooldownReductionTime", copy.CooldownReductionTime.Get(), s.CooldownReductionTime.Get());
    return out;
}

// The coverage match with its two sides owned by two clients over the in-memory transport.
struct OwnedMatch {
    Server server{[] {
        Server::Options options;
        options.observersPerMatch = 2;
        options.observersKeepCopies = true;
        return options;
    }()};
    battleharness::Match* match = nullptr;
    OwnedMatch() {
        MatchSpec spec = Spec(31, 2, Scenario::Coverage, "SandBox", 45.f);
        spec.owned = true;
        match = &server.Add(spec);
        server.RunUntilEnded(50.f);
        for (int f = 0; f < 120; ++f) server.Frame();  // the last changes reach the clients
    }
};

TEST(SeededBattle, TwoOwnersDriveTheirHeroesByCommands) {
    OwnedMatch owned;
    battleharness::Match& m = *owned.match;
    std::printf("owned: %s\n%s\n", m.Result().Text().c_str(), m.Counts().Text().c_str());
    EXPECT_TRUE(m.Result().ended);
    int casts = 0;
    for (std::uint32_t c : m.Counts().casts) casts += static_cast<int>(c);
    EXPECT_GT(casts, 10) << "the owners' commands cast";
    EXPECT_GT(m.Counts().potions, 0u);
    EXPECT_FALSE(owned.server.Logged("refused (a point beyond")) << "the driver aims within reach";
    EXPECT_FALSE(owned.server.Logged("refused (a skill the hero was not spawned with")) << "it casts what is equipped";
}

// The clients' copies live in the server's process here, as a host's do: a fighting operation
// run on a copy (a hit volume's contact on a client, a heal trigger) must change nothing.
TEST(SeededBattle, AtTheEndEveryClientsCopyOfEachFighterEqualsTheServers) {
    OwnedMatch owned;
    int compared = 0;
    for (Stats* fighter : owned.match->Fighters()) {
        const std::uint32_t id = fighter->gameObject().GetComponent<engine::NetworkIdentity>()->NetId();
        for (engine::NetworkManager* client : owned.server.Observers()) {
            engine::NetworkIdentity* copy = client->Client()->Find(id);
            ASSERT_NE(copy, nullptr) << fighter->HeroName.Get().str();
            Stats& seen = *copy->gameObject().GetComponent<Stats>();
            EXPECT_EQ(Differences(seen, *fighter), "") << fighter->HeroName.Get().str();
            EXPECT_EQ(FullForm(seen), FullForm(*fighter)) << fighter->HeroName.Get().str();
            ++compared;
        }
    }
    EXPECT_EQ(compared, 2 * static_cast<int>(owned.match->Fighters().size()));
}

}  // namespace
