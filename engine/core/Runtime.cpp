/*
 * Owns the scene objects and takes them and their components from creation through waking,
 * starting and the per-frame calls to destruction. An attached component joins the lists of its
 * per-frame callbacks right away, but RunList passes over it until Wake, CallEnable and
 * RunPendingStarts have brought it to started. Destroy requests wait in queues that are worked off
 * at the end of Frame, or at once when ActsAtOnce holds; DestroyImmediate goes round the queue.
 * Flags on the component record the stages passed and are set before the matching callback, so a
 * reentrant call does not repeat it. The tag and frame lists hold raw pointers, which have to
 * leave those lists before their object is freed.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// An exception from a lifetime callback ends here as a log entry, so the walk that made the call
// goes on with the next component. The message reads the object's name after the failure, so the
// component must outlive its own callback.
template <class F>
void Guarded(const char* what, Component& c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " of '" + c.gameObject().Name() + "' failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " of '" + c.gameObject().Name() + "' failed");
    }
}

// Parents come before their children in the result. DestroyNow relies on this: it walks the list
// backwards to free children first.
void CollectHierarchy(GameObject* g, std::vector<GameObject*>& out) {
    out.push_back(g);
    for (GameObject* c : g->Children()) CollectHierarchy(c, out);
}

// Lists that objects leave by their known place keep a gap (null) where each one was. Once the
// gaps are an eighth of a list they are closed: only the entries after the first gap move, in
// order, and each moved entry is told its new place. Leaving and closing thus cost the same
// however long the list is.
template <class T, class Place>
void CloseGaps(std::vector<T*>& v, std::size_t& holes, Place place) {
    // With 16 entries, one gap stays (8 < 16) and the second closes both (16 < 16 is false).
    if (holes == 0 || holes * 8 < v.size()) return;
    std::size_t kept = 0;
    while (kept < v.size() && v[kept]) ++kept;
    // The write place never passes the read place, so no entry is overwritten before it has been
    // moved. For A, null, B, null, C, B moves to 1 and C to 2, and the list shrinks to 3.
    for (std::size_t i = kept; i < v.size(); ++i) {
        T* entry = v[i];
        if (!entry) continue;
        place(*entry, kept);
        v[kept++] = entry;
    }
    v.resize(kept);
    holes = 0;
}

}  // namespace

Runtime& Runtime::Get() {
    // Never destroyed: scene objects may call into the runtime from their destructors, so none
    // may outlive it at process exit; the system reclaims everything then.
    static Runtime* r = new Runtime();
    return *r;
}

Runtime::Runtime() = default;

GameObject& Runtime::CreateObject(std::string name, GameObject* parent) {
    // A scene under construction takes precedence, so objects built for it do not land in the
    // scene that is active meanwhile.
    Scene* scene = buildingScene_ ? buildingScene_ : SceneManager::GetActiveScene();
    std::unique_ptr<GameObject> g(new GameObject(std::move(name), scene));
    GameObject& ref = *g;
    // The object's own index in objects_ lets DestroyNow remove it without a search; it has to be
    // updated whenever the entry moves.
    ref.registryIndex_ = objects_.size();
    objects_.push_back(std::move(g));
    if (parent) ref.SetParent(parent, false);
    return ref;
}

// Objects tagged "Untagged" are kept in no list, so they cost nothing here and a search for that
// tag finds none.
void Runtime::OnTagChanged(GameObject& g, const std::string& oldTag) {
    if (oldTag != "Untagged") Untag(g, oldTag);
    if (g.Tag() != "Untagged") {
        auto& v = byTag_[g.Tag()].list;
        g.tagAt_ = v.size();
        v.push_back(&g);
    }
}

void Runtime::Untag(GameObject& g, const std::string& tag) {
    // Each object knows its place in its tag's list, so leaving it costs the same however many
    // objects carry the tag (every hero of every match is a "Player").
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return;
    Tagged& t = it->second;
    // The stored place counts only while that slot still holds this object. A second call finds a
    // gap or another object there and changes nothing, so a gap is counted once.
    if (g.tagAt_ >= t.list.size() || t.list[g.tagAt_] != &g) return;
    t.list[g.tagAt_] = nullptr;
    ++t.holes;
    CloseGaps(t.list, t.holes, [](GameObject& o, std::size_t at) { o.tagAt_ = at; });
}

// Unregister reads the callback bits to know which lists to leave, so they are cleared only
// afterwards. A later Unregister then has nothing to do.
void Runtime::LeaveFrameLists(Component& c) {
    Unregister(&c);
    c.callbacks_ = 0;
}

// The index passed to join (0 update, 1 late update, 2 fixed update) selects the component's
// stored place and must match the one used in Unregister and ProcessDestroyQueue.
void Runtime::OnComponentAttached(Component& c, std::uint8_t callbacks) {
    auto join = [&](std::vector<Component*>& list, int which) {
        c.listAt_[which] = static_cast<std::uint32_t>(list.size());
        list.push_back(&c);
    };
    if (callbacks & detail::kUpdate) join(updaters_, 0);
    if (callbacks & detail::kLateUpdate) join(lateUpdaters_, 1);
    if (callbacks & detail::kFixedUpdate) join(fixedUpdaters_, 2);
    // Inside a construction scope the component only queues; EndConstruction wakes the whole
    // batch.
    if (constructionDepth_ > 0) {
        pendingWake_.emplace_back(&c);
        return;
    }
    Wake(c);
}

// Does nothing for a component of an inactive object; OnActivated calls again once the object
// becomes active.
void Runtime::Wake(Component& c) {
    if (c.awoken_ || c.destroyQueued_ || !c.owner_->ActiveInHierarchy()) return;
    CallbackScope scope(*this);
    c.awoken_ = true;
    Guarded("Awake", c, [&] { c.Awake(); });
    // Awake may have disabled the component, deactivated its object or queued its destruction, so
    // all three are checked again before OnEnable.
    if (c.enabled_ && c.owner_->ActiveInHierarchy() && !c.destroyQueued_) CallEnable(c);
}

// The depth drops first, so only the outermost scope can find ActsAtOnce true and carry out what
// the callbacks inside it asked for. Within a frame or a construction scope the requests stay
// queued.
void Runtime::LeaveCallback() {
    --callbackDepth_;
    if (ActsAtOnce()) {
        ProcessDestroyQueue();
        SceneManager::ProcessPending();
    }
}

// enabledCalled_ pairs each OnEnable with one OnDisable, however often the state is set.
void Runtime::CallEnable(Component& c) {
    if (c.enabledCalled_) return;
    c.enabledCalled_ = true;
    Guarded("OnEnable", c, [&] { c.OnEnable(); });
    // startQueued_ keeps a component that is switched off and on before its Start from entering
    // the queue twice.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStart_.emplace_back(&c);
    }
}

void Runtime::CallDisable(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    Guarded("OnDisable", c, [&] { c.OnDisable(); });
}

void Runtime::BeginConstruction() { ++constructionDepth_; }

// A call without a matching BeginConstruction is ignored, and inner scopes only lower the count.
void Runtime::EndConstruction() {
    if (constructionDepth_ <= 0) return;
    if (--constructionDepth_ > 0) return;
    CallbackScope scope(*this);
    Borrowed<Ptr<Component>> waking(spareComponentRefs_);
    std::vector<Ptr<Component>>& list = waking.list;
    // The swap leaves pendingWake_ empty, so a construction scope opened from an Awake below
    // collects its own batch and does not alter the list being walked.
    list.swap(pendingWake_);
    // Awake for all first, so that OnEnable sees every sibling awake.
    Borrowed<Component*> awake(spareComponents_);
    std::vector<Component*>& woken = awake.list;
    for (auto& p : list) {
        Component* c = p.get();
        if (!c || c->awoken_ || c->destroyQueued_ || !c->owner_->ActiveInHierarchy()) continue;
        c->awoken_ = true;
        Guarded("Awake", *c, [&] { c->Awake(); });
        woken.push_back(c);
    }
    for (Component* c : woken) {
        // The Awake of a later sibling, or an earlier OnEnable, may have changed this component
        // since it woke, so its state is tested again. One that is already enabled is passed over
        // by CallEnable.
        if (c->IsAlive() && c->enabled_ && c->owner_->ActiveInHierarchy() && !c->destroyQueued_) CallEnable(*c);
    }
}

void Runtime::OnActivated(GameObject& g) {
    CallbackScope scope(*this);
    // Walked by index because a callback may add components to this object, which can move the
    // vector's storage. The reference below refers to the component itself, not to the vector's
    // slot.
    for (std::size_t i = 0; i < g.components_.size(); ++i) {
        Component& c = *g.components_[i];
        if (c.destroyQueued_) continue;
        if (!c.awoken_) {
            if (constructionDepth_ > 0) pendingWake_.emplace_back(&c);
            else Wake(c);
        } else if (c.enabled_) {
            CallEnable(c);
        }
    }
}

void Runtime::OnDeactivated(GameObject& g) {
    CallbackScope scope(*this);
    for (std::size_t i = 0; i < g.components_.size(); ++i) {
        Component& c = *g.components_[i];
        CallDisable(c);
        // Stopping comes after OnDisable, so a routine started in OnDisable is stopped too.
        // Pending invokes are not cancelled here, only on destruction.
        Scheduler::Get().StopAllOf(c);
    }
}

// Before Awake the flag alone is enough, since Wake and EndConstruction read it afterwards.
// Enabling a component on an inactive object also waits, until OnActivated calls OnEnable.
void Runtime::OnComponentEnabled(Component& c, bool enabled) {
    if (!c.awoken_ || c.destroyQueued_) return;
    CallbackScope scope(*this);
    if (enabled && c.owner_->ActiveInHierarchy()) CallEnable(c);
    else if (!enabled) CallDisable(c);
}

void Runtime::RunPendingStarts() {
    if (pendingStart_.empty()) return;
    Borrowed<Ptr<Component>> starting(spareComponentRefs_);
    std::vector<Ptr<Component>>& list = starting.list;
    // Components enabled by a Start below go to the emptied queue and start at the next call,
    // which comes before the next fixed step or in the next frame.
    list.swap(pendingStart_);
    for (auto& p : list) {
        Component* c = p.get();
        if (!c) continue;
        // Cleared before the checks, so that a component found disabled here can be queued again
        // by its next CallEnable.
        c->startQueued_ = false;
        if (c->started_ || c->destroyQueued_) continue;
        if (!c->IsActiveAndEnabled()) continue;  // queued again when enabled
        c->started_ = true;
        Guarded("Start", *c, [&] { c->Start(); });
    }
}

void Runtime::RunList(std::vector<Component*>& list, std::uint8_t bit) {
    // The walk waits on memory at every component and again at its object: each is asked for
    // ahead, the component eight entries ahead and its object four ahead (by then the component,
    // asked for earlier, is there to read its object from). Entries of removed components are
    // null, so every component read is alive.
    constexpr std::size_t kComponentsAhead = 8, kObjectsAhead = 4;
    // The size is read anew on each pass because an update may attach components, which are
    // appended. They are reached in this walk but skipped, as their Start has not run yet.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i + kComponentsAhead < list.size())
            if (const Component* ahead = list[i + kComponentsAhead]) __builtin_prefetch(ahead);
        if (i + kObjectsAhead < list.size())
            if (const Component* ahead = list[i + kObjectsAhead]) __builtin_prefetch(&ahead->owner_->activeInHierarchy_);
        Component* c = list[i];
        if (!c || !c->started_ || !c->enabled_ || c->destroyQueued_ || !c->owner_->activeInHierarchy_) continue;
        // Each component has its own try block, so a failing one loses only its own call and the
        // rest of the list still runs.
        try {
            if (bit == detail::kUpdate) c->Update();
            else if (bit == detail::kLateUpdate) c->LateUpdate();
            else c->FixedUpdate();
        } catch (const std::exception& e) {
            Log::Error("Update of '" + c->owner_->Name() + "' failed: " + e.what());
        } catch (...) {
            Log::Error("Update of '" + c->owner_->Name() + "' failed");
        }
    }
}

Runtime::HookId Runtime::AddHook(FramePhase phase, std::function<void()> hook, int order) {
    HookId id = nextHook_++;
    // A hook added while hooks run joins after that run, so no hook runs twice or is skipped.
    if (runningHooks_) {
        addedHooks_.push_back(Hook{id, phase, order, std::move(hook)});
        return id;
    }
    InsertHook(Hook{id, phase, order, std::move(hook)});
    return id;
}

void Runtime::InsertHook(Hook h) {
    hooks_.push_back(std::move(h));
    // The stable sort keeps hooks of equal phase and order in the sequence they were added.
    std::stable_sort(hooks_.begin(), hooks_.end(), [](const Hook& a, const Hook& b) {
        if (a.phase != b.phase) return a.phase < b.phase;
        return a.order < b.order;
    });
}

void Runtime::RemoveHook(HookId id) {
    for (auto& h : hooks_)
        if (h.id == id) {
            // Outside a run, the entry without a function stays in the list until the next
            // RunHooks drops it.
            if (runningHooks_) h.removed = true;
            else h.fn = nullptr;
        }
    // A hook may be added and removed within the same run; without its function it is never
    // inserted.
    for (auto& h : addedHooks_)
        if (h.id == id) h.fn = nullptr;
}

void Runtime::RunHooks(FramePhase phase) {
    // Hooks are called in place: the list keeps its size while they run (new ones wait in
    // addedHooks_ and removed ones are only marked), so nothing is copied per frame.
    runningHooks_ = true;
    for (std::size_t i = 0; i < hooks_.size(); ++i) {
        Hook& h = hooks_[i];
        if (h.phase != phase || !h.fn || h.removed) continue;
        try {
            h.fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("Engine hook failed: ") + e.what());
        }
    }
    // The flag falls before the waiting hooks are inserted below; the list may change size again
    // from here on.
    runningHooks_ = false;
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const Hook& h) { return !h.fn || h.removed; }),
                 hooks_.end());
    std::vector<Hook> added;
    added.swap(addedHooks_);
    for (auto& h : added)
        if (h.fn) InsertHook(std::move(h));
}

// The order of the calls below is what game code depends on: for example, sequences resume after
// Update and before LateUpdate, and destruction comes after rendering.
void Runtime::Frame(float unscaledDelta, double realDelta) {
    inFrame_ = true;
    Time::Driver::BeginFrame(unscaledDelta, realDelta);
    RunHooks(FramePhase::FrameStart);
    RunPendingStarts();

    const double step = Time::FixedDeltaTime();
    int steps = 0;
    // The tolerance absorbs rounding in the summed time: with a step of 0.02, a backlog of
    // 0.0199999999 still runs its step now instead of a frame later.
    while (Time::Driver::FixedBacklog() >= step - 1e-7) {
        // Without the cap, slow fixed steps would make the next frame owe still more of them. At a
        // limit of 8, a frame that owes 20 steps runs 8 and drops the other 12.
        if (steps >= maxFixedSteps_) {
            Time::Driver::DropFixedBacklog();
            break;
        }
        Time::Driver::BeginFixedStep();
        // Repeated for every step, so a component created in the previous step has its Start
        // before its first FixedUpdate.
        RunPendingStarts();
        RunList(fixedUpdaters_, detail::kFixedUpdate);
        RunHooks(FramePhase::AfterFixedStep);
        Scheduler::Get().RunFixedStepWaits();
        Time::Driver::EndFixedStep();
        ++steps;
    }

    RunList(updaters_, detail::kUpdate);
    RunHooks(FramePhase::AfterUpdate);
    Scheduler::Get().RunInvokes();
    Scheduler::Get().RunFrameWaits();
    // Still inside the frame, so what falls due here is only queued and is destroyed after the
    // end-of-frame sequences.
    ProcessDelayedDestroys();
    RunList(lateUpdaters_, detail::kLateUpdate);
    RunHooks(FramePhase::Late);
    RunHooks(FramePhase::Render);
    Scheduler::Get().RunEndOfFrame();
    ProcessDestroyQueue();
    SceneManager::ProcessPending();
    // The scene changes just made may have queued destruction of their own, which would otherwise
    // last until the next frame.
    ProcessDestroyQueue();
    // From here on ActsAtOnce can hold, so destruction asked for by a frame end hook takes effect
    // immediately.
    inFrame_ = false;
    RunHooks(FramePhase::FrameEnd);
    Input::EndFrame();
}

void Runtime::Destroy(GameObject* object, float delay) {
    if (!object || !object->IsAlive()) return;
    // A delayed request does not mark the object, so until it falls due the object is still found
    // by searches and can still be destroyed sooner.
    if (delay > 0.f) {
        AddDelayed(Time::Driver::FrameTime() + delay, Ptr<GameObject>(object), {});
        return;
    }
    // The mark keeps an object from being queued twice and hides it from the searches at once,
    // although it lives until the queue is processed.
    if (object->destroyQueued_) return;
    object->destroyQueued_ = true;
    destroyQueue_.emplace_back(object);
    if (ActsAtOnce()) ProcessDestroyQueue();
}

void Runtime::Destroy(Component* component, float delay) {
    if (!component || !component->IsAlive()) return;
    if (delay > 0.f) {
        AddDelayed(Time::Driver::FrameTime() + delay, {}, Ptr<Component>(component));
        return;
    }
    if (component->destroyQueued_) return;
    component->destroyQueued_ = true;
    componentDestroyQueue_.emplace_back(component);
    if (ActsAtOnce()) ProcessDestroyQueue();
}

void Runtime::AddDelayed(double due, Ptr<GameObject> object, Ptr<Component> component) {
    delayed_.push_back(Delayed{due, nextDelayed_++, object, component});
    // The standard heap keeps its largest element in front; comparing with greater turns that
    // round, so the front is the earliest due.
    std::push_heap(delayed_.begin(), delayed_.end(), std::greater<>{});
}

void Runtime::ProcessDelayedDestroys() {
    const double now = Time::Driver::FrameTime();
    while (!delayed_.empty() && delayed_.front().due <= now) {
        std::pop_heap(delayed_.begin(), delayed_.end(), std::greater<>{});
        // Copied before the entry is removed, because the Destroy calls below may run callbacks
        // that add to delayed_. At time 4, entries due at 3, 3 and 5 give the two due at 3 in the
        // order asked for, and 5 stays.
        const Delayed d = delayed_.back();
        delayed_.pop_back();
        if (GameObject* g = d.object.get()) Destroy(g);
        if (Component* c = d.component.get()) Destroy(c);
    }
}

void Runtime::ProcessDestroyQueue() {
    // Callbacks may queue further destruction, which the next round takes. The limit of 64 rounds
    // keeps callbacks that always destroy something new from hanging the frame; what is left stays
    // queued for the next call.
    for (int guard = 0; guard < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++guard) {
        {
            Borrowed<Ptr<Component>> comps(spareComponentRefs_);
            comps.list.swap(componentDestroyQueue_);
            for (auto& p : comps.list)
                if (Component* c = p.get()) DestroyComponentNow(c);
        }
        Borrowed<Ptr<GameObject>> objs(spareObjectRefs_);
        // Swapped out so that requests made during this walk go to the member queue and do not
        // change the list being walked.
        objs.list.swap(destroyQueue_);
        for (auto& p : objs.list)
            if (GameObject* g = p.get()) DestroyNow(g);
    }
    // The frame's walk skips the gaps removed components leave.
    auto close = [&](std::vector<Component*>& v, int which) {
        CloseGaps(v, listHoles_[which],
                  [which](Component& c, std::size_t at) { c.listAt_[which] = static_cast<std::uint32_t>(at); });
    };
    close(updaters_, 0);
    close(lateUpdaters_, 1);
    close(fixedUpdaters_, 2);
}

void Runtime::Unregister(Component* c) {
    // Each component knows its place in the lists, so leaving them costs the same however many
    // components the process runs.
    auto leave = [&](std::vector<Component*>& v, int which) {
        const std::uint32_t at = c->listAt_[which];
        // After a removal the slot holds null, or another component once gaps were closed, so
        // leaving twice neither clears a stranger's entry nor counts a gap twice.
        if (at < v.size() && v[at] == c) {
            v[at] = nullptr;
            ++listHoles_[which];
        }
    };
    if (c->callbacks_ & detail::kUpdate) leave(updaters_, 0);
    if (c->callbacks_ & detail::kLateUpdate) leave(lateUpdaters_, 1);
    if (c->callbacks_ & detail::kFixedUpdate) leave(fixedUpdaters_, 2);
}

void Runtime::DestroyComponentNow(Component* c) {
    CallbackScope scope(*this);  // what OnDisable and OnDestroy destroy goes after this
    c->destroyQueued_ = true;
    CallDisable(*c);
    Scheduler::Get().StopAllOf(*c);
    Scheduler::Get().CancelInvokes(*c);
    // A component that never had its Awake gets no OnDestroy either.
    if (c->awoken_) Guarded("OnDestroy", *c, [&] { c->OnDestroy(); });
    // OnDestroy may itself have started routines or invokes; left in the scheduler, they would
    // refer to a freed component.
    Scheduler::Get().StopAllOf(*c);
    Scheduler::Get().CancelInvokes(*c);
    // Must come before the erase below, which frees the component while the frame lists would
    // still point to it.
    Unregister(c);
    auto& list = c->owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& u) { return u.get() == c; });
    if (it != list.end()) list.erase(it);
}

// Works even inside a frame or callback, so the caller must not use the object afterwards. The
// queue is processed as well, to take what its callbacks asked to destroy.
void Runtime::DestroyImmediate(GameObject* object) {
    if (!object || !object->IsAlive()) return;
    object->destroyQueued_ = true;
    DestroyNow(object);
    ProcessDestroyQueue();
}

// Works in passes over the whole hierarchy: OnDisable for all, then OnDestroy for all, then
// freeing. No object of the hierarchy is freed by this call before all its callbacks have run, so
// they can still reach each other.
void Runtime::DestroyNow(GameObject* g) {
    CallbackScope scope(*this);  // what OnDisable and OnDestroy destroy goes after this hierarchy
    Borrowed<GameObject*> hierarchy(spareObjects_);
    std::vector<GameObject*>& all = hierarchy.list;
    CollectHierarchy(g, all);
    // Callbacks may destroy objects of this hierarchy themselves: walk weak references.
    Borrowed<Ptr<GameObject>> refs(spareObjectRefs_);
    std::vector<Ptr<GameObject>>& alive = refs.list;
    alive.assign(all.begin(), all.end());
    for (GameObject* o : all) o->destroyQueued_ = true;
    for (auto& p : alive) {
        GameObject* o = p.get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) CallDisable(*o->components_[i]);
    }
    for (auto& p : alive) {
        GameObject* o = p.get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            c.destroyQueued_ = true;
            Scheduler::Get().StopAllOf(c);
            Scheduler::Get().CancelInvokes(c);
            if (c.awoken_) Guarded("OnDestroy", c, [&] { c.OnDestroy(); });
            Scheduler::Get().StopAllOf(c);
            Scheduler::Get().CancelInvokes(c);
        }
    }
    // The first entry is the root itself. If a callback has already destroyed it, that inner call
    // did the rest of the work.
    if (!alive.front()) return;
    // Unlinked from the parent first, so the parent's child list never holds a freed object.
    if (g->parent_) {
        auto& s = g->parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), g), s.end());
        g->parent_ = nullptr;
    }
    // Backwards through a parents-first list, so children are freed before their parents.
    for (auto it = alive.rbegin(); it != alive.rend(); ++it) {
        GameObject* o = it->get();
        if (!o) continue;
        for (auto& c : o->components_) Unregister(c.get());
        if (o->tag_ != "Untagged") Untag(*o, o->tag_);
        // A child moved out of the hierarchy by a callback lives on.
        if (o != g && !o->IsChildOf(*g)) {
            o->destroyQueued_ = false;
            continue;
        }
        std::size_t idx = o->registryIndex_;
        if (idx < objects_.size() && objects_[idx].get() == o) {
            // Ownership moves out of the registry first; otherwise filling the slot below would
            // destroy the object in the middle of the bookkeeping.
            std::unique_ptr<GameObject> dead = std::move(objects_[idx]);
            // The last object fills the gap, so removal costs the same at any size but changes the
            // registry's order. Freeing index 1 of 5 moves the object at 4 to 1 and sets its
            // stored index to 1.
            if (idx + 1 != objects_.size()) {
                objects_[idx] = std::move(objects_.back());
                objects_[idx]->registryIndex_ = idx;
            }
            objects_.pop_back();
            // The object and all its components are marked dead before the first component is
            // destroyed.
            dead->MarkDead();
            for (auto& c : dead->components_) c->MarkDead();
            dead->children_.clear();
            dead->components_.clear();  // components die before their object
        }
    }
}

void Runtime::DestroyObjectsOfScene(Scene& scene) {
    // The roots are gathered first because destruction reorders objects_, and held weakly because
    // the callbacks of one root may destroy another. Children go with their root.
    std::vector<Ptr<GameObject>> roots;
    for (const auto& g : objects_)
        if (g->scene_ == &scene && !g->parent_) roots.emplace_back(g.get());
    for (auto& p : roots)
        if (GameObject* g = p.get()) DestroyImmediate(g);
}

void Runtime::Reset() {
    // Reset here and again near the end, because callbacks during the destruction below may
    // schedule new work.
    Scheduler::Get().Reset();
    std::vector<Ptr<GameObject>> roots;
    for (const auto& g : objects_)
        if (!g->parent_) roots.emplace_back(g.get());
    for (auto& p : roots)
        if (GameObject* g = p.get()) DestroyImmediate(g);
    // Takes the objects that callbacks created while the roots were being destroyed.
    objects_.clear();
    byTag_.clear();
    updaters_.clear();
    lateUpdaters_.clear();
    fixedUpdaters_.clear();
    // The gap counts belong to the lists just emptied; a leftover count would make CloseGaps act
    // on gaps that no longer exist.
    for (std::size_t& holes : listHoles_) holes = 0;
    pendingStart_.clear();
    pendingWake_.clear();
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    delayed_.clear();
    constructionDepth_ = 0;
    callbackDepth_ = 0;
    buildingScene_ = nullptr;
    Scheduler::Get().Reset();
    SceneManager::ResetForTests();
}

// Includes inactive objects and those queued for destruction, unlike the searches below.
std::vector<GameObject*> Runtime::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& g : objects_) out.push_back(g.get());
    return out;
}

// Compares names across the whole registry, so its cost grows with the number of objects. Among
// equal names the first in registry order wins, which need not be the oldest, since removal moves
// the last object forward.
GameObject* Runtime::Find(std::string_view name) const {
    for (const auto& g : objects_)
        if (g->ActiveInHierarchy() && !g->destroyQueued_ && g->Name() == name) return g.get();
    return nullptr;
}

GameObject* Runtime::FindWithTag(std::string_view tag) const {
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return nullptr;
    // Entries may be null where an object left the tag and the gap has not been closed yet.
    for (GameObject* g : it->second.list)
        if (g && g->ActiveInHierarchy() && !g->destroyQueued_) return g;
    return nullptr;
}

std::vector<GameObject*> Runtime::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return out;
    for (GameObject* g : it->second.list)
        if (g && g->ActiveInHierarchy() && !g->destroyQueued_) out.push_back(g);
    return out;
}

}  // namespace engine
