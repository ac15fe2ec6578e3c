#pragma once
// Starting a desktop helper program (the notification sender, the address opener) with an
// argument vector: no shell ever reads the arguments, so no text of the game can become a
// command. The program runs on its own; the game does not wait for it.

#include <functional>
#include <string>
#include <vector>

namespace engine::os {

// The full path of a program found on PATH; empty when there is none.
std::string FindExecutable(const std::string& name);

using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

// Starts argv[0] (looked up on PATH) with the rest as its arguments; false when it could not
// start (not installed, or no such program).
bool Launch(const std::vector<std::string>& argv);
// Tests replace the launcher to see what would run; null restores the real one.
void SetLauncher(Launcher launcher);

}  // namespace engine::os
