#pragma once
// Runs the built cindervault-tools with a private home and data folder and collects its exit
// code and everything it printed; with `display`, on a fresh virtual display.

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "tests/game/tools/AssetsCopy.h"

struct ToolsOutcome {
    int Code = -1;
    std::string Output;  // the texts of the log lines, without their time, level and process prefix
};

// What was printed, with each log line's prefix (and a continuation line's indent) taken off.
inline std::string LogTexts(const std::string& printed) {
    std::istringstream in(printed);
    std::string out;
    for (std::string line; std::getline(in, line);) out += std::string(engine::Log::TextOf(line)) + "\n";
    return out;
}

inline ToolsOutcome RunTools(const AssetsCopy& home, const std::string& args, bool display = false) {
    const std::string log = home.Path("tools.log");
    std::string command = "ASAN_OPTIONS=detect_leaks=0 HOME='" + home.Root() + "' CINDERVAULT_DATA_DIR='" +
                          home.Path("data") + "' ";
    command += display ? "sh '" CV_SOURCE_DIR "/tests/engine/gfx/run-under-xvfb.sh' '" CV_TOOLS_EXE "' "
                       : "env -u DISPLAY -u WAYLAND_DISPLAY '" CV_TOOLS_EXE "' ";
    command += args + " > '" + log + "' 2>&1";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, LogTexts(AssetsCopy::Read(log))};
}
