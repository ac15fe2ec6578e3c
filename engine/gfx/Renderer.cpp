/*
 * Keeps a process-wide list of interface callbacks and runs them once per call of RunImGuiPasses,
 * along with a drawing flag and a frame counter. A static State behind St() holds everything, with
 * no locking. The pass list is not restructured during a run: additions wait in a second list and
 * removals just empty the callback, so the running loop stays valid.
 */
#include "engine/gfx/Renderer.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine::gfx {
namespace {

struct Pass {
    Renderer::PassId id;
    int order;
    std::function<void()> fn;
};

struct State {
    std::vector<Pass> passes;
    std::vector<Pass> added;  // while the passes run
    bool running = false;
    Renderer::PassId next = 1;
    bool active = false;
    std::int64_t frames = 0;
};

State& St() {
    static State s;
    return s;
}

// Inserting after the last pass of equal order keeps registration order among equals: with orders
// 0, 5, 5, a new 5 goes to the end and a new 0 to index 1.
void Insert(std::vector<Pass>& passes, Pass pass) {
    auto at = std::upper_bound(passes.begin(), passes.end(), pass.order,
                               [](int o, const Pass& p) { return o < p.order; });
    passes.insert(at, std::move(pass));
}

}  // namespace

Renderer::PassId Renderer::AddImGuiPass(std::function<void()> pass, int order) {
    auto& s = St();
    PassId id = s.next++;
    Pass p{id, order, std::move(pass)};
    if (s.running) s.added.push_back(std::move(p));
    else Insert(s.passes, std::move(p));
    return id;
}

void Renderer::RemoveImGuiPass(PassId id) {
    // Emptied entries stay listed until the end of the next run, which is why ImGuiPassCount skips
    // them.
    for (auto* list : {&St().passes, &St().added})
        for (auto& p : *list)
            if (p.id == id) p.fn = nullptr;
}

std::size_t Renderer::ImGuiPassCount() {
    std::size_t n = 0;
    for (const auto* list : {&St().passes, &St().added})
        n += static_cast<std::size_t>(std::count_if(list->begin(), list->end(), [](const Pass& p) { return p.fn != nullptr; }));
    return n;
}

void Renderer::RunImGuiPasses() {
    auto& s = St();
    // Passes added while the passes run start with the next frame.
    s.running = true;
    for (std::size_t i = 0; i < s.passes.size(); ++i) {
        if (!s.passes[i].fn) continue;
        // Runs a copy, because a pass that removes itself clears the stored function and would
        // destroy its own captures while still executing.
        auto fn = s.passes[i].fn;
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("Interface pass failed: ") + e.what());
        }
    }
    s.running = false;
    s.passes.erase(std::remove_if(s.passes.begin(), s.passes.end(), [](const Pass& p) { return !p.fn; }), s.passes.end());
    for (auto& p : s.added)
        if (p.fn) Insert(s.passes, std::move(p));
    s.added.clear();
}

bool Renderer::IsActive() { return St().active; }
std::int64_t Renderer::FramesDrawn() { return St().frames; }
void Renderer::SetActive(bool active) {
    St().active = active;
    if (active) St().frames = 0;
}
void Renderer::CountFrame() { ++St().frames; }

}  // namespace engine::gfx
