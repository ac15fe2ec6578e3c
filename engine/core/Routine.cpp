/*
 * Runs coroutines and delayed method calls for components. Start places a routine in a slot and
 * runs it to its first wait; the awaiter files the suspended handle in one of the scheduler's
 * queues, and the Run methods later pass it to Resume. Ending a routine does not search those
 * queues: its slot's generation moves on, and Resume drops entries that carry the old one. Invokes
 * follow the same idea, with a sequence number that tells a live heap key from a stale one.
 */
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace engine {

// --- coroutine plumbing ---

void Routine::promise_type::unhandled_exception() {
    // Read by FinalAwaiter, so that a parent does not carry on after a failed child. The mark on
    // the slot then makes Resume end the whole routine, not just the nested part that threw.
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in sequence: ") + e.what());
    } catch (...) {
        Log::Error("Exception in sequence");
    }
    if (slot != kNoRoutineSlot) Scheduler::Get().MarkFailed(slot);
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    // A finished child passes control straight to the waiting parent. With no parent, or after a
    // failure or stop, control falls back to Resume, which does the cleanup.
    if (p.continuation && !p.failed && (p.slot == kNoRoutineSlot || !Scheduler::Get().StopRequested(p.slot)))
        return p.continuation;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.h_.promise();
    cp.continuation = parent;
    // The child takes the parent's slot, so a wait inside it counts as a wait of the whole
    // routine. Start must therefore set the top promise's slot before the first resume.
    cp.slot = parent.promise().slot;
    return child.h_;
}

// The awaiters below file h, which may belong to a nested routine, under the slot of the routine
// as a whole; control then returns to Resume.
void WaitForSeconds::await_suspend(Routine::Handle h) const {
    Scheduler::Get().WaitScaled(h.promise().slot, h, seconds);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    Scheduler::Get().WaitRealtime(h.promise().slot, h, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const { Scheduler::Get().WaitNextFrame(h.promise().slot, h); }
void EndOfFrame::await_suspend(Routine::Handle h) const { Scheduler::Get().WaitEndOfFrame(h.promise().slot, h); }
void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    Scheduler::Get().WaitFixedStep(h.promise().slot, h);
}
void WaitUntil::await_suspend(Routine::Handle h) const {
    // The last argument picks the sense: false resumes once the condition holds, true once it no
    // longer does.
    Scheduler::Get().WaitCondition(h.promise().slot, h, condition, false);
}
void WaitWhile::await_suspend(Routine::Handle h) const {
    Scheduler::Get().WaitCondition(h.promise().slot, h, condition, true);
}

// --- scheduler ---

Scheduler& Scheduler::Get() {
    static Scheduler* s = new Scheduler();  // lives as long as the runtime, which is never destroyed
    return *s;
}

// The first stretch of the routine runs inside this call, so the returned handle may already
// belong to a finished routine. An invalid or completed routine yields an empty handle.
RoutineHandle Scheduler::Start(Component* owner, Routine routine) {
    if (!routine.Valid() || routine.Done()) return {};
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(Slot{});
    }
    Slot& s = slots_[index];
    s.used = true;
    s.stopRequested = false;
    s.resuming = false;
    s.owner = owner;
    s.top = routine.Release();
    s.top.promise().slot = index;
    ++running_;
    if (owner) owner->routines_.push_back(index);
    // Made before Resume, because the routine may finish in there and move the generation on, or
    // start others and grow slots_, which leaves s dangling.
    RoutineHandle handle{index, s.generation};
    Resume(index, s.generation, s.top);
    return handle;
}

void Scheduler::Resume(std::uint32_t slot, std::uint32_t generation, std::coroutine_handle<> h) {
    if (slot >= slots_.size()) return;
    {
        Slot& s = slots_[slot];
        // Guards h, whose frame may be gone. If slot 3 is stopped at generation 5, it moves to 6,
        // and a queued wait that still carries 5 is dropped here without touching h.
        if (!s.used || s.generation != generation || s.stopRequested) return;
        s.resuming = true;
    }
    // A step that destroys its own object outside a frame runs to its next wait first.
    Runtime::CallbackScope scope(Runtime::Get());
    h.resume();
    Slot& s = slots_[slot];  // the vector may have grown
    s.resuming = false;
    // Tests the top frame rather than h, since h may be a nested frame whose end is not the
    // routine's end.
    if (s.stopRequested || s.top.done()) Finish(slot);
}

// Empties and frees the slot before it destroys the coroutine frame. The new generation
// invalidates both the handles given out and the waits still queued.
void Scheduler::Finish(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.used) return;
    Routine::Handle top = s.top;
    Component* owner = s.owner.get();
    s.top = {};
    s.owner.reset();
    s.used = false;
    s.stopRequested = false;
    ++s.generation;
    freeSlots_.push_back(slot);
    --running_;
    if (owner) {
        auto& list = owner->routines_;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == slot) {
                list[i] = list.back();
                list.pop_back();
                break;
            }
        }
    }
    // Comes last because destructors of the frame's locals may call the scheduler again; by now
    // the slot and the owner's list are consistent, and s is no longer used.
    if (top) top.destroy();
}

void Scheduler::Stop(RoutineHandle h) {
    if (!h.Valid() || h.Slot >= slots_.size()) return;
    Slot& s = slots_[h.Slot];
    if (!s.used || s.generation != h.Generation) return;
    // A routine that stops itself is still executing, so its frame cannot be destroyed here. The
    // flag lets it run to its next wait or its end, where Resume finishes it.
    if (s.resuming) s.stopRequested = true;
    else Finish(h.Slot);
}

bool Scheduler::IsRunning(RoutineHandle h) const {
    if (!h.Valid() || h.Slot >= slots_.size()) return false;
    const Slot& s = slots_[h.Slot];
    return s.used && s.generation == h.Generation && !s.stopRequested;
}

// From the end, as CancelInvokes does: a finished routine leaves the list by the last one taking
// its place, and that one has been seen already.
void Scheduler::StopAllOf(Component& owner) {
    const auto& list = owner.routines_;
    // Counts down instead of looping until the list is empty: a routine being resumed is only
    // flagged and stays listed. The size is checked again because destroying one frame may end
    // other routines of the same owner.
    for (std::size_t i = list.size(); i-- > 0;)
        if (i < list.size()) {
            const std::uint32_t slot = list[i];
            Stop(RoutineHandle{slot, slots_[slot].generation});
        }
}

void Scheduler::MarkFailed(std::uint32_t slot) {
    if (slot < slots_.size() && slots_[slot].used) slots_[slot].stopRequested = true;
}

bool Scheduler::StopRequested(std::uint32_t slot) const {
    return slot < slots_.size() && slots_[slot].stopRequested;
}

void Scheduler::WaitScaled(std::uint32_t slot, std::coroutine_handle<> h, double seconds) {
    if (slot >= slots_.size()) return;
    // The frame number keeps a wait from ending in the frame it began: 0 seconds entered in frame
    // 10 resumes in frame 11 at the earliest.
    scaled_.push(Timed{Time::Driver::FrameTime() + seconds, ++seq_, Time::FrameCount(), slot,
                       slots_[slot].generation, h});
}

void Scheduler::WaitRealtime(std::uint32_t slot, std::coroutine_handle<> h, double seconds) {
    if (slot >= slots_.size()) return;
    realtime_.push(Timed{Time::RealtimeSinceStartupPrecise() + seconds, ++seq_, Time::FrameCount(), slot,
                         slots_[slot].generation, h});
}

void Scheduler::WaitNextFrame(std::uint32_t slot, std::coroutine_handle<> h) {
    if (slot >= slots_.size()) return;
    nextFrame_.push_back(Simple{slot, slots_[slot].generation, h});
}

void Scheduler::WaitEndOfFrame(std::uint32_t slot, std::coroutine_handle<> h) {
    if (slot >= slots_.size()) return;
    endOfFrame_.push_back(Simple{slot, slots_[slot].generation, h});
}

void Scheduler::WaitFixedStep(std::uint32_t slot, std::coroutine_handle<> h) {
    if (slot >= slots_.size()) return;
    fixedStep_.push_back(Simple{slot, slots_[slot].generation, h});
}

void Scheduler::WaitCondition(std::uint32_t slot, std::coroutine_handle<> h, std::function<bool()> cond,
                              bool whileTrue) {
    if (slot >= slots_.size()) return;
    conditions_.push_back(Conditional{slot, slots_[slot].generation, h, std::move(cond), whileTrue});
}

void Scheduler::RunTimed(std::priority_queue<Timed, std::vector<Timed>, std::greater<>>& heap, double now) {
    const std::int64_t frame = Time::FrameCount();
    std::vector<Timed> deferred;
    while (!heap.empty() && heap.top().due <= now) {
        Timed t = heap.top();
        heap.pop();
        if (t.frame >= frame) {  // waited less than a frame
            // Put back only after the loop; pushed at once, the entry would still be due and be
            // popped again without end.
            deferred.push_back(t);
            continue;
        }
        Resume(t.slot, t.generation, t.h);
    }
    for (auto& t : deferred) heap.push(t);
}

void Scheduler::RunFrameWaits() {
    RunTimed(scaled_, Time::Driver::FrameTime());
    RunTimed(realtime_, Time::RealtimeSinceStartupPrecise());

    // The lists run are swapped with spares that keep their room, so no frame allocates.
    std::vector<Simple>& next = nextFrameRun_;
    // A routine resumed from this list that waits for the next frame again is added to nextFrame_,
    // not to the list being walked, so the iteration stays valid and it runs once per call.
    next.swap(nextFrame_);
    for (auto& e : next) Resume(e.slot, e.generation, e.h);
    next.clear();

    std::vector<Conditional>& conds = conditionsRun_;
    conds.swap(conditions_);
    std::vector<Conditional>& keep = conditionsKept_;
    for (auto& c : conds) {
        // Checked before the condition is called, as the condition may refer to locals of a frame
        // that has been destroyed.
        if (c.slot >= slots_.size() || !slots_[c.slot].used || slots_[c.slot].generation != c.generation) continue;
        bool holds = false;
        try {
            holds = c.cond ? c.cond() : true;
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in sequence condition: ") + e.what());
            // A throwing condition ends its routine, like an exception in the routine's own body.
            MarkFailed(c.slot);
            if (!slots_[c.slot].resuming) Finish(c.slot);
            continue;
        }
        bool ready = c.whileTrue ? !holds : holds;
        if (ready) Resume(c.slot, c.generation, c.h);
        else keep.push_back(std::move(c));
    }
    // Waits added while resuming stay in conditions_; keep the older ones first.
    keep.insert(keep.end(), std::make_move_iterator(conditions_.begin()), std::make_move_iterator(conditions_.end()));
    conditions_.swap(keep);
    // After the swap this holds moved-from entries; clearing drops them and keeps the room.
    keep.clear();
    conds.clear();
}

void Scheduler::RunEndOfFrame() {
    std::vector<Simple>& list = endOfFrameRun_;
    // Swapped first, so a routine that waits for the end of frame in a loop gets one turn per
    // call.
    list.swap(endOfFrame_);
    for (auto& e : list) Resume(e.slot, e.generation, e.h);
    list.clear();
}

void Scheduler::RunFixedStepWaits() {
    std::vector<Simple>& list = fixedStepRun_;
    // The same swap gives a looping routine one turn per call, even when several fixed steps run
    // in one frame.
    list.swap(fixedStep_);
    for (auto& e : list) Resume(e.slot, e.generation, e.h);
    list.clear();
}

// --- invokes ---

void Scheduler::AddInvoke(Component& owner, const std::string& name, double delay, double period,
                          std::function<void()> fn) {
    std::uint32_t index;
    if (!freeInvokes_.empty()) {
        index = freeInvokes_.back();
        freeInvokes_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(invokes_.size());
        invokes_.emplace_back();
    }
    InvokeEntry& e = invokes_[index];
    e.owner = Ptr<Component>(&owner);
    e.rawOwner = &owner;
    e.name = name;
    e.fn = std::move(fn);
    e.due = Time::Driver::FrameTime() + (delay < 0 ? 0 : delay);
    e.period = period;
    // A fresh number for each use of the entry. Cancelling leaves the old key in the heap, and if
    // the entry is reused, the mismatch makes RunInvokes skip that key.
    e.seq = ++seq_;
    e.live = true;
    owner.invokes_.push_back(index);
    invokeHeap_.push(InvokeKey{e.due, e.seq, index});
}

void Scheduler::FreeInvoke(std::uint32_t index) {
    InvokeEntry& e = invokes_[index];
    // Makes a repeated call harmless, so an index cannot enter freeInvokes_ twice and Reset can
    // pass every entry.
    if (!e.live) return;
    e.live = false;
    if (Component* owner = e.owner.get()) {
        auto& list = owner->invokes_;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == index) {
                list[i] = list.back();
                list.pop_back();
                break;
            }
        }
    }
    e.owner.reset();
    e.rawOwner = nullptr;
    e.name.clear();
    if (e.running) return;  // a method that cancels itself is still running: freed after it
    e.fn = nullptr;
    freeInvokes_.push_back(index);
}

// From the end: freeing an entry moves the list's last one into its place, and the entries
// after this one are gone already, so each is seen once and no copy of the list is made.
void Scheduler::CancelInvokes(Component& owner) {
    const auto& list = owner.invokes_;
    for (std::size_t i = list.size(); i-- > 0;)
        if (i < list.size()) FreeInvoke(list[i]);
}

void Scheduler::CancelInvokes(Component& owner, std::string_view name) {
    const auto& list = owner.invokes_;
    for (std::size_t i = list.size(); i-- > 0;)
        if (i < list.size() && invokes_[list[i]].name == name) FreeInvoke(list[i]);
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view name) const {
    // A single-shot invoke stays live until its method returns, so asked from inside that method
    // this still answers true.
    for (auto i : owner.invokes_)
        if (invokes_[i].live && invokes_[i].name == name) return true;
    return false;
}

void Scheduler::RunInvokes() {
    const double now = Time::Driver::FrameTime();
    while (!invokeHeap_.empty() && invokeHeap_.top().due <= now) {
        InvokeKey k = invokeHeap_.top();
        invokeHeap_.pop();
        InvokeEntry& e = invokes_[k.index];
        if (!e.live || e.seq != k.seq) continue;
        if (!e.owner) {
            FreeInvoke(k.index);
            continue;
        }
        // Tells FreeInvoke to leave fn alone while it executes.
        e.running = true;
        try {
            if (e.fn) e.fn();
        } catch (const std::exception& ex) {
            Log::Error(std::string("Exception in invoked method: ") + ex.what());
        }
        // Fetched again by index, since the method may have added invokes or cancelled this one.
        InvokeEntry& after = invokes_[k.index];
        after.running = false;
        // Cancelled during its own call: this completes the release that FreeInvoke held back.
        if (!after.live) {
            after.fn = nullptr;
            freeInvokes_.push_back(k.index);
            continue;
        }
        if (after.period > 0) {
            // Counts from the time it was due, not from now, so the rhythm does not drift and
            // missed periods are made up. With period 0.1, due 1.0 and now 1.25, it runs for 1.0,
            // 1.1 and 1.2, and is next due at 1.3.
            after.due += after.period;
            after.seq = ++seq_;
            invokeHeap_.push(InvokeKey{after.due, after.seq, k.index});
        } else {
            FreeInvoke(k.index);
        }
    }
}

// Destroys the running routines, then drops the waits that hold their handles. The slots stay with
// their advanced generations, so a handle from before the reset does not match a routine started
// later.
void Scheduler::Reset() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].used) Finish(i);
    scaled_ = {};
    realtime_ = {};
    nextFrame_.clear();
    endOfFrame_.clear();
    fixedStep_.clear();
    conditions_.clear();
    for (std::uint32_t i = 0; i < invokes_.size(); ++i) FreeInvoke(i);
    invokeHeap_ = {};
}

}  // namespace engine
