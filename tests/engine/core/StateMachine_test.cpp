#include <gtest/gtest.h>

#include "engine/core/StateMachine.h"
#include "engine/core/TestWorld.h"

namespace {

enum class S { Init, Idle, Busy, Revive };

struct Owner : engine::Component {
    engine::StateMachine<S> fsm{*this};
    std::vector<std::string> log;

    void Awake() override {
        fsm.OnEnter(S::Init, [this] { log.push_back("enter Init"); })
            .OnExit(S::Init, [this] { log.push_back("exit Init"); })
            .OnEnter(S::Idle, [this] { log.push_back("enter Idle"); })
            .OnUpdate(S::Idle, [this] { log.push_back("update Idle"); })
            .OnFixedUpdate(S::Idle, [this] { log.push_back("fixed Idle"); })
            .OnExit(S::Idle, [this] { log.push_back("exit Idle"); })
            .OnEnter(S::Busy, [this] { log.push_back("enter Busy"); })
            .OnEnterSequence(S::Revive, [this]() -> engine::Routine {
                log.push_back("revive begins");
                fsm.ChangeState(S::Idle);  // asked during the sequence
                co_await engine::WaitForSeconds(0.5f);
                log.push_back("revive ends");
            });
        fsm.Start(S::Init);
    }
    void Update() override { fsm.RunUpdate(); }
    void FixedUpdate() override { fsm.RunFixedUpdate(); }
};

TEST(StateMachine, EntersFirstStateAndRunsExitThenEnterOnChange) {
    engine::test::World w;
    auto& o = w.Create("o").AddComponent<Owner>();
    EXPECT_EQ(o.log, (std::vector<std::string>{"enter Init"}));
    o.fsm.ChangeState(S::Idle);
    EXPECT_EQ(o.log, (std::vector<std::string>{"enter Init", "exit Init", "enter Idle"}));
    EXPECT_EQ(o.fsm.LastState(), S::Init);
    o.fsm.ChangeState(S::Idle);  // already current: nothing
    EXPECT_EQ(o.log.size(), 3u);
    w.Frame(0.02f);
    EXPECT_EQ(o.log[3], "fixed Idle");
    EXPECT_EQ(o.log[4], "update Idle");
}

TEST(StateMachine, StatesWithoutHandlersAreFine) {
    engine::test::World w;
    auto& o = w.Create("o").AddComponent<Owner>();
    o.fsm.ChangeState(S::Busy);
    o.fsm.ChangeState(S::Init);  // Busy has no exit handler
    EXPECT_EQ(o.log.back(), "enter Init");
    EXPECT_EQ(o.fsm.LastState(), S::Busy);
}

TEST(StateMachine, AChangeAskedDuringAnEnterSequenceTakesEffectWhenItEnds) {
    engine::test::World w;
    auto& o = w.Create("o").AddComponent<Owner>();
    o.fsm.ChangeState(S::Revive);
    EXPECT_EQ(o.fsm.Current(), S::Revive);
    w.Advance(0.3f);
    EXPECT_EQ(o.fsm.Current(), S::Revive);
    EXPECT_EQ(std::count(o.log.begin(), o.log.end(), "update Idle"), 0);
    w.Advance(0.3f);
    EXPECT_EQ(o.fsm.Current(), S::Idle);
    auto ends = std::find(o.log.begin(), o.log.end(), "revive ends");
    ASSERT_NE(ends, o.log.end());
    EXPECT_EQ(*(ends + 1), "enter Idle");
    EXPECT_EQ(o.fsm.LastState(), S::Revive);
}

TEST(StateMachine, StoppedEnterSequenceDoesNotLeaveTheRunnerStuck) {
    engine::test::World w;
    auto& o = w.Create("o").AddComponent<Owner>();
    o.fsm.ChangeState(S::Revive);
    o.StopAllCoroutines();
    EXPECT_FALSE(o.fsm.IsEntering());
    o.fsm.ChangeState(S::Busy);
    EXPECT_EQ(o.fsm.Current(), S::Busy);
}

}  // namespace
