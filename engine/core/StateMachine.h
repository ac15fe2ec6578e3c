#pragma once
// The state-machine runner of a component. For the current state it calls those of the enter,
// every-frame, every-fixed-step and exit handlers that the state has. A change to the state that
// is already current does nothing; otherwise the old state's exit handler runs, then the new
// state's enter handler, and the old state is remembered as the last state. An enter handler may
// be a timed step sequence: a change asked for while it runs takes effect when it ends (the
// latest request wins).

#include <functional>
#include <optional>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"

namespace engine {

template <class State>
class StateMachine {
public:
    struct Handlers {
        std::function<void()> enter;
        std::function<Routine()> enterSequence;
        std::function<void()> update;
        std::function<void()> fixedUpdate;
        std::function<void()> exit;
    };

    // The owner runs enter sequences; the handlers are declared before Start(first).
    explicit StateMachine(Component& owner) : owner_(&owner) {}

    StateMachine& OnEnter(State s, std::function<void()> f) { return Set(s, [&](Handlers& h) { h.enter = std::move(f); }); }
    StateMachine& OnEnterSequence(State s, std::function<Routine()> f) {
        return Set(s, [&](Handlers& h) { h.enterSequence = std::move(f); });
    }
    StateMachine& OnUpdate(State s, std::function<void()> f) { return Set(s, [&](Handlers& h) { h.update = std::move(f); }); }
    StateMachine& OnFixedUpdate(State s, std::function<void()> f) {
        return Set(s, [&](Handlers& h) { h.fixedUpdate = std::move(f); });
    }
    StateMachine& OnExit(State s, std::function<void()> f) { return Set(s, [&](Handlers& h) { h.exit = std::move(f); }); }

    // Enters the first state (its enter handler runs).
    void Start(State first) {
        started_ = true;
        hasLast_ = false;
        state_ = first;
        Enter(first);
    }

    void ChangeState(State next) {
        if (!started_) {
            Start(next);
            return;
        }
        if (entering_) {
            queued_ = next;
            return;
        }
        if (next == state_) return;
        const State old = state_;
        if (auto* h = Find(old); h && h->exit) h->exit();
        last_ = old;
        hasLast_ = true;
        state_ = next;
        Enter(next);
    }

    State Current() const { return state_; }
    // The state before the current one; the first state while there has been no change.
    State LastState() const { return hasLast_ ? last_ : state_; }
    bool HasLastState() const { return hasLast_; }
    bool IsEntering() const { return entering_; }
    bool Started() const { return started_; }

    // The owner calls these from its Update and FixedUpdate.
    void RunUpdate() {
        if (!started_ || entering_) return;
        if (auto* h = CurrentHandlers(); h && h->update) h->update();
    }
    void RunFixedUpdate() {
        if (!started_ || entering_) return;
        if (auto* h = CurrentHandlers(); h && h->fixedUpdate) h->fixedUpdate();
    }

private:
    template <class F>
    StateMachine& Set(State s, F&& f) {
        f(handlers_[static_cast<long long>(s)]);
        currentKnown_ = false;
        return *this;
    }
    // The running state's handlers, looked up once per state rather than every frame (a map's
    // elements stay where they are while others join).
    Handlers* CurrentHandlers() {
        if (!currentKnown_ || currentFor_ != state_) {
            current_ = Find(state_);
            currentFor_ = state_;
            currentKnown_ = true;
        }
        return current_;
    }
    Handlers* Find(State s) {
        auto it = handlers_.find(static_cast<long long>(s));
        return it == handlers_.end() ? nullptr : &it->second;
    }

    void Enter(State s) {
        Handlers* h = Find(s);
        if (!h) return;
        if (h->enter) h->enter();
        if (h->enterSequence) {
            entering_ = true;
            queued_.reset();
            RoutineHandle started = owner_->StartCoroutine(Wrap(h->enterSequence));
            if (!started.Valid() && entering_) {
                // The sequence could not start (inactive owner) or ended at once.
                FinishEnter();
            }
        }
    }

    Routine Wrap(std::function<Routine()> seq) {
        struct Guard {
            StateMachine* self;
            bool done = false;
            ~Guard() {
                // Stopped with its owner: the runner is no longer entering.
                if (!done) self->entering_ = false;
            }
        } guard{this};
        co_await seq();
        guard.done = true;
        FinishEnter();
    }

    void FinishEnter() {
        entering_ = false;
        if (queued_) {
            State next = *queued_;
            queued_.reset();
            ChangeState(next);
        }
    }

    Component* owner_;
    std::unordered_map<long long, Handlers> handlers_;
    State state_{};
    State last_{};
    bool hasLast_ = false;
    bool started_ = false;
    bool entering_ = false;
    std::optional<State> queued_;
    Handlers* current_ = nullptr;
    State currentFor_{};
    bool currentKnown_ = false;
};

}  // namespace engine
