// The store's worker thread: work in order off the owner's thread, its done steps back on the
// owner's thread, a full queue making the owner wait, and a bounded drain.
#include "engine/docdb/Worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace {

using engine::docdb::Worker;
using namespace std::chrono_literals;

TEST(Worker, RunsWorkInOrderOffThisThreadAndDoneStepsHereOnlyWhenAsked) {
    Worker worker(8);
    const auto owner = std::this_thread::get_id();
    std::vector<int> ran, done;  // ran: written by the worker only, read after the drain
    std::atomic<bool> offThread = true;
    for (int i = 0; i < 50; ++i)
        worker.Post(
            [&, i] {
                if (std::this_thread::get_id() == owner) offThread = false;
                ran.push_back(i);
            },
            [&, i] {
                EXPECT_EQ(std::this_thread::get_id(), owner);
                done.push_back(i);
            });
    // Nothing comes back before the owner asks for it.
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(worker.Drain(5s));
    EXPECT_TRUE(offThread);
    std::vector<int> expected;
    for (int i = 0; i < 50; ++i) expected.push_back(i);
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(done, expected);
    EXPECT_EQ(worker.Pending(), 0u);
    EXPECT_EQ(worker.RunFinished(), 0u);
}

TEST(Worker, AFullQueueMakesTheOwnerWaitAndADrainGivesUpAtItsLimit) {
    Worker worker(1);
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<bool> started = false, released = false;
    std::atomic<int> ran = 0;
    worker.Post(
        [&] {
            started = true;
            gate.wait();
            ++ran;
        },
        nullptr);
    while (!started) std::this_thread::yield();
    // The first piece is running, held at the gate: the second one fills the queue.
    EXPECT_FALSE(worker.Post([&] { ++ran; }, nullptr));
    EXPECT_FALSE(worker.Drain(50ms));
    EXPECT_EQ(ran, 0);
    std::thread opener([&] {
        std::this_thread::sleep_for(100ms);
        released = true;
        release.set_value();
    });
    // A third post waits until the second one is taken, which the gate holds back.
    EXPECT_TRUE(worker.Post([&] { ++ran; }, nullptr));
    EXPECT_TRUE(released);
    opener.join();
    EXPECT_TRUE(worker.Drain(5s));
    EXPECT_EQ(ran, 3);
}

TEST(Worker, ADrainThatDropsTheDoneStepsStillRunsTheWork) {
    int done = 0;
    std::atomic<int> ran = 0;
    {
        Worker worker(4);
        for (int i = 0; i < 10; ++i) worker.Post([&] { ++ran; }, [&] { ++done; });
        EXPECT_TRUE(worker.Drain(5s, false));
        EXPECT_EQ(worker.Pending(), 0u);
    }
    EXPECT_EQ(ran, 10);
    EXPECT_EQ(done, 0);
}

}  // namespace
