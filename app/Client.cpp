/*
 * Takes the client from its pass phrase to shutdown: scenes are registered, the shell opens the
 * window, Boot is loaded, and then either the main loop or a fixed number of frames for a
 * screenshot runs. The shell is stopped only on the path where it started.
 */
#include <cstdio>

#include "app/ClientScenes.h"
#include "app/ClientShell.h"
#include "app/Launch.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Screenshot.h"

int RunClient(const LaunchOptions& options) {
    std::string error;
    // A pass phrase that cannot be written is only a warning; the client still starts.
    if (!EnsureCipherPassPhrase(options, error)) engine::Log::Warning(error);
    if (!RegisterClientScenes(error)) {
        std::fprintf(stderr, "cindervault: %s\n", error.c_str());
        return 1;
    }
    if (!StartClientShell("Cindervault")) {
        std::fprintf(stderr, "cindervault: no window could be opened; start with --server for a headless match server\n");
        return 1;
    }
    engine::SceneManager::LoadScene("Boot");
    int code = 0;
    if (!options.Screenshot.empty()) {
        code = engine::gfx::RunFramesAndCapture(options.Frames, options.Screenshot) ? 0 : 1;
    } else {
        engine::MainLoop::Run();
    }
    StopClientShell();
    return code;
}
