#pragma once
// What every tool answers: the exit code (0 done, 1 refused or failed) and, for 1, the one line
// saying why.

#include <string>

struct ToolResult {
    int ExitCode = 0;
    std::string Error;
    static ToolResult Failed(std::string why) { return {1, std::move(why)}; }
};
