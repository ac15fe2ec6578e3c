/*
 * Declares the bookkeeping for suspended coroutines and delayed calls, sorted into queues by what
 * they wait for. A sequence owns a slot, and each wait entry names that slot, its generation and
 * the coroutine handle to resume. Timed waits and invokes sit in heaps with the earliest due on
 * top, while frame, fixed-step and condition waits sit in plain lists.
 */
#pragma once
// Internal: the runtime's queues of waiting sequences and pending invokes.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <deque>
#include <queue>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;

class Scheduler {
public:
    static Scheduler& Get();

    // --- sequences ---
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle h);
    bool IsRunning(RoutineHandle h) const;
    void StopAllOf(Component& owner);

    void WaitScaled(std::uint32_t slot, std::coroutine_handle<> h, double seconds);
    void WaitRealtime(std::uint32_t slot, std::coroutine_handle<> h, double seconds);
    void WaitNextFrame(std::uint32_t slot, std::coroutine_handle<> h);
    void WaitEndOfFrame(std::uint32_t slot, std::coroutine_handle<> h);
    void WaitFixedStep(std::uint32_t slot, std::coroutine_handle<> h);
    void WaitCondition(std::uint32_t slot, std::coroutine_handle<> h, std::function<bool()> cond, bool whileTrue);
    void MarkFailed(std::uint32_t slot);
    bool StopRequested(std::uint32_t slot) const;

    // Resumes what is due after the frame's updates.
    void RunFrameWaits();
    void RunEndOfFrame();
    void RunFixedStepWaits();

    // --- invokes ---
    void AddInvoke(Component& owner, const std::string& name, double delay, double period,
                   std::function<void()> fn);
    void CancelInvokes(Component& owner);
    void CancelInvokes(Component& owner, std::string_view name);
    bool IsInvoking(const Component& owner, std::string_view name) const;
    void RunInvokes();

    void Reset();
    std::size_t RunningCount() const { return running_; }
    // Invokes waiting to run (a repeating one counts once).
    std::size_t InvokeCount() const { return invokes_.size() - freeInvokes_.size(); }

private:
    struct Slot {
        // Slots are reused, so a number alone does not identify a sequence. Wait entries store the
        // generation too, which lets an entry left by an earlier user be told from the current
        // one.
        std::uint32_t generation = 1;
        Routine::Handle top;
        Ptr<Component> owner;  // a step may destroy its owner at once (DestroyImmediate)
        bool used = false;
        bool resuming = false;
        bool stopRequested = false;
    };
    struct Timed {
        double due;
        std::uint64_t seq;
        std::int64_t frame;
        std::uint32_t slot;
        std::uint32_t generation;
        std::coroutine_handle<> h;
        // Used with std::greater, this puts the smallest due time on top of the heap. Equal times
        // fall back to seq: of (2.0, 7) and (2.0, 5), the second comes out first.
        bool operator>(const Timed& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    struct Simple {
        std::uint32_t slot;
        std::uint32_t generation;
        std::coroutine_handle<> h;
    };
    struct Conditional {
        std::uint32_t slot;
        std::uint32_t generation;
        std::coroutine_handle<> h;
        std::function<bool()> cond;
        bool whileTrue;
    };
    struct InvokeEntry {
        Ptr<Component> owner;
        Component* rawOwner = nullptr;
        std::string name;
        std::function<void()> fn;
        double due = 0;
        double period = -1;
        std::uint64_t seq = 0;
        bool live = false;
        bool running = false;
    };
    // The heap orders these small keys instead of whole entries, so reordering never moves a name
    // or a function. Both key and entry hold seq, so a key can be matched against what its index
    // now holds.
    struct InvokeKey {
        double due;
        std::uint64_t seq;
        std::uint32_t index;
        bool operator>(const InvokeKey& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };

    void Resume(std::uint32_t slot, std::uint32_t generation, std::coroutine_handle<> h);
    void Finish(std::uint32_t slot);
    void FreeInvoke(std::uint32_t index);
    // Serves either heap; now must come from the clock that heap's due times were measured on.
    void RunTimed(std::priority_queue<Timed, std::vector<Timed>, std::greater<>>& heap, double now);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t running_ = 0;
    std::uint64_t seq_ = 0;
    std::priority_queue<Timed, std::vector<Timed>, std::greater<>> scaled_, realtime_;
    // A resumed coroutine may wait again at once. With the list swapped out first, its new entry
    // lands outside the one being walked.
    std::vector<Simple> nextFrame_, endOfFrame_, fixedStep_;
    std::vector<Conditional> conditions_;
    // The spares the lists are swapped with while they run.
    std::vector<Simple> nextFrameRun_, endOfFrameRun_, fixedStepRun_;
    std::vector<Conditional> conditionsRun_, conditionsKept_;

    // Appending to a deque leaves references to its elements valid, where a growing vector would
    // move the function being called.
    std::deque<InvokeEntry> invokes_;  // stable while an entry's method runs
    // Indexes into invokes_ open for reuse. InvokeCount subtracts them: ten entries with three
    // free count as seven.
    std::vector<std::uint32_t> freeInvokes_;
    std::priority_queue<InvokeKey, std::vector<InvokeKey>, std::greater<>> invokeHeap_;
};

}  // namespace engine
