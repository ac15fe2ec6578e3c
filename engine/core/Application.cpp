/*
 * Process-wide settings kept in one static object, with the quit request as a separate flag that
 * stays set until it is cleared.
 */
#include "engine/core/Application.h"

#include <atomic>

namespace engine {
namespace {

struct AppState {
    std::string version = CV_VERSION;
    bool batch = false;
    int targetFrameRate = 60;
};

AppState& A() {
    static AppState a;
    return a;
}

// Atomic, so a request made on another thread is seen here without a lock.
std::atomic<bool> quitRequested{false};

}  // namespace

// The reference is to the live string: a later SetVersion changes what it shows.
const std::string& Application::Version() { return A().version; }
void Application::SetVersion(std::string version) { A().version = std::move(version); }
bool Application::IsBatchMode() { return A().batch; }
void Application::SetBatchMode(bool batch) { A().batch = batch; }
int Application::TargetFrameRate() { return A().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { A().targetFrameRate = fps; }
void Application::Quit() { quitRequested = true; }
bool Application::IsQuitRequested() { return quitRequested; }
void Application::ClearQuitRequest() { quitRequested = false; }

}  // namespace engine
