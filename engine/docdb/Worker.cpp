/*
 * Hands closures from an owner's thread to one background thread and brings their completion steps
 * back by number. Post numbers each piece from posted_ and Loop runs them first in, first out,
 * counting them in finished_, so a completion step is due once its number is no higher than that
 * count. The mutex guards the work queue, the stop flag and finished_; posted_ and done_ belong to
 * the owner's side and are used without it.
 */
#include "engine/docdb/Worker.h"

namespace engine::docdb {

// A capacity of 0 becomes 1: with 0, Post would wait for a queue size below zero and never return.
Worker::Worker(std::size_t capacity) : capacity_(capacity ? capacity : 1) {}

Worker::~Worker() { Stop(); }

void Worker::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        work_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool Worker::Post(std::function<void()> work, std::function<void()> done) {
    bool waited = false;
    {
        std::unique_lock lock(mutex_);
        if (work_.size() >= capacity_) {
            waited = true;
            progress_.wait(lock, [&] { return work_.size() < capacity_; });
        }
        work_.push_back(std::move(work));
        if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    }
    wake_.notify_one();
    done_.emplace_back(++posted_, std::move(done));
    return waited;
}

std::size_t Worker::RunFinished() {
    if (done_.empty()) return 0;
    std::uint64_t finished;
    {
        std::lock_guard lock(mutex_);
        finished = finished_;
    }
    std::size_t ran = 0;
    // A `done` step may post more work: take each one off the queue before running it.
    while (!done_.empty() && done_.front().first <= finished) {
        std::function<void()> done = std::move(done_.front().second);
        done_.pop_front();
        if (done) done();
        ++ran;
    }
    return ran;
}

bool Worker::Drain(std::chrono::milliseconds limit, bool runDone) {
    const std::uint64_t target = posted_;
    bool all;
    {
        std::unique_lock lock(mutex_);
        all = progress_.wait_for(lock, limit, [&] { return finished_ >= target; });
    }
    if (runDone) {
        RunFinished();
    } else {
        std::lock_guard lock(mutex_);
        while (!done_.empty() && done_.front().first <= finished_) done_.pop_front();
    }
    return all;
}

void Worker::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !work_.empty(); });
        if (stop_) return;
        std::function<void()> work = std::move(work_.front());
        work_.pop_front();
        // The slot is free as soon as the work is taken; a Post waiting for it may go on.
        progress_.notify_all();
        lock.unlock();
        work();
        // Destroys the closure and its captures outside the lock, and before the piece counts as
        // finished.
        work = nullptr;
        lock.lock();
        ++finished_;
        progress_.notify_all();
    }
}

}  // namespace engine::docdb
