/*
 * Spreads the simulated devices over forked worker processes and gathers their measurements. Each
 * worker has two pipes, one carrying commands to it and one bringing results back. Start forks the
 * workers and waits until each reports its devices connected, Run sends all of them the same
 * command and merges their results, and Stop makes them quit and reaps them. Values cross the
 * pipes as raw bytes, which works because both ends are the same program image after the fork.
 */
#include "bench/save_server/LoadWorkers.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/io/Paths.h"

namespace saveload {
namespace {

struct Command {
    std::int32_t Kind;  // an Op, or kQuit
    // Steady clock ticks, comparable between processes because on Linux that clock is system-wide.
    std::int64_t BeginTicks;
    double Seconds;
};
// Outside the values of Op, which start at 0.
constexpr std::int32_t kQuit = -1;

// A pipe may take fewer bytes than offered, so the loop goes on from where the last write stopped.
bool WriteAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, void* data, std::size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::read(fd, p, size);
        // Zero means that every write end is closed, which is how either side notices that the
        // other is gone.
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Sends the element count, then the elements' bytes, so T must be trivially copyable. Three
// doubles take 8 + 24 bytes.
template <class T>
bool WriteList(int fd, const std::vector<T>& v) {
    const auto n = static_cast<std::uint64_t>(v.size());
    return WriteAll(fd, &n, sizeof n) && WriteAll(fd, v.data(), v.size() * sizeof(T));
}

template <class T>
bool ReadList(int fd, std::vector<T>& v) {
    std::uint64_t n = 0;
    // The count is checked before the resize, so a garbled one cannot ask for more than 67,108,864
    // elements.
    if (!ReadAll(fd, &n, sizeof n) || n > (1u << 26)) return false;
    v.resize(static_cast<std::size_t>(n));
    return ReadAll(fd, v.data(), v.size() * sizeof(T));
}

// ReadResult must read the fields in exactly this order, as nothing in the stream marks them.
bool WriteResult(int fd, const PhaseResult& r) {
    const std::int32_t counts[2] = {r.Failures, r.Unanswered};
    return WriteList(fd, r.LatenciesMs) && WriteList(fd, r.AnswersInSecond) && WriteAll(fd, counts, sizeof counts) &&
           WriteAll(fd, &r.LastAnswerSeconds, sizeof r.LastAnswerSeconds);
}

bool ReadResult(int fd, PhaseResult& r) {
    std::int32_t counts[2] = {};
    if (!ReadList(fd, r.LatenciesMs) || !ReadList(fd, r.AnswersInSecond) || !ReadAll(fd, counts, sizeof counts) ||
        !ReadAll(fd, &r.LastAnswerSeconds, sizeof r.LastAnswerSeconds))
        return false;
    r.Failures = counts[0];
    r.Unanswered = counts[1];
    return true;
}

// Adds the per-second counts slot by slot: {3, 5} and {1, 2, 4} give {4, 7, 4}. This and the
// latest answer time make sense only because all workers count from the same start.
void Merge(PhaseResult& into, const PhaseResult& r) {
    into.LatenciesMs.insert(into.LatenciesMs.end(), r.LatenciesMs.begin(), r.LatenciesMs.end());
    if (into.AnswersInSecond.size() < r.AnswersInSecond.size()) into.AnswersInSecond.resize(r.AnswersInSecond.size(), 0);
    for (std::size_t i = 0; i < r.AnswersInSecond.size(); ++i) into.AnswersInSecond[i] += r.AnswersInSecond[i];
    into.Failures += r.Failures;
    into.Unanswered += r.Unanswered;
    into.LastAnswerSeconds = std::max(into.LastAnswerSeconds, r.LastAnswerSeconds);
}

// A worker's life: connect its devices, report, then run the phases it is sent until told to
// quit. It ends with _exit: what the parent owns (the server process among it) is not its to
// tear down.
[[noreturn]] void WorkerMain(int first, int count, std::uint16_t port, const std::string& acknowledgements,
                             int commands, int results) {
    LoadDevices devices(first, count, port, acknowledgements);
    const std::int32_t ready = devices.Connect() ? 1 : 0;
    // A failed connection is reported as 0 before exiting, so Start gets an answer either way.
    if (!WriteAll(results, &ready, sizeof ready) || !ready) ::_exit(1);
    Command c{};
    while (ReadAll(commands, &c, sizeof c) && c.Kind != kQuit) {
        const Clock::time_point begin{Clock::duration(c.BeginTicks)};
        if (!WriteResult(results, devices.Run(static_cast<Op>(c.Kind), begin, c.Seconds))) ::_exit(1);
    }
    devices.Close();
    ::_exit(0);
}

}  // namespace

LoadWorkers::~LoadWorkers() { Stop(); }

bool LoadWorkers::Start(int clients, int workers, std::uint16_t port, const std::string& deviceDir,
                        const std::string& acknowledgements, std::string& error) {
    // Fork copies unflushed output buffers, and a child could then print the same text again.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t parent = ::getpid();
    int first = 0;
    for (int w = 0; w < workers; ++w) {
        // The first workers take the remainder: 10 clients on 4 workers give 3, 3, 2 and 2,
        // starting at devices 0, 3, 6 and 8.
        const int count = clients / workers + (w < clients % workers ? 1 : 0);
        int toWorker[2], fromWorker[2];
        if (::pipe(toWorker) != 0 || ::pipe(fromWorker) != 0) {
            error = "cannot make the pipes of a worker";
            return false;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            error = "cannot start a worker";
            return false;
        }
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // If the parent died before the prctl call, its death signal would never come; a
            // changed parent id reveals that.
            if (::getppid() != parent) ::_exit(1);
            ::close(toWorker[1]);
            ::close(fromWorker[0]);
            // The child inherited the parent's ends of the earlier workers' pipes. Kept open here,
            // they would stop those workers from seeing their command pipe end.
            for (const Worker& other : workers_) {
                ::close(other.commands);
                ::close(other.results);
            }
            const std::string folder = (std::filesystem::path(deviceDir) / ("worker" + std::to_string(w))).string();
            std::filesystem::create_directories(folder);
            // Set before the devices are built, so that each worker keeps its persistent data in
            // its own folder.
            engine::Paths::SetPersistentDataPath(folder);
            WorkerMain(first, count, port, acknowledgements, toWorker[0], fromWorker[1]);
        }
        ::close(toWorker[0]);
        ::close(fromWorker[1]);
        workers_.push_back(Worker{pid, toWorker[1], fromWorker[0]});
        first += count;
    }
    // Waiting starts only after all forks, so the workers connect side by side.
    for (const Worker& w : workers_) {
        std::int32_t ready = 0;
        if (!ReadAll(w.results, &ready, sizeof ready) || !ready) {
            error = "not every device connected";
            return false;
        }
    }
    return true;
}

bool LoadWorkers::Run(Op op, double seconds, PhaseResult& merged, std::string& error) {
    // A moment ahead, so that every worker is waiting when it comes.
    const auto begin = Clock::now() + std::chrono::milliseconds(100);
    const Command c{static_cast<std::int32_t>(op), begin.time_since_epoch().count(), seconds};
    for (const Worker& w : workers_)
        if (!WriteAll(w.commands, &c, sizeof c)) {
            error = "a worker is gone";
            return false;
        }
    merged = PhaseResult{};
    // Read in worker order; a later worker may block while writing a large result, but its
    // measurements are already finished by then.
    for (const Worker& w : workers_) {
        PhaseResult r;
        if (!ReadResult(w.results, r)) {
            error = "a worker is gone";
            return false;
        }
        Merge(merged, r);
    }
    return true;
}

void LoadWorkers::Stop() {
    const Command quit{kQuit, 0, 0};
    // Every worker is told to quit before any is waited for, so they close down in parallel. A
    // failed write is ignored, since a worker that is gone still has to be reaped.
    for (const Worker& w : workers_) WriteAll(w.commands, &quit, sizeof quit);
    for (const Worker& w : workers_) {
        ::close(w.commands);
        ::close(w.results);
        int status = 0;
        ::waitpid(w.pid, &status, 0);
    }
    // Leaves nothing for a second Stop, such as the destructor's after an explicit call.
    workers_.clear();
}

}  // namespace saveload
