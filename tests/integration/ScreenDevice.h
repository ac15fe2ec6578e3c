#pragma once
// A player's device played through its screens in a process of its own: the whole client booted
// in a fresh data folder (FreshClient), told by the test what to press, line by line, and
// reporting what its screens show, one line each. The test's side forks it before it makes an
// engine of its own and awaits its reports.

#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/app/ClientWalkSteps.h"
#include "tests/integration/ForkedProcess.h"
#include "tests/integration/FreshClient.h"

namespace screendevice {

using Clock = std::chrono::steady_clock;

inline double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The object at `path` (also under the lobby's interface object) when it is shown.
inline engine::GameObject* Shown(const std::string& path) {
    engine::GameObject* g = walk::Find(path);
    return g && g->ActiveInHierarchy() && !g->IsDestroyQueued() ? g : nullptr;
}
inline std::string TextOf(engine::GameObject* g) {
    auto* t = g ? g->GetComponent<engine::ui::Text>() : nullptr;
    return t ? t->PlainText() : std::string();
}
inline std::string TextAt(const std::string& path) { return TextOf(Shown(path)); }
inline bool Interactable(const std::string& path) {
    engine::GameObject* g = Shown(path);
    auto* b = g ? g->GetComponent<engine::ui::Button>() : nullptr;
    return b && b->IsInteractable();
}
inline std::string ActiveScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->Name() : "none";
}

// The device's side: frames in real time, the test's lines handed to Obey (false ends the
// process), what the screens show looked at by Watch after each frame.
class Screens {
public:
    Screens(int commands, int reports) : reports_(reports), commands_(commands) {}
    virtual ~Screens() = default;

    void Run() {
        for (;;) {
            for (std::string line; !(line = commands_.Line()).empty();) {
                std::istringstream in(line);
                std::string verb;
                in >> verb;
                if (verb == "quit" || !Obey(verb, in)) return;
            }
            client_.w.Frame();
            Watch();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

protected:
    virtual bool Obey(const std::string& verb, std::istringstream& args) = 0;
    virtual void Watch() = 0;

    void Say(const std::string& line) { processtest::WriteLine(reports_, line); }
    // A click through the event system on the shown object at `path`; reported when it fails.
    bool Press(const std::string& path) {
        engine::GameObject* g = Shown(path);
        return Press(g, path);
    }
    bool Press(engine::GameObject* g, const std::string& what) {
        const engine::ui::ClickResult r = g ? engine::ui::EventSystem::Click(*g) : engine::ui::ClickResult::NotFound;
        if (r == engine::ui::ClickResult::Clicked) return true;
        std::string under;
        if (r == engine::ui::ClickResult::Blocked) {
            engine::GameObject* top = engine::ui::EventSystem::RaycastTop(engine::ui::RectOf(*g).ScreenRect().Center());
            under = " under " + (top ? top->Name() + (top->Parent() ? " of " + top->Parent()->Name() : "") : "nothing");
        }
        Say("error " + what + " " + engine::ui::ToString(r) + under);
        return false;
    }

    processtest::FreshClient client_;

private:
    int reports_;
    processtest::LineReader commands_;
};

// The test's side of a device of type `D` (a Screens made from the port and the two ends).
template <class D>
class Device {
public:
    explicit Device(std::uint16_t port)
        : process_([port](int commands, int reports) { D(port, commands, reports).Run(); }) {}
    ~Device() { process_.Send("quit"); }

    bool Started() const { return process_.Started(); }
    void Send(const std::string& line) { process_.Send(line); }
    // The next report starting with `start` within `seconds` (others are kept in the log); "" when none.
    std::string Await(const std::string& start, double seconds = 20.0) { return process_.Await(start, seconds, log_); }
    const std::string& Log() const { return log_; }

private:
    processtest::ForkedProcess process_;
    std::string log_;
};

}  // namespace screendevice
