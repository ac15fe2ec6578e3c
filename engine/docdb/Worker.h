#pragma once
// One thread that runs work handed over by its owner's thread, in the order given, so that a
// store's slow steps (a commit that waits for the disk) do not hold the owner. Each piece of work
// comes with a `done` step that runs back on the owner's thread, in the same order, the first
// time the owner calls RunFinished after the work has run: the owner never waits for the work,
// and the work never touches the owner's objects.
//
// The queue is bounded: Post waits while `capacity` pieces are waiting to run. The thread starts
// with the first Post. Every call except the work itself is made on the owner's thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace engine::docdb {

class Worker {
public:
    explicit Worker(std::size_t capacity);
    // Stops after the work that is running; work still waiting is dropped (call Drain first).
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Queues `work` for the worker thread; `done` runs on this thread afterwards (see
    // RunFinished). Waits while the queue is full; true when it had to.
    bool Post(std::function<void()> work, std::function<void()> done);
    // Runs the `done` step of every piece of work that has run, in the order posted; their number.
    std::size_t RunFinished();
    // Waits until every queued piece of work has run, at most `limit`, then runs the finished
    // ones' `done` steps unless `runDone` is false (they are dropped). False when some work is
    // still waiting or running.
    bool Drain(std::chrono::milliseconds limit, bool runDone = true);
    // Pieces of work posted whose `done` step has not run yet.
    std::size_t Pending() const { return done_.size(); }

private:
    void Loop();
    void Stop();

    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable wake_;      // work arrived or stop asked: the worker
    std::condition_variable progress_;  // a piece of work ran: the owner
    std::deque<std::function<void()>> work_;
    std::uint64_t finished_ = 0;  // pieces of work run, under mutex_
    bool stop_ = false;
    std::thread thread_;

    // The owner's side: each posted piece's number and `done` step.
    std::uint64_t posted_ = 0;
    std::deque<std::pair<std::uint64_t, std::function<void()>>> done_;
};

}  // namespace engine::docdb
