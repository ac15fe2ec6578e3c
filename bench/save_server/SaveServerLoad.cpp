// Load driver for the account save server: the built executable runs as the save server on a
// loopback port with its embedded SQLite store; N devices each keep one request in flight,
// uploading a full-size record over their account, then restoring it. The devices are spread
// over worker processes (one main thread each, as on a device), so that the driver's own
// sending and receiving is not what is measured. Runs once with the default password hash and
// once with the cheapest one, and prints the rate of answers each second and the latency
// percentiles.
//
//     save_server_load [--clients 50] [--workers W] [--seconds 6] [--folder DIR]
//                      [--hash default|cheapest|both] [--acknowledged FILE]
//
// With --acknowledged, every upload the server acknowledged is appended to FILE as a line
// "<e-mail> <number>", the number being the upload's coins (1, 2, ... for each device), written
// as its answer comes: a crash test that kills the server meanwhile checks them against the store.
// W defaults to one worker for every 10 devices. DIR (default: a fresh folder in the temporary
// directory) holds the server's data folder; the devices keep their files in /dev/shm when it
// exists, so that their own saves stay cheap.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/save_server/LoadWorkers.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/Wire.h"
#include "game/data/accounts/Md5.h"
#include "game/data/saveserver/AccountSnapshot.h"
#include "game/data/saveserver/SaveScene.h"
#include "game/data/saveserver/SaveWire.h"
#include "tests/game/data/saveserver/FullRecord.h"
#include "tests/game/data/saveserver/SaveServerProcess.h"

namespace {

using saveload::Op;
using saveload::PhaseResult;

constexpr const char* kPhrase = "LOADPHRASE0123456789XYZ";

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

struct Options {
    int clients = 50;
    int workers = 0;  // 0: one for every 10 devices
    double seconds = 6;
    std::string folder;
    std::string hash = "both";
    std::string acknowledged;
};

struct HashCase {
    const char* name;
    PasswordHashParameters parameters;
};

// Prints the phase and answers its rate: the answers of the sending time over that time (a
// creation: all answers over the time they took); those still in flight then only add to the
// latencies.
double Report(const char* label, Op op, double seconds, const PhaseResult& r) {
    const double window = op == Op::Create ? std::max(r.LastAnswerSeconds, 1e-3) : seconds;
    const std::size_t full =
        op == Op::Create ? r.AnswersInSecond.size() : std::min(r.AnswersInSecond.size(), static_cast<std::size_t>(seconds));
    int inWindow = 0;
    std::string each;
    for (std::size_t i = 0; i < full; ++i) {
        inWindow += r.AnswersInSecond[i];
        each += " " + std::to_string(r.AnswersInSecond[i]);
    }
    const double rate = static_cast<double>(inWindow) / window;
    std::printf("  %-8s %6zu answers, %7.0f/s; p50 %7.2f ms, p99 %7.2f ms; failures %d, unanswered %d\n", label,
                r.LatenciesMs.size(), rate, Percentile(r.LatenciesMs, 0.5), Percentile(r.LatenciesMs, 0.99), r.Failures,
                r.Unanswered);
    if (op != Op::Create) std::printf("           answers in each second:%s\n", each.c_str());
    return rate;
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--clients")) o.clients = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--workers")) o.workers = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seconds")) o.seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--folder")) o.folder = argv[i + 1];
        else if (!std::strcmp(argv[i], "--hash")) o.hash = argv[i + 1];
        else if (!std::strcmp(argv[i], "--acknowledged")) o.acknowledged = argv[i + 1];
        else return false;
    }
    if (o.workers == 0) o.workers = (o.clients + 9) / 10;
    const bool knownHash = o.hash == "both" || o.hash == "default" || o.hash == "cheapest";
    return argc % 2 == 1 && o.clients > 0 && o.clients <= 90 && o.workers >= 1 && o.workers <= o.clients &&
           o.seconds > 0 && knownHash;
}

std::string FreshFolder(const std::string& base, const std::string& name) {
    std::filesystem::path p = std::filesystem::path(base) / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
}

std::size_t UploadBytes() {
    engine::Writer w;
    w.Write(std::make_shared<UserOnServer>(GetDataToSaveOnDb(savetest::FullPlayerRecord(), savetest::FullItemRecord())));
    return w.Size();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: save_server_load [--clients 1..90] [--workers 1..clients] [--seconds S] "
                     "[--folder DIR] [--hash default|cheapest|both] [--acknowledged FILE]\n");
        return 2;
    }
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::Application::SetBatchMode(false);  // the devices only connect
    Md5::SetKey(kPhrase);
    RegisterSaveWireTypes();
    RegisterSavePlayerTemplate(BuildPlainAccountScreen);
    const std::string base = options.folder.empty() ? std::filesystem::temp_directory_path().string() : options.folder;
    const std::string deviceBase = std::filesystem::exists("/dev/shm") ? "/dev/shm" : base;
    const std::string deviceDir = FreshFolder(deviceBase, "save-load-devices");

    const HashCase hashes[] = {{"default", PasswordHashParameters{}}, {"cheapest", PasswordHashParameters::Cheapest()}};
    int failures = 0;
    double cheapestUploads = 0;
    bool ranCheapest = false;
    for (const HashCase& h : hashes) {
        if (options.hash != "both" && options.hash != h.name) continue;
        const std::string serverDir = FreshFolder(base, std::string("save-load-server-") + h.name);
        const std::uint16_t port = savetest::FreeUdpPort();
        savetest::SaveServerProcess server(CV_CINDERVAULT_BINARY, serverDir);
        if (!server.Launch({"--cipher-pass-phrase", kPhrase, "--save-server-port", std::to_string(port),
                            "--password-hash-cost", std::to_string(h.parameters.N), "--password-hash-block-size",
                            std::to_string(h.parameters.r), "--password-hash-parallelism", std::to_string(h.parameters.p)}) ||
            !server.WaitUntilListening()) {
            std::fprintf(stderr, "the save server did not start:\n%s\n", server.Output().c_str());
            return 1;
        }
        std::string error;
        saveload::LoadWorkers workers;
        if (!workers.Start(options.clients, options.workers, port, deviceDir, options.acknowledged, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("%s password hash (scrypt N=%llu r=%llu p=%llu): %d devices in %d processes over loopback, "
                    "upload %zu bytes, SQLite store in %s\n",
                    h.name, h.parameters.N, h.parameters.r, h.parameters.p, options.clients, options.workers,
                    UploadBytes(), serverDir.c_str());
        const struct {
            Op op;
            const char* label;
            double seconds;
        } phases[] = {{Op::Create, "accounts", 0}, {Op::Upload, "uploads", options.seconds},
                      {Op::Restore, "restores", options.seconds}};
        for (const auto& phase : phases) {
            PhaseResult r;
            if (!workers.Run(phase.op, phase.seconds, r, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            const double rate = Report(phase.label, phase.op, phase.seconds, r);
            failures += r.Failures + r.Unanswered;
            if (phase.op == Op::Upload && &h != &hashes[0]) {
                cheapestUploads = rate;
                ranCheapest = true;
            }
        }
        workers.Stop();
        const int code = server.Stop();
        if (code != 0) {
            std::fprintf(stderr, "the save server ended with %d:\n%s\n", code, server.Output().c_str());
            ++failures;
        }
        std::filesystem::remove_all(serverDir);
    }
    std::filesystem::remove_all(deviceDir);
    if (ranCheapest)
        std::printf("uploads with the cheapest hash: %.0f/s (target 2000/s: %s)\n", cheapestUploads,
                    cheapestUploads >= 2000 ? "met" : "missed");
    return failures == 0 ? 0 : 1;
}
