#pragma once
// The runtime owns every scene object and runs the frame:
//
//   frame start hooks (transports polled)      pending Starts
//   fixed steps: FixedUpdate, fixed-step hooks (physics, navigation), WaitForFixedUpdate
//   Update, invokes, sequences (timed, next frame, wait-until), delayed destroys
//   LateUpdate, late hooks (state synchronisation), render hooks
//   end-of-frame sequences, destruction, scene loads, frame end hooks
//
// Everything runs on the one main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

enum class FramePhase {
    FrameStart,       // before anything else: network receive
    AfterFixedStep,   // after every fixed step's FixedUpdate: physics, navigation
    AfterUpdate,      // after Update, before sequences
    Late,             // after LateUpdate: state synchronisation
    Render,           // drawing
    FrameEnd,         // after destruction and scene loads
};

class Runtime {
public:
    static Runtime& Get();

    // Creates an empty object in the active scene (or the scene being built), under a parent.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);

    // Destruction takes effect at the end of the frame, or after `delay` scaled seconds.
    void Destroy(GameObject* object, float delay = 0.f);
    void Destroy(Component* component, float delay = 0.f);
    // Destroys at once, with the usual callbacks; for shutdown and scene unloads.
    void DestroyImmediate(GameObject* object);

    // One frame of `unscaledDelta` real seconds, with the fixed steps it owes. `realDelta`, when
    // given, is the real time that passed if it differs (a stall counted as a shorter frame), so
    // that real time since start-up never falls behind the wall clock.
    void Frame(float unscaledDelta, double realDelta = -1.0);
    // At most this many fixed steps run in one frame; the rest of the backlog is dropped.
    void SetMaxFixedStepsPerFrame(int steps) { maxFixedSteps_ = steps < 1 ? 1 : steps; }
    int MaxFixedStepsPerFrame() const { return maxFixedSteps_; }

    // Engine layers hook their work into the frame. Lower order runs first.
    using HookId = std::uint64_t;
    HookId AddHook(FramePhase phase, std::function<void()> hook, int order = 0);
    void RemoveHook(HookId id);

    // Objects built inside a construction scope wake up (Awake, then OnEnable) together when
    // the outermost scope ends, so siblings can find each other in Awake.
    void BeginConstruction();
    void EndConstruction();

    // Destroys every object and forgets pending work; hooks stay.
    void Reset();

    std::vector<GameObject*> AllObjects() const;
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    std::vector<T*> FindObjectsOfType() const;

    std::size_t ObjectCount() const { return objects_.size(); }
    bool InFrame() const { return inFrame_; }
    // Outside a frame, a construction scope, a lifetime callback and a sequence step: destruction
    // and scene loads asked for now take effect at once; otherwise they wait (see CallbackScope).
    bool ActsAtOnce() const { return !inFrame_ && constructionDepth_ == 0 && callbackDepth_ == 0; }

    // Outside a frame, destruction and scene loads asked for inside a lifetime callback or a
    // sequence step wait until the outermost one has returned, so that none runs on a freed
    // component.
    struct CallbackScope {
        explicit CallbackScope(Runtime& r) : rt(r) { ++rt.callbackDepth_; }
        ~CallbackScope() { rt.LeaveCallback(); }
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;
        Runtime& rt;
    };

    // --- used by Component, GameObject and the schedulers ---
    void OnComponentAttached(Component& c, std::uint8_t callbacks);
    void OnActivated(GameObject& g);
    void OnDeactivated(GameObject& g);
    void OnComponentEnabled(Component& c, bool enabled);
    void SetBuildingScene(class Scene* scene) { buildingScene_ = scene; }
    class Scene* BuildingScene() const { return buildingScene_; }
    void DestroyObjectsOfScene(class Scene& scene);
    void OnTagChanged(GameObject& g, const std::string& oldTag);
    void LeaveFrameLists(Component& c);

private:
    Runtime();
    struct Hook {
        HookId id;
        FramePhase phase;
        int order;
        std::function<void()> fn;
        // Removed while hooks ran: skipped now, dropped once the run ends (the running function
        // must not be destroyed under itself).
        bool removed = false;
    };
    void LeaveCallback();
    void RunHooks(FramePhase phase);
    void InsertHook(Hook h);
    void RunPendingStarts();
    void Wake(Component& c);
    void CallEnable(Component& c);
    void CallDisable(Component& c);
    void RunList(std::vector<Component*>& list, std::uint8_t bit);
    void ProcessDestroyQueue();
    void ProcessDelayedDestroys();
    void DestroyNow(GameObject* g);
    void DestroyComponentNow(Component* c);
    void Unregister(Component* c);
    void Untag(GameObject& g, const std::string& tag);

    std::vector<std::unique_ptr<GameObject>> objects_;
    // The objects of each tag in tagging order; an untagged object leaves a gap, closed once
    // the gaps are an eighth of the list.
    struct Tagged {
        std::vector<GameObject*> list;
        std::size_t holes = 0;
    };
    std::unordered_map<std::string, Tagged> byTag_;
    std::vector<Component*> updaters_, lateUpdaters_, fixedUpdaters_;
    std::size_t listHoles_[3] = {};  // removed entries of each list, closed once they are many
    std::vector<Ptr<Component>> pendingStart_;
    std::vector<Ptr<Component>> pendingWake_;
    int constructionDepth_ = 0;
    int callbackDepth_ = 0;
    std::vector<Ptr<GameObject>> destroyQueue_;
    std::vector<Ptr<Component>> componentDestroyQueue_;
    // Delayed destroys wait in a heap ordered by due time, and among equal times by the order
    // they were asked for; the frame looks only at the earliest and the storage is kept.
    struct Delayed {
        double due;
        std::uint64_t order;
        Ptr<GameObject> object;
        Ptr<Component> component;
        bool operator>(const Delayed& o) const { return due != o.due ? due > o.due : order > o.order; }
    };
    void AddDelayed(double due, Ptr<GameObject> object, Ptr<Component> component);
    std::vector<Delayed> delayed_;
    std::uint64_t nextDelayed_ = 0;
    // Lists the construction, start and destruction walks borrow and give back, so that making
    // and destroying objects allocates no list; a walk that starts inside another borrows its own.
    template <class T>
    struct SpareLists {
        std::vector<std::vector<T>> spare;
        std::vector<T> Take() {
            if (spare.empty()) return {};
            std::vector<T> v = std::move(spare.back());
            spare.pop_back();
            return v;
        }
        void Give(std::vector<T>& v) {
            v.clear();
            spare.push_back(std::move(v));
        }
    };
    template <class T>
    struct Borrowed {
        explicit Borrowed(SpareLists<T>& from) : spares(from), list(from.Take()) {}
        ~Borrowed() { spares.Give(list); }
        Borrowed(const Borrowed&) = delete;
        Borrowed& operator=(const Borrowed&) = delete;
        SpareLists<T>& spares;
        std::vector<T> list;
    };
    SpareLists<GameObject*> spareObjects_;
    SpareLists<Ptr<GameObject>> spareObjectRefs_;
    SpareLists<Ptr<Component>> spareComponentRefs_;
    SpareLists<Component*> spareComponents_;
    std::vector<Hook> hooks_;
    std::vector<Hook> addedHooks_;
    bool runningHooks_ = false;
    HookId nextHook_ = 1;
    int maxFixedSteps_ = 8;
    bool inFrame_ = false;
    class Scene* buildingScene_ = nullptr;
};

// --- free functions of the game's vocabulary ---

inline void Destroy(GameObject* object, float delay = 0.f) { Runtime::Get().Destroy(object, delay); }
inline void Destroy(Component* component, float delay = 0.f) { Runtime::Get().Destroy(component, delay); }
inline GameObject* FindWithTag(std::string_view tag) { return Runtime::Get().FindWithTag(tag); }
inline std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    return Runtime::Get().FindGameObjectsWithTag(tag);
}
inline GameObject* FindObject(std::string_view name) { return Runtime::Get().Find(name); }
template <class T>
T* FindObjectOfType() {
    return Runtime::Get().FindObjectOfType<T>();
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    return Runtime::Get().FindObjectsOfType<T>();
}

// RAII form of BeginConstruction/EndConstruction.
class ConstructionScope {
public:
    ConstructionScope() { Runtime::Get().BeginConstruction(); }
    ~ConstructionScope() { Runtime::Get().EndConstruction(); }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
};

template <class T>
T* Runtime::FindObjectOfType() const {
    for (const auto& g : objects_) {
        if (!g->ActiveInHierarchy() || g->IsDestroyQueued()) continue;
        if (T* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Runtime::FindObjectsOfType() const {
    std::vector<T*> out;
    for (const auto& g : objects_) {
        if (!g->ActiveInHierarchy() || g->IsDestroyQueued()) continue;
        for (T* t : g->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

}  // namespace engine
