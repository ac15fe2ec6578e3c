// The thrown object: the arc each copy flies, the explosion it leaves where it is when the
// flight or the life time ends, and its wire form with the mask written twice.

#include <cmath>

#include <gtest/gtest.h>

#include "tests/game/battle/skills/SkillKit.h"

namespace {

using skilltest::Field;
using skilltest::kMatchA;
using skilltest::Kind;
using skilltest::Of;
using skilltest::Strike;

// A battle with a caster and an enemy. The enemy stands at x = 10, the point several tests aim at,
// so an explosion there has someone to hit. The throw itself starts at the origin, not at the
// caster.
struct Throw {
    // Must stay the first member: caster and enemy call f.Fighter in their initializers, and
    // members are initialized in declaration order.
    Field f;
    Stats& caster = f.Fighter(kMatchA, 1, {0.f, 0.f, -5.f});
    Stats& enemy = f.Fighter(kMatchA, 2, {10.f, 0.f, 0.f});

    // With false the field has no host, so a client has to be joined separately before a second
    // copy can exist.
    explicit Throw(bool host = true) : f(host) {}

    TrowAndExplodeSkill* Cast(engine::Vector3 target, float lifeTime = 3.f, bool keepOnServer = false,
                              const std::string& kind = Of(Kind::TrowAndExplodeSkill)) {
        return f.Cast<TrowAndExplodeSkill>(kind, Strike(lifeTime), caster, {0.f, 0.f, 0.f}, std::nullopt,
                                           keepOnServer, target);
    }
    // Collects the live explosions of the whole process, so a client's copy counts beside the
    // server's. Those already queued for destruction are skipped, because the search can still
    // return them.
    static std::vector<OneTimeExplosionDamageSkill*> Blasts() {
        std::vector<OneTimeExplosionDamageSkill*> out;
        for (auto* b : engine::FindObjectsOfType<OneTimeExplosionDamageSkill>())
            if (!b->gameObject().IsDestroyQueued()) out.push_back(b);
        return out;
    }
};

TEST(Thrown, TenUnitsAwayLandsOnTimeAndExplodesThere) {
    Throw w;
    // Held through engine::Ptr because the object is destroyed during the test: the handle then
    // tests false, where a raw pointer would dangle.
    engine::Ptr<TrowAndExplodeSkill> thrown = w.Cast({10.f, 0.f, 0.f});
    ASSERT_TRUE(thrown);
    EXPECT_NEAR(thrown->vx, 7.f, 0.01f);
    EXPECT_NEAR(thrown->vy, 7.f, 0.01f);
    // Ten units at 7 units a second horizontally take 10 / 7 = 1.43 seconds. With 7 upward as
    // well, the object is back at its starting height at that moment under a gravity of about 9.8.
    EXPECT_NEAR(thrown->flightDuration, 1.43f, 0.01f);
    w.f.Advance(0.7f);
    EXPECT_TRUE(thrown);
    // About halfway, near the top of the arc: 7 * 0.7 - 9.8 * 0.7 * 0.7 / 2 is about 2.5.
    EXPECT_GT(thrown->ProjectilePosition().y, 2.f);
    EXPECT_TRUE(Throw::Blasts().empty());
    // Brings the total to 1.5 seconds, just past the flight time of 1.43.
    w.f.Advance(0.8f);
    EXPECT_FALSE(thrown);
    const auto blasts = Throw::Blasts();
    ASSERT_EQ(blasts.size(), 1u);
    const engine::Vector3 at = blasts[0]->transform().Position();
    EXPECT_NEAR(at.x, 10.f, 0.3f);
    EXPECT_NEAR(at.y, 0.f, 0.3f);
    w.f.Advance(0.1f);
    EXPECT_EQ(Field::Hits(w.enemy), 1);
    // The explosion ends at its DestroyTime at the latest.
    w.f.Advance(1.5f);
    EXPECT_TRUE(Throw::Blasts().empty());
}

TEST(Thrown, WhereTheFlightEnds) {
    struct Case {
        const char* name;
        engine::Vector3 target;
        float lifeTime, after;
        float x, y;  // where the explosion stands
    } const cases[] = {
        {"a life time shorter than the flight explodes in the air", {10.f, 0.f, 0.f}, 0.5f, 0.55f, 3.5f, 2.3f},
        {"a target at the start explodes at once", {0.f, 0.f, 0.f}, 3.f, 0.02f, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        Throw w;
        engine::Ptr<TrowAndExplodeSkill> thrown = w.Cast(c.target, c.lifeTime);
        w.f.Advance(c.after);
        EXPECT_FALSE(thrown) << c.name;
        const auto blasts = Throw::Blasts();
        ASSERT_EQ(blasts.size(), 1u) << c.name;
        EXPECT_NEAR(blasts[0]->transform().Position().x, c.x, 0.3f) << c.name;
        EXPECT_NEAR(blasts[0]->transform().Position().y, c.y, 0.4f) << c.name;
    }
}

TEST(Thrown, OneKeptOnTheServerExplodesAtItsLaunchPointAtItsLifeTimeAndGoes) {
    Throw w;
    // The life time of 1 second is shorter than the 1.43 second flight to this target, and the
    // checks at 0.5 and 1.1 seconds lie on either side of it.
    engine::Ptr<TrowAndExplodeSkill> thrown = w.Cast({10.f, 0.f, 0.f}, 1.f, true);
    w.f.Advance(0.5f);
    EXPECT_FALSE(thrown->Flying());
    EXPECT_TRUE(Throw::Blasts().empty());
    w.f.Advance(0.6f);
    EXPECT_FALSE(thrown);
    const auto blasts = Throw::Blasts();
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_NEAR(engine::Distance(blasts[0]->transform().Position(), {0.f, 0.f, 0.f}), 0.f, 0.01f);
}

TEST(Thrown, AHostFliesItsOneCopyOnce) {
    Throw w;
    engine::Ptr<TrowAndExplodeSkill> thrown = w.Cast({10.f, 0.f, 0.f});
    w.f.Advance(0.5f);
    // Flown twice as fast, it would be near x = 7 by now.
    EXPECT_NEAR(thrown->ProjectilePosition().x, 3.5f, 0.3f);
}

TEST(Thrown, APureClientFliesItsOwnCopyAndSeesTheExplosionOnlyWhenItIsSpawned) {
    for (bool keepBlast : {false, true}) {
        Throw w(false);
        engine::NetworkManager& client = w.f.JoinClient(kMatchA);
        TrowAndExplodeSkill* thrown = w.Cast({10.f, 0.f, 0.f});
        // Set before the first Pump, so the flag is in place before the object reaches the client.
        thrown->DontSpawnOnClients = keepBlast;
        w.f.net.Pump(3);
        TrowAndExplodeSkill* copy = w.f.CopyOn<TrowAndExplodeSkill>(client, *thrown);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, thrown);
        EXPECT_EQ(copy->Target.Get(), engine::Vector3(10.f, 0.f, 0.f));
        // Both copies live in the same process, so one Advance moves them together and their
        // positions can be compared directly.
        w.f.Advance(0.5f);
        EXPECT_TRUE(copy->Flying());
        EXPECT_NEAR(copy->ProjectilePosition().x, thrown->ProjectilePosition().x, 0.3f);
        w.f.Advance(1.2f);
        // After 1.7 seconds in all, the server object and the client's copy must both be gone.
        EXPECT_EQ(engine::FindObjectsOfType<TrowAndExplodeSkill>().size(), 0u) << keepBlast;
        // The explosion exists on the server, and on the client only when it was spawned there;
        // a kept one still damages.
        const std::size_t copies = keepBlast ? 1u : 2u;
        EXPECT_EQ(Throw::Blasts().size(), copies) << keepBlast;
        w.f.Advance(0.1f);
        // One hit in both rounds: where the client has an explosion of its own, that second copy
        // must not damage the enemy again.
        EXPECT_EQ(Field::Hits(w.enemy), 1) << keepBlast;
    }
}

TEST(Thrown, TheWireCarriesTheMaskBeforeEachBlock) {
    Throw w;
    TrowAndExplodeSkill* thrown = w.Cast({1.f, 2.f, 3.f});
    auto bytes = [](const engine::Writer& wr) {
        return std::vector<std::uint8_t>(wr.Bytes(), wr.Bytes() + wr.Size());
    };
    // Builds the expected bytes from a list of masks and a list of floats, taken in the order that
    // layout gives. For example {0, 1, 0} writes mask, float, mask.
    auto expect = [](std::initializer_list<std::uint64_t> masks, std::initializer_list<float> floats,
                     std::initializer_list<int> layout) {
        // layout: 0 = next mask, 1 = next float
        engine::Writer e;
        auto m = masks.begin();
        auto f = floats.begin();
        for (int part : layout) {
            if (part == 0) e.WriteUInt64(*m++);
            else e.WriteFloat(*f++);
        }
        return std::vector<std::uint8_t>(e.Bytes(), e.Bytes() + e.Size());
    };
    engine::Writer full;
    thrown->OnSerialize(full, true);
    // The full state has no mask at all: the life time of 3 comes first, then the three
    // coordinates of the target.
    EXPECT_EQ(bytes(full), expect({}, {3.f, 1.f, 2.f, 3.f}, {1, 1, 1, 1}));

    // Bit 1 stands for the life time and bit 2 for the target. The mask is written before each of
    // the two blocks even when that block is empty, so a change of life time alone gives 1, 5.0, 1
    // and a change of both gives 3, 5.0, 3 and the coordinates.
    struct Case {
        const char* name;
        bool life, target;
        std::vector<std::uint8_t> expected;
    } const cases[] = {
        {"life time only", true, false, expect({1, 1}, {5.f}, {0, 1, 0})},
        {"target only", false, true, expect({2, 2}, {4.f, 5.f, 6.f}, {0, 0, 1, 1, 1})},
        {"both", true, true, expect({3, 3}, {5.f, 4.f, 5.f, 6.f}, {0, 1, 0, 1, 1, 1})},
    };
    for (const Case& c : cases) {
        // Puts both fields back and clears the dirty bits, so that the mask holds only what this
        // case changes.
        thrown->SkillLifeTime.SetWithoutSync(3.f);
        thrown->Target.SetWithoutSync({1.f, 2.f, 3.f});
        thrown->ClearDirty();
        if (c.life) thrown->SkillLifeTime = 5.f;
        if (c.target) thrown->SetTargetPosition({4.f, 5.f, 6.f});
        engine::Writer changes;
        EXPECT_TRUE(thrown->OnSerialize(changes, false)) << c.name;
        EXPECT_EQ(bytes(changes), c.expected) << c.name;
        // A fresh copy reads them back.
        TrowAndExplodeSkill* copy = w.Cast({5.f, 0.f, 0.f});
        ASSERT_NE(copy, nullptr);
        engine::Reader r(c.expected.data(), c.expected.size());
        copy->OnDeserialize(r, false);
        // The copy was cast with a life time of 3, so it must still have 3 when the mask left that
        // field out.
        EXPECT_EQ(copy->SkillLifeTime.Get(), c.life ? 5.f : 3.f) << c.name;
        if (c.target) {
            EXPECT_EQ(copy->Target.Get(), engine::Vector3(4.f, 5.f, 6.f)) << c.name;
        }
    }
    // A mask naming no field is refused.
    const std::vector<std::uint8_t> bad = expect({4, 4}, {}, {0, 0});
    engine::Reader r(bad.data(), bad.size());
    EXPECT_THROW(thrown->OnDeserialize(r, false), engine::WireError);
}

TEST(Thrown, ASummoningPotionsExplosionStaysOnTheServerAndSummonsAtOnce) {
    Throw w;
    // Target and start are the same point, so the object explodes at once and a short Advance is
    // enough.
    engine::Ptr<TrowAndExplodeSkill> thrown = w.Cast({0.f, 0.f, 0.f}, 3.f, false, "test/ThrownSummon");
    w.f.Advance(0.1f);
    const auto summons = engine::FindObjectsOfType<SummonSkill>();
    ASSERT_EQ(summons.size(), 1u);
    // The summoning explosion is never spawned on the network, and still it summons and is active.
    EXPECT_FALSE(summons[0]->Identity()->IsServer());
    ASSERT_TRUE(summons[0]->Summon);
    // The summoned unit gets the caster's team number, 1.
    EXPECT_EQ(summons[0]->Summon->Stats->HeroTeam.Get(), 1);
    EXPECT_TRUE(summons[0]->Active);
}

}  // namespace
