// Load driver for the account save server: the built executable runs as the save server on a
// loopback port with its embedded SQLite store; this process runs N devices that each keep one
// request in flight, uploading a full-size record over their account, then restoring it. Runs
// once with the default password hash and once with the cheapest one, and prints the rate of
// answers each second and the latency percentiles.
//
//     save_server_load [--clients 50] [--seconds 6] [--folder DIR] [--hash default|cheapest|both]
//
// DIR (default: a fresh folder in the temporary directory) holds the server's data folder; the
// devices keep their files in /dev/shm when it exists, so that their own saves stay cheap.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Paths.h"
#include "game/data/accounts/Md5.h"
#include "game/data/records/DataStore.h"
#include "game/data/saveserver/AccountSnapshot.h"
#include "game/data/saveserver/SaveScene.h"
#include "game/data/saveserver/SaveWire.h"
#include "tests/game/data/saveserver/FullRecord.h"
#include "tests/game/data/saveserver/SaveServerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kPhrase = "LOADPHRASE0123456789XYZ";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

struct Options {
    int clients = 50;
    double seconds = 6;
    std::string folder;
    std::string hash = "both";
};

struct HashCase {
    const char* name;
    PasswordHashParameters parameters;
};

struct Device {
    std::string email;
    SaveScene scene;
    SavePlayer* player = nullptr;
    Clock::time_point sentAt;
    bool busy = false;
};

class LoadRun {
public:
    LoadRun(const Options& o, std::uint16_t port) : options_(o) {
        for (int i = 0; i < o.clients; ++i) {
            Device d;
            d.email = "device" + std::to_string(i) + "@example.com";
            SaveSceneSettings s;
            s.Address = "127.0.0.1";
            s.Port = port;
            d.scene = BuildSaveScene(engine::Runtime::Get().CreateObject("Device"), s);
            devices_.push_back(std::move(d));
        }
        snapshot_ = std::make_shared<UserOnServer>(GetDataToSaveOnDb(savetest::FullPlayerRecord(), savetest::FullItemRecord()));
        cipher_ = Md5::EncryptData("hunter22");
        smallRecord_ = std::make_shared<DataUser>(DataStoreInGame::DefaultPlayerRecord());
    }

    bool Connect() {
        const auto until = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < until) {
            Frame();
            int ready = 0;
            for (Device& d : devices_) {
                auto* c = d.scene.Manager->Client();
                if (c && c->LocalPlayer()) {
                    d.player = c->LocalPlayer()->gameObject().GetComponent<SavePlayer>();
                    ++ready;
                }
            }
            if (ready == options_.clients) return true;
        }
        return false;
    }

    std::size_t UploadBytes() const {
        engine::Writer w;
        w.Write(snapshot_);
        return w.Size();
    }

    enum class Op { Create, Upload, Restore };

    // Keeps one request of `op` in flight on every device for `seconds` (creation: once each).
    void Run(Op op, const char* label, double seconds) {
        std::vector<double> latencies;
        std::vector<int> perSecond;
        int failures = 0, unanswered = 0, sent = 0;
        const auto begin = Clock::now();
        const auto stopSending = begin + std::chrono::duration<double>(seconds);
        auto done = [&] {
            for (const Device& d : devices_)
                if (d.busy) return false;
            return op == Op::Create ? sent >= options_.clients : Clock::now() >= stopSending;
        };
        while (!done()) {
            if (Clock::now() > stopSending + std::chrono::seconds(30)) break;
            for (Device& d : devices_) {
                if (d.busy) continue;
                if (op == Op::Create ? sent >= options_.clients : Clock::now() >= stopSending) continue;
                Send(d, op);
                ++sent;
            }
            Frame();
            for (Device& d : devices_) {
                if (!d.busy || d.player->LoadingPanel->ActiveSelf()) continue;
                d.busy = false;
                const auto now = Clock::now();
                latencies.push_back(Ms(now - d.sentAt));
                auto second = static_cast<std::size_t>(std::chrono::duration<double>(now - begin).count());
                if (perSecond.size() <= second) perSecond.resize(second + 1, 0);
                ++perSecond[second];
                if (!Succeeded(d, op)) ++failures;
                DataStore::DataUser = smallRecord_;
                DataStore::ItemData.reset();
            }
        }
        for (const Device& d : devices_) unanswered += d.busy ? 1 : 0;
        // The rate counts the answers of the sending time; those still in flight then only
        // add to the latencies.
        const double window = op == Op::Create ? std::chrono::duration<double>(Clock::now() - begin).count() : seconds;
        const std::size_t full = op == Op::Create ? perSecond.size() : std::min(perSecond.size(), static_cast<std::size_t>(seconds));
        int inWindow = 0;
        std::string each;
        for (std::size_t i = 0; i < perSecond.size(); ++i) {
            if (op == Op::Create || i < full) inWindow += perSecond[i];
            if (i < full) each += " " + std::to_string(perSecond[i]);
        }
        const double rate = static_cast<double>(inWindow) / window;
        totalFailures_ += failures + unanswered;
        if (op == Op::Upload) lastUploadRate_ = rate;
        std::printf("  %-8s %6zu answers, %7.0f/s; p50 %7.2f ms, p99 %7.2f ms; failures %d, unanswered %d\n", label,
                    latencies.size(), rate, Percentile(latencies, 0.5), Percentile(latencies, 0.99), failures,
                    unanswered);
        if (op != Op::Create) std::printf("           answers in each second:%s\n", each.c_str());
    }

    int Failures() const { return totalFailures_; }
    double UploadRate() const { return lastUploadRate_; }

    void Close() {
        for (Device& d : devices_) d.scene.Manager->StopClient();
        for (int i = 0; i < 20; ++i) Frame();
    }

private:
    void Frame() {
        auto now = Clock::now();
        engine::Runtime::Get().Frame(static_cast<float>(std::chrono::duration<double>(now - last_).count()));
        last_ = now;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }

    void Send(Device& d, Op op) {
        SavePlayer& p = *d.player;
        for (engine::GameObject* g : {p.UserOrPasswordWrong, p.DataSaveSuccess, p.DataSaveSuccessFirstTime,
                                      p.DataLoadedSuccess, p.ExistEmailPopUp})
            g->SetActive(false);
        p.LoadingPanel->SetActive(true);
        d.busy = true;
        d.sentAt = Clock::now();
        switch (op) {
            case Op::Create: p.CmdTryToCreateNewUser(d.email, cipher_, snapshot_); break;
            case Op::Upload: p.CmdTryToUpdateUserData(d.email, cipher_, snapshot_); break;
            case Op::Restore: p.CmdLoadData(d.email, cipher_); break;
        }
    }

    static bool Succeeded(const Device& d, Op op) {
        const SavePlayer& p = *d.player;
        switch (op) {
            case Op::Create: return p.DataSaveSuccessFirstTime->ActiveSelf();
            case Op::Upload: return p.DataSaveSuccess->ActiveSelf();
            case Op::Restore: return p.DataLoadedSuccess->ActiveSelf();
        }
        return false;
    }

    Options options_;
    std::vector<Device> devices_;
    std::shared_ptr<UserOnServer> snapshot_;
    std::string cipher_;
    std::shared_ptr<DataUser> smallRecord_;
    Clock::time_point last_ = Clock::now();
    int totalFailures_ = 0;
    double lastUploadRate_ = 0;
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--clients")) o.clients = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seconds")) o.seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--folder")) o.folder = argv[i + 1];
        else if (!std::strcmp(argv[i], "--hash")) o.hash = argv[i + 1];
        else return false;
    }
    const bool knownHash = o.hash == "both" || o.hash == "default" || o.hash == "cheapest";
    return argc % 2 == 1 && o.clients > 0 && o.clients <= 90 && o.seconds > 0 && knownHash;
}

std::string FreshFolder(const std::string& base, const std::string& name) {
    std::filesystem::path p = std::filesystem::path(base) / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: save_server_load [--clients 1..90] [--seconds S] [--folder DIR] "
                     "[--hash default|cheapest|both]\n");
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
    engine::Paths::SetPersistentDataPath(deviceDir);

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
        LoadRun run(options, port);
        if (!run.Connect()) {
            std::fprintf(stderr, "not every device connected\n");
            return 1;
        }
        std::printf("%s password hash (scrypt N=%llu r=%llu p=%llu): %d devices over loopback, upload %zu bytes, "
                    "SQLite store in %s\n",
                    h.name, h.parameters.N, h.parameters.r, h.parameters.p, options.clients, run.UploadBytes(),
                    serverDir.c_str());
        run.Run(LoadRun::Op::Create, "accounts", 0);
        run.Run(LoadRun::Op::Upload, "uploads", options.seconds);
        run.Run(LoadRun::Op::Restore, "restores", options.seconds);
        run.Close();
        failures += run.Failures();
        if (&h != &hashes[0]) {
            cheapestUploads = run.UploadRate();
            ranCheapest = true;
        }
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
