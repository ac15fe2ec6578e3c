// The save server's password work in turns, without a network: who runs when, and who is refused.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TestWorld.h"
#include "game/data/saveserver/PasswordTurns.h"

namespace {

using Outcome = PasswordTurns::Outcome;

class PasswordTurnsTest : public ::testing::Test {
protected:
    PasswordTurnsTest() {
        turns.Limits.CheckMsPerFrame = 0;  // one hashing request a frame
        turns.Limits.FailuresPerAccount = 3;
        turns.Limits.FailuresPerConnection = 4;
        turns.Limits.FailureWindowSeconds = 60;
    }

    // A request whose run and refusal are written down as "<name>" and "<name> refused".
    void Add(int connection, std::string name, std::string email = "kai@example.com", Outcome outcome = Outcome::Failed,
             engine::GameObject* owner = nullptr, bool checksPassword = true) {
        PasswordTurns::Request r;
        r.Command = "CmdLoadData";
        r.Connection = connection;
        r.Email = std::move(email);
        r.CountsFailures = checksPassword;
        r.Owner = engine::Ptr<engine::Object>(owner ? owner : &device);
        r.Run = [this, name, outcome] {
            seen.push_back(name);
            return outcome;
        };
        r.Refuse = [this, name] { seen.push_back(name + " refused"); };
        turns.Add(std::move(r));
    }
    // One frame's turns: what ran or was refused in it.
    std::vector<std::string> Frame() {
        seen.clear();
        world.Frame();
        turns.RunTurns();
        return seen;
    }

    engine::test::World world;
    engine::LogCapture log;
    engine::GameObject& device = world.Create("Device");
    PasswordTurns turns;
    std::vector<std::string> seen;
};

using Seen = std::vector<std::string>;

TEST_F(PasswordTurnsTest, ConnectionsTakeTurnsAndEachIsServedInOrder) {
    for (const char* n : {"a1", "a2", "a3"}) Add(1, n, "a@example.com", Outcome::Passed);
    Add(2, "b1", "b@example.com", Outcome::Passed);
    engine::GameObject& gone = world.Create("Gone");
    Add(3, "c1", "c@example.com", Outcome::Passed, &gone);
    engine::Destroy(&gone);
    EXPECT_EQ(Frame(), Seen{"a1"});
    EXPECT_EQ(Frame(), Seen{"b1"});  // the closed connection's request is dropped unanswered
    EXPECT_EQ(Frame(), Seen{"a2"});
    EXPECT_EQ(Frame(), Seen{"a3"});
    EXPECT_EQ(turns.Waiting(), 0u);
}

TEST_F(PasswordTurnsTest, FailuresLockTheAccountAndTheConnectionUntilTheWindowPasses) {
    for (const char* n : {"f1", "f2", "f3", "f4", "f5"}) Add(1, n);
    EXPECT_EQ(Frame(), Seen{"f1"});
    EXPECT_EQ(Frame(), Seen{"f2"});
    // Refusals cost no hash: they follow in the same frame.
    EXPECT_EQ(Frame(), (Seen{"f3", "f4 refused", "f5 refused"}));
    // The account is locked for every connection; creating an account checks no password.
    Add(2, "other device, same account", "kai@example.com", Outcome::Passed);
    Add(3, "creation", "kai@example.com", Outcome::Passed, nullptr, false);
    EXPECT_EQ(Frame(), (Seen{"other device, same account refused", "creation"}));
    EXPECT_TRUE(log.Contains("CmdLoadData: wrong password or no such account on connection 1"));
    EXPECT_TRUE(log.Contains("CmdLoadData refused on connection 2: too many failed password attempts"));
    EXPECT_FALSE(log.Contains("kai@example.com"));

    world.Advance(59);
    Add(1, "late", "ann@example.com", Outcome::Passed);
    EXPECT_EQ(Frame(), Seen{"late"});  // the connection has 3 failures of its 4
    Add(2, "still locked");
    EXPECT_EQ(Frame(), Seen{"still locked refused"});
    world.Advance(1.1f);
    Add(2, "after the window");
    EXPECT_EQ(Frame(), Seen{"after the window"});
}

TEST_F(PasswordTurnsTest, RequestsBeyondAConnectionsWaitingLimitAreRefusedInTheirOrder) {
    turns.Limits.WaitingPerConnection = 2;
    for (const char* n : {"r1", "r2", "r3", "r4"}) Add(1, n, "kai@example.com", Outcome::Passed);
    EXPECT_EQ(Frame(), Seen{"r1"});
    EXPECT_EQ(Frame(), (Seen{"r2", "r3 refused", "r4 refused"}));
    EXPECT_TRUE(log.Contains("CmdLoadData refused on connection 1: it has too many requests waiting"));
}

}  // namespace
