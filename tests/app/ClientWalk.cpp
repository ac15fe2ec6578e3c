// The whole client in its real window, walked as a player walks it: the client's shell, its
// renderer and its own main loop, a fixture player who has passed every level gate, and servers
// of other processes (the region server and the account save server) whose ports come as
// settings. Every input goes through the event system by path or the keyboard and mouse state,
// never through a screen's operation. Each step waits for its state within its own time-out,
// then writes a numbered picture and the rectangle of the step's panel.
//
//   client_walk OUT_DIR [NAME=VALUE ...]     settings of the client (addresses, ports)
//
// OUT_DIR receives NN-step.png and NN-step.rect for every step and report.txt: one line a step
// with its check, its picture and the client's frame times over the step (frames, mean, 95th
// percentile and longest, in ms). Exit code 0 when every step passed; otherwise 1, with the
// report and the failing step on stderr.

#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/CrashTrace.h"
#include "app/ClientScenes.h"
#include "app/ClientShell.h"
#include "app/Launch.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Screenshot.h"
#include "engine/io/Settings.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataUser.h"
#include "game/data/records/ItemData.h"
#include "game/data/tables/GameData.h"
#include "game/net/PlayerController.h"
#include "game/net/connect/GameNetworkManager.h"
#include "tests/app/ClientWalkSteps.h"

namespace {

using Clock = std::chrono::steady_clock;
using walk::Step;
using walk::Tick;

// The step's report line and its picture.
struct Done {
    std::string name, check, picture;
    std::vector<double> frameMs;
};

std::string Figures(std::vector<double> ms) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    if (ms.empty()) {
        out << "frames 0";
        return out.str();
    }
    double sum = 0.0;
    for (double m : ms) sum += m;
    std::sort(ms.begin(), ms.end());
    const std::size_t p95 = std::min(ms.size() - 1, static_cast<std::size_t>(0.95 * static_cast<double>(ms.size())));
    out << "frames " << ms.size() << " mean " << sum / static_cast<double>(ms.size()) << " p95 " << ms[p95] << " max "
        << ms.back();
    return out.str();
}

class Walker {
public:
    Walker(std::string out, std::vector<Step> steps) : out_(std::move(out)), steps_(std::move(steps)) {}

    // Called by the main loop before every frame; false ends the loop.
    bool Frame() {
        const auto now = Clock::now();
        if (lastFrame_) frameMs_.push_back(std::chrono::duration<double, std::milli>(now - *lastFrame_).count());
        lastFrame_ = now;
        if (current_ >= steps_.size()) return false;
        Step& step = steps_[current_];
        if (!begun_) {
            begun_ = true;
            drivertest::SetStep(step.Name.c_str());
            started_ = now;
            action_ = 0;
            settled_ = -1;
            frameMs_.clear();
        }
        const double spent = std::chrono::duration<double>(now - started_).count();
        if (spent > step.TimeoutSeconds) return Fail(step, "timed out after " + std::to_string(static_cast<int>(step.TimeoutSeconds)) +
                                                               " s: " + (step.Waiting ? step.Waiting() : std::string("waiting")));
        if (step.Dismiss && walk::DismissInterruption(interruptions_)) return true;
        // The step's inputs, one a frame, each until it has done its part.
        while (action_ < step.Inputs.size()) {
            std::string why;
            const Tick t = step.Inputs[action_](why);
            if (t == Tick::Fail) return Fail(step, why);
            if (t == Tick::Wait) return true;
            ++action_;
            if (t == Tick::NextFrame) return true;
        }
        if (settled_ < 0) {
            std::string why;
            const bool reached = step.Reached(why);
            if (!why.empty()) return Fail(step, why);
            if (!reached) return true;
            settled_ = 0;
        }
        // A few frames more, so the picture shows the state drawn.
        if (settled_++ < step.SettleFrames) return true;
        return Finish(step);
    }

    bool Passed() const { return failed_.empty() && current_ >= steps_.size(); }
    const std::string& Failure() const { return failed_; }
    std::string Report() const {
        std::string text;
        for (const Done& d : done_) text += d.name + "\t" + d.check + "\t" + d.picture + "\t" + Figures(d.frameMs) + "\n";
        return text;
    }
    void WriteReport() const { std::ofstream(out_ + "/report.txt") << Report(); }

private:
    std::string Number() const {
        char n[8];
        std::snprintf(n, sizeof n, "%02zu", current_ + 1);
        return n;
    }
    bool Finish(Step& step) {
        const std::string base = Number() + "-" + step.Name;
        std::string check = "passed";
        if (!step.Panel.empty()) {
            engine::GameObject* panel = walk::Find(step.Panel);
            if (!panel || !panel->ActiveInHierarchy()) return Fail(step, "its panel " + step.Panel + " is not shown");
            const engine::ui::Rect r = engine::ui::RectOf(*panel).ScreenRect();
            const float height = engine::Input::ScreenSize().y;
            std::ofstream(out_ + "/" + base + ".rect") << r.x << ' ' << height - r.YMax() << ' ' << r.width << ' ' << r.height
                                                       << '\n';
            check = "panel " + step.Panel;
        }
        if (step.Note) check += "; " + step.Note();
        for (const std::string& seen : interruptions_) check += "; read " + seen;
        interruptions_.clear();
        if (!engine::gfx::CaptureScreenshot(out_ + "/" + base + ".png")) return Fail(step, "no picture");
        done_.push_back({step.Name, check, base + ".png", frameMs_});
        WriteReport();
        ++current_;
        begun_ = false;
        return current_ < steps_.size();
    }
    bool Fail(const Step& step, const std::string& why) {
        failed_ = "step " + Number() + " " + step.Name + ": " + why;
        // The failing state's picture, for the reader of the report.
        const std::string base = Number() + "-" + step.Name + "-failed";
        engine::gfx::CaptureScreenshot(out_ + "/" + base + ".png");
        done_.push_back({step.Name, "FAILED: " + why, base + ".png", frameMs_});
        WriteReport();
        return false;
    }

    std::string out_;
    std::vector<Step> steps_;
    std::vector<Done> done_;
    std::size_t current_ = 0, action_ = 0;
    bool begun_ = false;
    int settled_ = -1;
    Clock::time_point started_;
    std::optional<Clock::time_point> lastFrame_;
    std::vector<double> frameMs_;
    std::vector<std::string> interruptions_;
    std::string failed_;
};

}  // namespace

int main(int argc, char** argv) {
    // The walk ends with whoever started it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    drivertest::ReportCrashes();
    if (argc < 2) {
        std::fprintf(stderr, "usage: client_walk OUT_DIR [NAME=VALUE ...]\n");
        return 2;
    }
    const std::string out = argv[1];
    DeclareAllSettings();
    std::string error;
    if (!LoadSettings(LaunchOptions{}, error)) {
        std::fprintf(stderr, "client_walk: %s\n", error.c_str());
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const auto eq = a.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "client_walk: not a setting: %s\n", a.c_str());
            return 2;
        }
        engine::Settings::Set(a.substr(0, eq), a.substr(eq + 1));
    }
    if (!EnsureCipherPassPhrase(LaunchOptions{}, error) || !RegisterClientScenes(error)) {
        std::fprintf(stderr, "client_walk: %s\n", error.c_str());
        return 1;
    }
    if (!StartClientShell("Cindervault")) {
        std::fprintf(stderr, "client_walk: no window\n");
        return 1;
    }
    engine::SceneManager::LoadScene("Boot");
    // The boot scene has made a new player's records; before its first frame they become the
    // fixture player's, so the splash leads to the main menu.
    if (!walk::InstallFixturePlayer(error)) {
        std::fprintf(stderr, "client_walk: %s\n", error.c_str());
        StopClientShell();
        return 1;
    }
    Walker walker(out, walk::Steps());
    engine::MainLoop::Run({}, [&] { return walker.Frame(); });
    StopClientShell();
    walker.WriteReport();
    if (walker.Passed()) return 0;
    std::fprintf(stderr, "client_walk: %s\n%s", walker.Failure().c_str(), walker.Report().c_str());
    return 1;
}
