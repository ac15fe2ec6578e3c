#pragma once
// A process of the built game (or of a script that starts it) for the tests: its own output
// file, stopped by a signal of the test's choosing, killed when the test's process dies, so no
// server outlives a test or a load run. Its log lines are read back as their texts, without the
// time, level and process prefix.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace processtest {

// A UDP port on loopback that was free a moment ago. It is drawn below the system's range of
// passing ports: every client socket of the tests running alongside takes one of those, so a port
// the system handed out could be taken again before the server binds it.
inline std::uint16_t FreeUdpPort() {
    static std::uint32_t state = static_cast<std::uint32_t>(::getpid()) * 2654435761u ^
                                 static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 500; ++attempt) {
        state = state * 1664525u + 1013904223u;
        const auto port = static_cast<std::uint16_t>(20000 + (state >> 8) % 12000);  // 20000..31999
        const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (s < 0) return 0;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        const bool free = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        if (free) return port;
    }
    return 0;
}

class GameProcess {
public:
    using Clock = std::chrono::steady_clock;

    explicit GameProcess(std::string outputPath) : output_(std::move(outputPath)) {}
    ~GameProcess() {
        if (pid_ > 0) Stop(SIGKILL, 5);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Starts `program args...` with the extra environment variables.
    bool Launch(const std::string& program, const std::vector<std::string>& args,
                const std::vector<std::pair<std::string, std::string>>& env = {}) {
        std::vector<std::string> all = {program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t parent = ::getpid();
        exitCode_ = -1;
        pid_ = ::fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(126);
            int fd = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0) ::_exit(125);
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
            for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        return true;
    }

    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == 0) return true;
        Reap(status);
        return false;
    }
    pid_t Pid() const { return pid_; }

    // Sends `signal` and waits up to `seconds` for the end, then kills. The exit code, or
    // 128 + the signal that ended the process.
    int Stop(int signal = SIGTERM, double seconds = 10) {
        if (pid_ > 0) ::kill(pid_, signal);
        return Wait(seconds);
    }
    // Waits up to `seconds` for the process to end by itself, then kills it.
    int Wait(double seconds) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Running() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            Reap(status);
        }
        return exitCode_;
    }
    // Runs to its end; the exit code.
    int RunToEnd(const std::string& program, const std::vector<std::string>& args, double seconds = 20) {
        if (!Launch(program, args)) return -1;
        return Wait(seconds);
    }

    // Waits until some log text contains `text`; false when the process ended first or it
    // did not come in time.
    bool WaitForText(const std::string& text, double seconds = 30) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < until) {
            if (Output().find(text) != std::string::npos) return true;
            if (!Running()) return Output().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::string Output() const {
        std::ifstream in(output_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> Lines() const {
        std::ifstream in(output_);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // The texts of the log lines, without their prefixes.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& l : Lines()) out.emplace_back(engine::Log::TextOf(l));
        return out;
    }
    bool HasText(const std::string& text) const {
        for (const auto& t : Texts())
            if (t == text) return true;
        return false;
    }
    const std::string& OutputPath() const { return output_; }

private:
    void Reap(int status) {
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        pid_ = -1;
    }

    std::string output_;
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

}  // namespace processtest
