/*
 * Draws from seeded sources and checks the bounds, spread and repeatability of integer ranges, and
 * the limits of floats and sphere points.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"

TEST(Random, IntegerRangesExcludeTheUpperBoundAndSeedsRepeat) {
    engine::RandomSource r(42);
    std::vector<int> seen(36, 0);
    for (int i = 0; i < 36000; ++i) {
        int n = r.Range(0, 36);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 36);
        seen[n]++;
    }
    // 36000 draws over 36 values average 1000 each, so 800 leaves room for chance.
    for (int count : seen) EXPECT_GT(count, 800);
    EXPECT_EQ(r.Range(5, 5), 5);
    // An empty or reversed range gives its first argument.
    EXPECT_EQ(r.Range(5, 2), 5);

    engine::RandomSource a(7), b(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

TEST(Random, FloatsAndSpherePoints) {
    engine::RandomSource r(1);
    for (int i = 0; i < 1000; ++i) {
        float f = r.Range(-0.1f, 0.1f);
        EXPECT_GE(f, -0.1f);
        EXPECT_LE(f, 0.1f);
        auto p = r.InsideUnitSphere();
        EXPECT_LE(glm::length(p), 1.0001f);
    }
}
