#pragma once
// Runs the built cindervault-tools with a private home and data folder and collects its exit
// code and everything it printed; with `display`, on a fresh virtual display.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/game/tools/AssetsCopy.h"

struct ToolsOutcome {
    int Code = -1;
    std::string Output;
};

inline ToolsOutcome RunTools(const AssetsCopy& home, const std::string& args, bool display = false) {
    const std::string log = home.Path("tools.log");
    std::string command = "ASAN_OPTIONS=detect_leaks=0 HOME='" + home.Root() + "' CINDERVAULT_DATA_DIR='" +
                          home.Path("data") + "' ";
    command += display ? "sh '" CV_SOURCE_DIR "/tests/engine/gfx/run-under-xvfb.sh' '" CV_TOOLS_EXE "' "
                       : "env -u DISPLAY -u WAYLAND_DISPLAY '" CV_TOOLS_EXE "' ";
    command += args + " > '" + log + "' 2>&1";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, AssetsCopy::Read(log)};
}
