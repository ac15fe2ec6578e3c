#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Runtime.h"
#include "engine/core/TestWorld.h"

namespace {

// Blocks in use never overlap, and a block given back is the next one taken of its size.
TEST(BlockPool, BlocksInUseAreApartAndGivenBackOnesAreReused) {
    const std::size_t sizes[] = {1, 64, 65, 200, 4096, 5000};
    // The second pass takes the blocks the first gave back.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::pair<void*, std::size_t>> taken;
        for (int copy = 0; copy < 3; ++copy)
            for (std::size_t size : sizes) {
                void* b = engine::BlockPool::Take(size);
                std::memset(b, 0xA0 + copy, size);
                taken.emplace_back(b, size);
            }
        for (std::size_t i = 0; i < taken.size(); ++i)
            for (std::size_t j = i + 1; j < taken.size(); ++j) {
                auto* a = static_cast<char*>(taken[i].first);
                auto* b = static_cast<char*>(taken[j].first);
                EXPECT_TRUE(a + taken[i].second <= b || b + taken[j].second <= a)
                    << "pass " << pass << ": " << i << " and " << j << " overlap";
            }
        for (auto& [b, size] : taken) engine::BlockPool::Give(b, size);
    }
#if !defined(__SANITIZE_ADDRESS__)
    void* b = engine::BlockPool::Take(64);
    engine::BlockPool::Give(b, 64);
    EXPECT_EQ(engine::BlockPool::Take(40), b);
    engine::BlockPool::Give(b, 40);
#endif
}

struct Mark : engine::Component {};

// The walk without a list finds what GetComponentsInChildren finds, in the same order, with
// and without the inactive part of the tree.
TEST(ForEachComponentInChildren, FindsWhatTheListFinds) {
    engine::test::World world;
    engine::GameObject& root = world.Create("root");
    engine::GameObject& a = world.Create("a", &root);
    engine::GameObject& b = world.Create("b", &root);
    engine::GameObject& deep = world.Create("deep", &b);
    for (engine::GameObject* g : {&root, &a, &deep, &deep}) g->AddComponent<Mark>();
    b.SetActive(false);
    for (bool includeInactive : {false, true}) {
        std::vector<Mark*> walked;
        root.ForEachComponentInChildren<Mark>(includeInactive, [&](Mark& m) { walked.push_back(&m); });
        EXPECT_EQ(walked, root.GetComponentsInChildren<Mark>(includeInactive)) << includeInactive;
        EXPECT_EQ(walked.size(), includeInactive ? 4u : 2u);
    }
}

struct Ticking : engine::Component {
    int updates = 0;
    int mark = 7;
    void Update() override { ++updates; }
};
struct OtherTicking : engine::Component {
    int updates = 0;
    int mark = 9;
    void Update() override { ++updates; }
};

// Objects and components take their memory from the pool: one made where a destroyed one was
// is a new component to every list and reference (the old one's weak reference stays null, and
// the new one is updated once a frame, not also in the old one's place).
TEST(PooledObjects, AComponentMadeWhereADestroyedOneWasStartsClean) {
    engine::test::World world;
    engine::GameObject& first = world.Create("first");
    Ticking& old = first.AddComponent<Ticking>();
    const void* oldAt = &old;
    const engine::Ptr<Ticking> oldRef = &old;
    world.Frame();
    engine::Runtime::Get().Destroy(&first);
    world.Frame();
    ASSERT_FALSE(oldRef);

    engine::GameObject& second = world.Create("second");
    OtherTicking& now = second.AddComponent<OtherTicking>();
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(static_cast<const void*>(&now), oldAt) << "the freed block is the next one of its size";
#endif
    world.Frames(3);
    EXPECT_EQ(now.updates, 3);
    EXPECT_EQ(now.mark, 9);
    EXPECT_FALSE(oldRef);
}

struct Large : engine::Component {
    unsigned char bytes[5000] = {};
};
struct alignas(64) Aligned : engine::Component {
    float lane[16] = {};
};

// Blocks beyond the pool's sizes and over-aligned classes are made and freed as before.
TEST(PooledObjects, LargeAndOverAlignedComponentsAreMadeAndFreed) {
    engine::test::World world;
    for (int round = 0; round < 2; ++round) {
        engine::GameObject& g = world.Create("holder");
        Large& large = g.AddComponent<Large>();
        Aligned& aligned = g.AddComponent<Aligned>();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&aligned) % 64, 0u);
        large.bytes[4999] = 1;
        aligned.lane[15] = 1.f;
        EXPECT_EQ(g.GetComponent<Large>(), &large);
        engine::Runtime::Get().DestroyImmediate(&g);
    }
}

}  // namespace
