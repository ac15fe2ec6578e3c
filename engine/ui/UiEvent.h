#pragma once
// A list of listeners that a control raises: a button's click, a toggle's change, an input
// field's edit. Listeners added while the event is raised run from the next raise on; a
// listener removed while it is raised does not run again.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id AddListener(Listener fn) {
        Id id = next_++;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(Id id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;
    }
    void RemoveAllListeners() {
        for (auto& l : listeners_) l.fn = nullptr;
    }
    int ListenerCount() const {
        int n = 0;
        for (const auto& l : listeners_) n += l.fn ? 1 : 0;
        return n;
    }
    void Invoke(Args... args) {
        std::size_t count = listeners_.size();
        ++depth_;
        for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
            if (listeners_[i].fn) {
                auto fn = listeners_[i].fn;  // a listener may remove itself while it runs
                fn(args...);
            }
        }
        if (--depth_ == 0) std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
    }

private:
    struct Entry {
        Id id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    Id next_ = 1;
    int depth_ = 0;
};

}  // namespace engine::ui
