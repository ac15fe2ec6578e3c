#pragma once
// A process forked from the test that plays one device (a client with its own data folder, or a
// host): it reads the test's command lines and writes report lines back, one line each, and is
// killed with the test's process or when the test drops it.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace processtest {

// The lines arriving on a descriptor that does not block.
class LineReader {
public:
    explicit LineReader(int fd = -1) : fd_(fd) {
        if (fd_ >= 0) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    // The next whole line, or "" when none has come yet.
    std::string Line() {
        char buffer[512];
        for (ssize_t n; fd_ >= 0 && (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            pending_.append(buffer, static_cast<std::size_t>(n));
        const auto end = pending_.find('\n');
        if (end == std::string::npos) return "";
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
    }

private:
    int fd_;
    std::string pending_;
};

inline void WriteLine(int fd, const std::string& line) {
    const std::string whole = line + "\n";
    for (std::size_t done = 0; fd >= 0 && done < whole.size();) {
        const ssize_t n = ::write(fd, whole.data() + done, whole.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

class ForkedProcess {
public:
    // `body` runs in the child with the ends it reads commands from and writes reports to; the
    // child ends when it returns.
    explicit ForkedProcess(const std::function<void(int commands, int reports)>& body) {
        int down[2] = {-1, -1}, up[2] = {-1, -1};
        if (::pipe(down) != 0 || ::pipe(up) != 0) return;
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(2);
            ::close(down[1]);
            ::close(up[0]);
            body(down[0], up[1]);
            ::_exit(0);
        }
        ::close(down[0]);
        ::close(up[1]);
        commands_ = down[1];
        reports_ = LineReader(up[0]);
        reportsFd_ = up[0];
    }
    ~ForkedProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (commands_ >= 0) ::close(commands_);
        if (reportsFd_ >= 0) ::close(reportsFd_);
    }
    ForkedProcess(const ForkedProcess&) = delete;
    ForkedProcess& operator=(const ForkedProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    void Send(const std::string& line) { WriteLine(commands_, line); }
    // The next whole report line, or "" when none has come yet.
    std::string Line() { return reports_.Line(); }
    // The next report starting with `start` within `seconds`, every line read kept in `log`; ""
    // when none came.
    std::string Await(const std::string& start, double seconds, std::string& log) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            for (std::string line; !(line = Line()).empty();) {
                log += line + "\n";
                if (line.starts_with(start)) return line;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return "";
    }
    // Stops the child where it stands (SIGSTOP), or lets it go on (SIGCONT).
    void Signal(int signal) const {
        if (pid_ > 0) ::kill(pid_, signal);
    }

private:
    pid_t pid_ = -1;
    int commands_ = -1;
    int reportsFd_ = -1;
    LineReader reports_;
};

}  // namespace processtest
