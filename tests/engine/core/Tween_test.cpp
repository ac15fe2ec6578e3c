#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/TestWorld.h"
#include "engine/core/Tween.h"

namespace {

TEST(Tween, MovesToTheTargetOverItsDurationAndCallsBack) {
    engine::test::World w;
    auto& g = w.Create("g");
    bool done = false;
    engine::Tweens::Move(g.transform(), {10, 0, 0}, 1.f).SetEase(engine::Ease::Linear).OnComplete([&] { done = true; });
    w.Advance(0.5f);
    EXPECT_NEAR(g.transform().Position().x, 5.f, 0.2f);
    EXPECT_FALSE(done);
    w.Advance(0.6f);
    EXPECT_FLOAT_EQ(g.transform().Position().x, 10.f);
    EXPECT_TRUE(done);
}

TEST(Tween, SequenceRunsStepsInOrderAndJoinRunsTogether) {
    engine::test::World w;
    auto& g = w.Create("g");
    std::vector<std::string> order;
    float alpha = 1.f;
    engine::Sequence s;
    s.Append(engine::Tweens::Scale(g.transform(), {2, 2, 2}, 0.5f))
        .Join(engine::Tweens::Fade([&] { return alpha; }, [&](float a) { alpha = a; }, 0.f, 0.5f))
        .AppendCallback([&] { order.push_back("mid"); })
        .AppendInterval(0.5f)
        .AppendCallback([&] { order.push_back("end"); })
        .OnComplete([&] { order.push_back("complete"); });
    EXPECT_FLOAT_EQ(s.Duration(), 1.f);
    w.Advance(0.55f);
    EXPECT_FLOAT_EQ(g.transform().LocalScale().x, 2.f);
    EXPECT_FLOAT_EQ(alpha, 0.f);
    EXPECT_EQ(order, (std::vector<std::string>{"mid"}));
    w.Advance(0.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"mid", "end", "complete"}));
}

TEST(Tween, DiesWithItsObjectAndKillCanComplete) {
    engine::test::World w;
    auto& g = w.Create("g");
    engine::Tweens::Move(g.transform(), {10, 0, 0}, 1.f);
    engine::Destroy(&g);
    w.Advance(1.f);  // no write into the freed transform
    EXPECT_EQ(engine::Tweens::ActiveCount(), 0u);

    float v = 0;
    bool done = false;
    auto t = engine::Tweens::Value(0, 4, 1.f, [&](float x) { v = x; }).OnComplete([&] { done = true; });
    t.Kill(true);
    EXPECT_FLOAT_EQ(v, 4.f);
    EXPECT_TRUE(done);
}

TEST(Tween, AStepOfASequenceStopsWhenItsObjectDies) {
    engine::test::World w;
    auto& g = w.Create("g");
    int writesAfterDeath = 0;
    bool dead = false;
    auto grow = [&](float to) {
        return engine::Tweens::Vector([] { return engine::Vector3(1.f); },
                                      [&](const engine::Vector3&) { writesAfterDeath += dead; },
                                      engine::Vector3(to), 0.5f, &g);
    };
    std::vector<std::string> order;
    engine::Sequence s;
    s.Append(grow(2.f)).Append(grow(0.f)).AppendCallback([&] { order.push_back("end"); });
    auto late = grow(3.f).SetDelay(5.f);
    w.Advance(0.3f);
    engine::Destroy(&g);
    dead = true;
    late.Kill(true);  // jumping to the end of a tween whose object is gone writes nothing
    w.Advance(1.f);
    EXPECT_EQ(writesAfterDeath, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"end"}));  // the sequence itself goes on
}

}  // namespace
