// The match server's synchronisation over real ENet sockets on loopback: the server runs in this
// process, its clients in worker processes (so that their work is not what is measured, and the
// server's system calls and ENet framing are). Clients connect as pairs of one match each; every
// match gets six moving heroes whose one field (or, with "all", three fields) changes each tick.
// Prints the time until every client has its player, the server's CPU per synchronisation tick,
// the game bytes each client receives per second, the server's memory per client, and whether
// every client left cleanly. Bounded: the run stops by itself.
//
//   net_sync_enet [clients=2000] [seconds=10] [workers=4] [one|all]

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/net_sync/MatchShape.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetworkManager.h"

namespace {

using Clock = std::chrono::steady_clock;
using benchshape::Heroes;
using benchshape::RssMb;
using benchshape::ThreadCpuMs;

// Splits a load run between a measuring server process and forked workers that hold the clients.
// Main talks to each worker over two pipes: it sends the port as a line, then the single
// characters m and e to open and close the measuring window, and reads one result line back.
// Between the marks it moves and changes the heroes on a schedule and records the CPU time of each
// synchronisation. The order matters: workers are forked before the server starts, and the marks
// follow a warm-up. Results from both sides are then combined into the printout and the exit code.
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

engine::NetworkManager& Manager(const char* name, std::uint16_t port, int maxConnections) {
    auto& m = benchshape::EnetManager(name, port, "BenchPlayer");
    m.SpawnTemplates = {"BenchHero"};
    m.MaxConnections = maxConnections;
    return m;
}

// The caller's `last` carries over from one loop to the next, so time spent between two loops is
// passed to the next frame instead of being dropped.
void Frame(Clock::time_point& last) {
    auto now = Clock::now();
    engine::Runtime::Get().Frame(static_cast<float>(Seconds(now - last)));
    last = now;
}

// One line from a pipe, waiting while `pump` runs frames.
template <class Pump>
bool ReadLine(int fd, std::string& line, double timeout, Pump&& pump) {
    line.clear();
    const auto until = Clock::now() + std::chrono::duration<double>(timeout);
    while (Clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        // Waits at most 1 ms for data, so pump runs about once a millisecond while the pipe is
        // quiet. Reading one byte at a time leaves whatever follows the newline in the pipe for
        // the next reader.
        if (poll(&p, 1, 1) > 0) {
            char c = 0;
            // A read of 0 bytes means the other end is closed, so a worker that died ends the wait
            // at once instead of at the timeout.
            if (read(fd, &c, 1) != 1) return false;
            if (c == '\n') return true;
            line += c;
            continue;
        }
        pump();
    }
    return false;
}

// The parent's side of one worker: its process id, the write end of its command pipe and the read
// end of its result pipe.
struct Worker {
    pid_t pid = -1;
    int commands = -1;
    int results = -1;
};

// A worker: `clients` clients that connect when told the port, count what they receive between
// the two marks, then leave and report.
int RunWorker(int clients, int commands, int results) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    benchshape::RegisterTemplates();
    auto last = Clock::now();
    std::string line;
    auto idle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    // No manager exists yet, so the worker only sleeps here; without a port after 60 seconds it
    // gives up.
    if (!ReadLine(commands, line, 60, idle)) return 1;
    const auto port = static_cast<std::uint16_t>(std::atoi(line.c_str()));
    std::vector<engine::NetworkManager*> cs;
    const auto start = Clock::now();
    for (int i = 0; i < clients; ++i) {
        auto& m = Manager("Client", port, 1);
        m.StartClient();
        cs.push_back(&m);
    }
    // Stays at -1 unless all of this worker's clients have their player at the same moment; main
    // reads a negative value as not connected.
    double connectedAfter = -1;
    std::uint64_t bytesAtMark = 0, bytes = 0;
    bool measuring = false;
    double measured = 0;
    Clock::time_point markedAt;
    // Sums the clients' running byte counters, so the difference between two calls is what arrived
    // in between.
    auto received = [&] {
        std::uint64_t n = 0;
        for (auto* m : cs)
            if (m->Client() && m->Client()->Transport()) n += m->Client()->Transport()->BytesReceived();
        return n;
    };
    // Without this the read in the loop below would block until the next command, and the clients'
    // frames would stop.
    fcntl(commands, F_SETFL, O_NONBLOCK);
    for (bool running = true; running;) {
        Frame(last);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (connectedAfter < 0 &&
            std::all_of(cs.begin(), cs.end(), [](auto* m) { return m->Client() && m->Client()->LocalPlayer(); }))
            connectedAfter = Seconds(Clock::now() - start);
        char c = 0;
        // Takes every command waiting in the pipe, so m and e are both handled even if they arrive
        // within one frame.
        while (read(commands, &c, 1) == 1) {
            if (c == 'm') {
                measuring = true;
                markedAt = Clock::now();
                bytesAtMark = received();
            } else if (c == 'e') {
                if (measuring) {
                    bytes = received() - bytesAtMark;
                    measured = Seconds(Clock::now() - markedAt);
                }
                running = false;
            }
        }
        // Ends the worker after 120 seconds even if no e comes; the bytes and the measured time
        // are then reported as 0.
        if (Seconds(Clock::now() - start) > 120) running = false;
    }
    int lost = 0;
    for (auto* m : cs) {
        // Counted before StopClient, so that only clients that dropped out earlier are lost.
        if (!m->IsClientConnected()) ++lost;
        m->StopClient();
    }
    char out[160];
    // Main parses these five fields with sscanf in this order, so both formats must change
    // together.
    std::snprintf(out, sizeof out, "%d %.3f %llu %.3f %d\n", clients, connectedAfter,
                  static_cast<unsigned long long>(bytes), measured, lost);
    if (write(results, out, std::strlen(out)) < 0) return 1;
    engine::Runtime::Get().Reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int clients = argc > 1 ? std::atoi(argv[1]) : 2000;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    // At least one worker, since the client count is divided by this number below.
    const int workerCount = std::max(1, argc > 3 ? std::atoi(argv[3]) : 4);
    const bool allFields = argc > 4 && !std::strcmp(argv[4], "all");

    // Forking comes before the server and its sockets exist, so the workers do not inherit them.
    std::vector<Worker> workers;
    for (int w = 0; w < workerCount; ++w) {
        int toWorker[2], fromWorker[2];
        if (pipe(toWorker) != 0 || pipe(fromWorker) != 0) return 1;
        // The first workers take the remainder: 10 clients over 4 workers are shared as 3, 3, 2,
        // 2.
        const int share = clients / workerCount + (w < clients % workerCount ? 1 : 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(toWorker[1]);
            close(fromWorker[0]);
            // Leaves by _exit so that the child does not run exit handlers or flush stdio buffers
            // copied from the parent.
            _exit(RunWorker(share, toWorker[0], fromWorker[1]));
        }
        close(toWorker[0]);
        // With the parent's copy of the write end closed, reading the results meets end of file
        // once the worker has gone.
        close(fromWorker[1]);
        workers.push_back(Worker{pid, toWorker[1], fromWorker[0]});
    }
    auto tell = [&](const std::string& text) {
        for (auto& w : workers)
            if (write(w.commands, text.data(), text.size()) < 0) std::perror("worker");
    };

    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    benchshape::RegisterTemplates();
    // Baseline taken after the templates are registered and before the server starts, so the later
    // difference covers the server and its connections.
    const double rssStart = RssMb();
    auto& server = Manager("Server", 0, clients);
    if (!server.StartServer()) return 1;
    auto last = Clock::now();
    const auto begin = Clock::now();
    // The newline is needed: ReadLine in the worker returns true only when it sees one.
    tell(std::to_string(server.ServerPort()) + "\n");

    Heroes heroes;
    int matches = 0;
    // Spawns heroes for each match whose two players have joined, carrying on from the last call.
    // With 5 joined, matches 0 and 1 get theirs (12 heroes in all) and match 2 waits, since 6 <= 5
    // is false.
    auto spawnHeroes = [&] {
        for (; (matches + 1) * 2 <= benchshape::JoinsMatchOnSpawn::joined; ++matches)
            for (int h = 0; h < benchshape::kHeroesPerMatch; ++h) {
                engine::GameObject* g = engine::Templates::Instantiate("BenchHero");
                // The group is set before Spawn, so the hero already belongs to its match when the
                // server first handles it.
                g->GetComponent<engine::NetworkIdentity>()->SetGroup(benchshape::Match(matches));
                server.Server()->Spawn(*g);
                heroes.Add(*g);
            }
    };
    // Stays at -1 if the 30 seconds run out; the measurement then goes on with the players that
    // joined.
    double connectSeconds = -1;
    while (Seconds(Clock::now() - begin) < 30) {
        Frame(last);
        spawnHeroes();
        if (benchshape::JoinsMatchOnSpawn::joined >= clients) {
            connectSeconds = Seconds(Clock::now() - begin);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int players = benchshape::JoinsMatchOnSpawn::joined;
    std::printf("clients with their player: %d of %d in %.2f s (server's view)\n", players, clients, connectSeconds);

    // Warm up, then measure the ticks the server sends.
    const double interval = server.SyncInterval;
    int tick = 0;
    auto nextTick = Clock::now();
    std::vector<double> cost;
    // Tick number and schedule live outside, so the recorded run continues where the warm-up
    // stopped. A late tick does not move the ones after it; they catch up one per pass.
    auto run = [&](double forSeconds, bool record) {
        const auto until = Clock::now() + std::chrono::duration<double>(forSeconds);
        while (Clock::now() < until) {
            Frame(last);
            if (Clock::now() >= nextTick) {
                nextTick += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
                ++tick;
                // Motion follows the tick number and not the clock, so each tick moves the heroes
                // by an equal share of their path even when frames are late.
                heroes.Move(tick * interval);
                heroes.Change(tick, allFields);
                // Only SyncNow and Flush lie between the two readings. Moving and changing the
                // heroes, the frame and the sleep are left out, while system calls made by this
                // thread are counted.
                const double start = ThreadCpuMs();
                server.Server()->SyncNow();
                server.Server()->Flush();
                if (record) cost.push_back(ThreadCpuMs() - start);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    };
    run(1.0, false);
    // Read after the warm-up, so it includes what the first ticks allocate.
    const double rss = RssMb() - rssStart;
    // No newline here: after the port line, the worker reads its commands as single characters.
    tell("m");
    run(seconds, true);
    tell("e");

    int reported = 0, lost = 0, connected = 0;
    double slowestConnect = 0, measured = 0;
    unsigned long long bytes = 0;
    for (auto& w : workers) {
        std::string line;
        // Frames keep running during the wait, so the server goes on handling the workers' clients
        // as they leave. A worker that sends no full line in 20 seconds is skipped and missing
        // from the reported count.
        if (!ReadLine(w.results, line, 20, [&] { Frame(last); })) continue;
        int n = 0, l = 0;
        double after = 0, secs = 0;
        unsigned long long b = 0;
        if (std::sscanf(line.c_str(), "%d %lf %llu %lf %d", &n, &after, &b, &secs, &l) != 5) continue;
        ++reported;
        lost += l;
        // A worker's clients count together or not at all, because its time is negative unless all
        // of them had a player.
        if (after >= 0) connected += n;
        slowestConnect = std::max(slowestConnect, after);
        bytes += b;
        measured = std::max(measured, secs);
    }
    const auto leaving = Clock::now();
    while (server.ConnectionCount() > 0 && Seconds(Clock::now() - leaving) < 10) {
        Frame(last);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int remaining = server.ConnectionCount();
    // Collects the exited workers so that none stays a zombie; it blocks until each one has ended.
    for (auto& w : workers) waitpid(w.pid, nullptr, 0);

    // Sorted for the p99 below, which reads index size * 99 / 100: with 400 ticks that is index
    // 396.
    std::sort(cost.begin(), cost.end());
    double sum = 0;
    for (double v : cost) sum += v;
    const double mean = cost.empty() ? 0 : sum / static_cast<double>(cost.size());
    std::printf("slowest worker had all its clients after %.2f s; %d of %d clients connected\n", slowestConnect,
                connected, clients);
    // The mean in ms times 1000 is in us, shared over the players that joined: 2 ms for 2000
    // players is 1 us each. The max avoids a division by zero when nobody joined.
    std::printf("%s: %zu heroes, %zu ticks | server CPU per tick mean %.3f ms, p99 %.3f ms, per client %.3f us\n",
                allFields ? "all fields" : "one field", heroes.Count(), cost.size(), mean,
                cost.empty() ? 0 : cost[cost.size() * 99 / 100], 1000.0 * mean / std::max(1, players));
    std::printf("game bytes per client per second: %.0f | server memory %.1f MB, %.1f KB per client\n",
                measured > 0 ? static_cast<double>(bytes) / clients / measured : 0.0, rss, rss * 1024.0 / clients);
    std::printf("workers reporting %d of %d; clients lost during the run: %d; left cleanly: %d of %d\n", reported,
                workerCount, lost, clients - remaining, clients);
    server.StopServer();
    engine::Runtime::Get().Reset();
    return remaining == 0 && lost == 0 && connected == clients && reported == workerCount ? 0 : 1;
}
