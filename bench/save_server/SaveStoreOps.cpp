// The account store's work for one request, in this process against the embedded store in a
// temporary folder, with the cheapest password hash: the account document both ways, and the
// store operations an upload and a restore make, one at a time (each stored on its own) and as
// the save server makes them, 50 in one frame with one commit. Reported per operation.
//
//     bench_save_store [benchmark options]

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/TestWorld.h"
#include "engine/docdb/Records.h"
#include "game/data/accounts/Md5.h"
#include "game/data/saveserver/AccountSnapshot.h"
#include "game/data/saveserver/ManageSaveData.h"
#include "tests/game/data/saveserver/FullRecord.h"

namespace {

UserOnServer FullAccount(const std::string& email, const std::string& cipher) {
    UserOnServer a = GetDataToSaveOnDb(savetest::FullPlayerRecord(), savetest::FullItemRecord());
    a.UserEmail = email;
    a.UserPassWord = cipher;
    a.LastSavedTime = "07/05/2024 09:10:11";
    return a;
}

void ToDocument(benchmark::State& state) {
    const UserOnServer account = FullAccount("kai@example.com", "x");
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto doc = engine::docdb::ToDocument(account);
        bytes = doc.Size();
        benchmark::DoNotOptimize(doc);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(ToDocument);

void FromDocument(benchmark::State& state) {
    const auto doc = engine::docdb::ToDocument(FullAccount("kai@example.com", "x"));
    for (auto _ : state) {
        UserOnServer back;
        engine::docdb::Error error;
        if (!engine::docdb::FromDocument(doc, back, error)) state.SkipWithError(error.ToString().c_str());
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(FromDocument);

void DocumentFromBytes(benchmark::State& state) {
    const auto doc = engine::docdb::ToDocument(FullAccount("kai@example.com", "x"));
    for (auto _ : state) {
        auto copy = engine::docdb::Document::FromBytes(doc.Data(), doc.Size());
        if (!copy) state.SkipWithError("damaged");
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(DocumentFromBytes);

// One account store with `accounts` full-size accounts in a fresh folder.
class StoreFixture {
public:
    explicit StoreFixture(int accounts) : store_(world_.Spawn<ManageSaveData>()) {
        Md5::SetKey("BENCHPHRASE0123456789XYZ");
        cipher_ = Md5::EncryptData("hunter22");
        folder_ = std::filesystem::temp_directory_path() / ("cv-save-store-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        store_.DatabaseUri = folder_.string();
        store_.HashParameters = PasswordHashParameters::Cheapest();
        std::string error;
        if (!store_.Open(error)) throw std::runtime_error(error);
        for (int i = 0; i < accounts; ++i) {
            auto added = store_.AddNewUser(FullAccount(Email(i), cipher_));
            if (!added || !*added) throw std::runtime_error("an account could not be made");
        }
        upload_ = FullAccount("", "");
    }
    ~StoreFixture() {
        store_.Close();
        std::filesystem::remove_all(folder_);
        Md5::ClearKey();
    }
    static std::string Email(int i) { return "device" + std::to_string(i) + "@example.com"; }

    ManageSaveData& Store() { return store_; }
    engine::test::World& World() { return world_; }
    const std::string& Cipher() const { return cipher_; }
    const UserOnServer& Upload() const { return upload_; }

private:
    engine::test::World world_;
    ManageSaveData& store_;
    std::filesystem::path folder_;
    std::string cipher_;
    UserOnServer upload_;
};

constexpr int kAccounts = 50;

// What an upload does: the password check, then the replacement of the snapshot.
void Upload(benchmark::State& state) {
    StoreFixture f(kAccounts);
    int i = 0;
    for (auto _ : state) {
        auto key = f.Store().CheckUserAndPassword(StoreFixture::Email(i++ % kAccounts), f.Cipher());
        if (!key || !*key) {
            state.SkipWithError("the password check failed");
            break;
        }
        if (!f.Store().UpdateUser(f.Upload(), **key)) {
            state.SkipWithError("the update failed");
            break;
        }
    }
}
BENCHMARK(Upload)->Unit(benchmark::kMicrosecond);

// What a restore does: the password check, then the whole account.
void Restore(benchmark::State& state) {
    StoreFixture f(kAccounts);
    int i = 0;
    for (auto _ : state) {
        const std::string email = StoreFixture::Email(i++ % kAccounts);
        auto key = f.Store().CheckUserAndPassword(email, f.Cipher());
        auto account = f.Store().GetUserOnServerByEmail(email);
        if (!key || !*key || !account || !*account) {
            state.SkipWithError("the restore failed");
            break;
        }
        benchmark::DoNotOptimize(account);
    }
}
BENCHMARK(Restore)->Unit(benchmark::kMicrosecond);

// The commands of one server frame: a password check and a save for each of 50 accounts, made
// in the frame's update, stored by the frame's one commit.
struct FrameOfUploads : engine::Component {
    StoreFixture* Fixture = nullptr;
    bool Failed = false;
    void Update() override {
        for (int i = 0; i < kAccounts; ++i) {
            auto key = Fixture->Store().CheckUserAndPassword(StoreFixture::Email(i), Fixture->Cipher());
            if (!key || !*key || !Fixture->Store().UpdateUser(Fixture->Upload(), **key)) Failed = true;
        }
    }
};

void UploadsOfOneFrame(benchmark::State& state) {
    StoreFixture f(kAccounts);
    auto& frame = f.World().Spawn<FrameOfUploads>();
    frame.Fixture = &f;
    for (auto _ : state) {
        f.World().Frame();
        if (frame.Failed) {
            state.SkipWithError("an upload failed");
            break;
        }
    }
    state.counters["us_per_upload"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kAccounts, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(UploadsOfOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
