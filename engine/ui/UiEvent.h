#pragma once
// A list of listeners that a control raises: a button's click, a toggle's change, an input
// field's edit. Listeners added while the event is raised run from the next raise on; a
// listener removed while it is raised does not run again.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id AddListener(Listener fn) {
        Id id = s_->next++;
        s_->listeners.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(Id id) {
        for (auto& l : s_->listeners)
            if (l.id == id) l.fn = nullptr;
    }
    void RemoveAllListeners() {
        for (auto& l : s_->listeners) l.fn = nullptr;
    }
    int ListenerCount() const {
        int n = 0;
        for (const auto& l : s_->listeners) n += l.fn ? 1 : 0;
        return n;
    }
    void Invoke(Args... args) {
        // The listeners may destroy the control that owns this event: the list outlives it here.
        std::shared_ptr<State> s = s_;
        std::size_t count = s->listeners.size();
        ++s->depth;
        for (std::size_t i = 0; i < count && i < s->listeners.size(); ++i) {
            if (s->listeners[i].fn) {
                auto fn = s->listeners[i].fn;
                fn(args...);
            }
        }
        if (--s->depth == 0) std::erase_if(s->listeners, [](const Entry& e) { return !e.fn; });
    }

private:
    struct Entry {
        Id id;
        Listener fn;
    };
    struct State {
        std::vector<Entry> listeners;
        Id next = 1;
        int depth = 0;
    };
    std::shared_ptr<State> s_ = std::make_shared<State>();
};

}  // namespace engine::ui
