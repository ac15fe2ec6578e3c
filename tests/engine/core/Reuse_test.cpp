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

}  // namespace
