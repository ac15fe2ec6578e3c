#pragma once
// The built executable run as a real account save server: its own data folder, a free loopback
// port, its output in a file. The process dies with its owner (and is stopped when the owner
// goes out of scope), so no server outlives a test or a load run.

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
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace savetest {

// A UDP port on loopback that was free a moment ago.
inline std::uint16_t FreeUdpPort() {
    int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    std::uint16_t port = 0;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (s >= 0) ::close(s);
    return port;
}

class SaveServerProcess {
public:
    // `kind` is the flag of the process kind: the match server ("--server") starts the same way.
    SaveServerProcess(std::string binary, std::string dataDir, std::string kind = "--save-server")
        : binary_(std::move(binary)), dataDir_(std::move(dataDir)), kind_(std::move(kind)) {}
    ~SaveServerProcess() { Stop(); }
    SaveServerProcess(const SaveServerProcess&) = delete;
    SaveServerProcess& operator=(const SaveServerProcess&) = delete;

    // Starts `binary <kind> --data-dir <dataDir> <args...>`.
    bool Launch(const std::vector<std::string>& args) {
        std::vector<std::string> all = {binary_, kind_, "--data-dir", dataDir_};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t parent = ::getpid();
        const std::string out = OutputPath();
        pid_ = ::fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(127);
            int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
                ::close(fd);
            }
            ::execv(binary_.c_str(), argv.data());
            ::_exit(127);
        }
        return true;
    }

    // Waits for the server's announcement (`line`, the save server's by default); false when
    // the process ended or it did not come.
    bool WaitUntilListening(double seconds = 20, const std::string& line = "=== Server Save data Build ===") {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (Output().find(line) != std::string::npos) {
                // The server side starts in the same frame as the announcement.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return Running();
            }
            if (!Running()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == 0) return true;
        Reap(status);
        return false;
    }

    // Asks the server to stop (SIGTERM), kills it after `seconds`; the exit code, or 128 +
    // the signal that ended it.
    int Stop(double seconds = 10) {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
            while (Running() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (pid_ > 0) {
                ::kill(pid_, SIGKILL);
                int status = 0;
                ::waitpid(pid_, &status, 0);
                Reap(status);
            }
        }
        return exitCode_;
    }

    // Ends the server at once, as a crash would (SIGKILL); the exit code (128 + 9).
    int Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            Reap(status);
        }
        return exitCode_;
    }

    // Runs to its end (for the refusals); the exit code.
    int RunToEnd(const std::vector<std::string>& args, double seconds = 20) {
        if (!Launch(args)) return -1;
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (Running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Stop(0);
    }

    std::string Output() const {
        std::ifstream in(OutputPath());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string OutputPath() const { return dataDir_ + "/server-output.txt"; }

private:
    void Reap(int status) {
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        pid_ = -1;
    }

    std::string binary_;
    std::string dataDir_;
    std::string kind_;
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

}  // namespace savetest
