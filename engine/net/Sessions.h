#pragma once
// Bookkeeping shared by the server and client sessions: which ones run (in start order) and
// which one is delivering a message now, so that game code naming no session gets the right
// one; and the guard around game callbacks, whose failures are logged and do not stop the
// session.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine::net {

template <class World>
class Sessions {
public:
    static std::vector<World*>& Started() {
        static std::vector<World*> v;
        return v;
    }
    static World* Current() {
        auto& d = Delivering();
        if (!d.empty()) return d.back();
        return Started().empty() ? nullptr : Started().back();
    }
    // Marks a session as the one delivering while it lives.
    class Scope {
    public:
        explicit Scope(World* w) { Delivering().push_back(w); }
        ~Scope() { Delivering().pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

private:
    static std::vector<World*>& Delivering() {
        static std::vector<World*> v;
        return v;
    }
};

// The network ids of a table of spawned objects in spawn order: a teardown walks them by id,
// since the callbacks it runs may remove other objects.
template <class Map>
std::vector<std::uint32_t> SortedIds(const Map& spawned) {
    std::vector<std::uint32_t> ids;
    ids.reserve(spawned.size());
    for (const auto& entry : spawned) ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    return ids;
}

template <class Owner, class F>
void Guarded(const char* what, const Owner& owner, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " of '" + owner.gameObject().Name() + "' failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " of '" + owner.gameObject().Name() + "' failed");
    }
}

// The same guard around the notifications of a session's owner (connected, ready, left): a
// failure is logged and the session goes on with its next event.
template <class F>
void GuardedNotice(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " failed");
    }
}

}  // namespace engine::net
