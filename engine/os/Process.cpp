/*
 * Starts helper programs without waiting for them. Launch hands the argument vector to a
 * replacement launcher when one is set, otherwise to SpawnReal, which first collects ended
 * children, then spawns and records the new process id. The launcher and the list of children are
 * function-local statics shared by the whole process.
 */
#include "engine/os/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace engine::os {
namespace {

Launcher& Custom() {
    static Launcher l;
    return l;
}

std::vector<pid_t>& Children() {
    static std::vector<pid_t> c;
    return c;
}

// Collects helpers that have ended, so none lingers as a zombie.
void Reap() {
    auto& c = Children();
    // With WNOHANG, waitpid gives 0 only while the child still runs; its pid (ended) or -1 (not
    // waitable) both drop the entry.
    std::erase_if(c, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool SpawnReal(const std::vector<std::string>& argv) {
    Reap();
    // Checked up front because posix_spawnp may report a missing program only through the child's
    // exit status, not through rc.
    if (argv.empty() || FindExecutable(argv[0]).empty()) return false;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    Children().push_back(pid);
    return true;
}

}  // namespace

std::string FindExecutable(const std::string& name) {
    if (name.empty()) return {};
    // A name with a slash is taken as a path and never searched for on PATH.
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // Empty entries are skipped: with PATH "/a::/b", the name "x" is tried as "/a/x", then
        // "/b/x".
        if (dir.empty()) continue;
        std::string full = dir + "/" + name;
        if (access(full.c_str(), X_OK) == 0) return full;
    }
    return {};
}

bool Launch(const std::vector<std::string>& argv) {
    if (Custom()) return Custom()(argv);
    return SpawnReal(argv);
}

void SetLauncher(Launcher launcher) { Custom() = std::move(launcher); }

}  // namespace engine::os
