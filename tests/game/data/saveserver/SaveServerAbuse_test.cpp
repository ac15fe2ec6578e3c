// The built executable as a real account save server on a loopback port, under what a hostile
// or unlucky world does to it: bursts of wrong passwords, e-mails probed for accounts, and the
// process killed in the middle of uploads.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/core/Application.h"
#include "game/data/accounts/Md5.h"
#include "game/data/records/DataStoreInGame.h"
#include "game/data/saveserver/AccountSnapshot.h"
#include "tests/game/data/saveserver/FullRecord.h"
#include "tests/game/data/saveserver/SaveDevice.h"
#include "tests/game/data/saveserver/SaveServerProcess.h"

namespace {

using savetest::Device;
using savetest::Pump;
using Clock = std::chrono::steady_clock;

constexpr const char* kPhrase = "TESTPHRASE0123456789XYZ";
const std::vector<std::string> kCheapestHash = {"--password-hash-cost", "2", "--password-hash-block-size", "1",
                                                "--password-hash-parallelism", "1"};

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

class SaveServerAbuseTest : public ::testing::Test {
protected:
    SaveServerAbuseTest() {
        Md5::SetKey(kPhrase);
        engine::Application::SetBatchMode(false);
        RegisterSavePlayerTemplate(BuildPlainAccountScreen);
        snapshot = std::make_shared<UserOnServer>(
            GetDataToSaveOnDb(savetest::FullPlayerRecord("Kai"), savetest::FullItemRecord()));
        cipher = Md5::EncryptData("hunter22");
        wrong = Md5::EncryptData("hunter23");
    }
    ~SaveServerAbuseTest() override {
        if (server) server->Stop();
        DataStore::Clear();
        engine::Paths::SetPersistentDataPath("");
        Md5::ClearKey();
    }

    void StartServer(std::vector<std::string> flags) {
        port = savetest::FreeUdpPort();
        server = std::make_unique<savetest::SaveServerProcess>(CV_CINDERVAULT_BINARY, serverDir.Path());
        flags.insert(flags.begin(), {"--cipher-pass-phrase", kPhrase, "--save-server-port", std::to_string(port)});
        ASSERT_TRUE(server->Launch(flags));
        ASSERT_TRUE(server->WaitUntilListening()) << server->Output();
    }
    std::unique_ptr<Device> Connect(const char* name) {
        auto d = std::make_unique<Device>(name, port, DataStoreInGame::DefaultPlayerRecord(),
                                          DataStoreInGame::DefaultItemRecord());
        EXPECT_TRUE(Pump([&] { return d->Screen() != nullptr; }));
        return d;
    }
    // Sends what `send` sends from the device and waits for the answer; the panel it showed
    // ("" when none did, "no answer" when none came) and the milliseconds it took.
    std::string Ask(Device& d, const std::function<void(SavePlayer&)>& send, double* ms = nullptr) {
        d.Use();
        SavePlayer& s = *d.Screen();
        for (engine::GameObject* g : Panels(s)) g->SetActive(false);
        const int before = s.AnswersReceived;
        const auto sent = Clock::now();
        send(s);
        const bool answered = Pump([&] { return s.AnswersReceived > before; }, 10);
        if (ms) *ms = MsSince(sent);
        std::string shown = answered ? "" : "no answer";
        for (engine::GameObject* g : Panels(s))
            if (answered && g->ActiveSelf()) shown += g->Name();
        d.Leave();
        return shown;
    }
    static std::vector<engine::GameObject*> Panels(SavePlayer& s) {
        return {s.ExistEmailPopUp, s.UserOrPasswordWrong, s.DataLoadedSuccess, s.DataSaveSuccessFirstTime,
                s.DataSaveSuccess, s.DataDeletedSuccess};
    }
    std::string Create(Device& d, const std::string& email) {
        return Ask(d, [&](SavePlayer& s) { s.CmdTryToCreateNewUser(email, cipher, snapshot); });
    }
    std::function<void(SavePlayer&)> Restore(const std::string& email, const std::string& password) {
        return [=](SavePlayer& s) { s.CmdLoadData(email, password); };
    }

    engine::test::TempDir serverDir;
    std::unique_ptr<savetest::SaveServerProcess> server;
    std::uint16_t port = 0;
    std::shared_ptr<UserOnServer> snapshot;
    std::string cipher, wrong;
};

TEST_F(SaveServerAbuseTest, ABurstOfWrongPasswordsIsAnsweredInOrderWhileAnotherDeviceIsServed) {
    StartServer({});  // the default password hash and limits
    auto victim = Connect("Victim");
    auto other = Connect("Other");
    ASSERT_EQ(Create(*victim, "kai@example.com"), "DataSaveSuccessFirstTime");
    ASSERT_EQ(Create(*other, "ann@example.com"), "DataSaveSuccessFirstTime");

    // A few bursts, each from a connection of its own, so that a moment of load on this shared
    // machine does not decide the figures: their medians do.
    constexpr int kBurst = 300;
    constexpr int kBursts = 3;
    auto upload = [&](double* ms) {
        return Ask(*other, [&](SavePlayer& s) { s.CmdTryToUpdateUserData("ann@example.com", cipher, snapshot); }, ms);
    };
    // What an upload takes with nothing else to do (its own password check and store write).
    std::vector<double> quietMs(kBursts);
    for (double& ms : quietMs) ASSERT_EQ(upload(&ms), "DataSaveSuccess");
    std::vector<double> burstMs, uploadMs;
    std::vector<std::unique_ptr<Device>> attackers;
    for (int b = 0; b < kBursts; ++b) {
        attackers.push_back(Connect("Attacker"));
        SavePlayer& a = *attackers.back()->Screen();
        // The victim's e-mail first, then e-mails of no account, which cost the same.
        const std::string email = b == 0 ? "kai@example.com" : "nobody" + std::to_string(b) + "@example.com";
        const auto burstSent = Clock::now();
        for (int i = 0; i < kBurst; ++i) a.CmdLoadData(email, wrong);
        double ms = 0;
        EXPECT_EQ(upload(&ms), "DataSaveSuccess");
        uploadMs.push_back(ms);
        ASSERT_TRUE(Pump([&] { return a.AnswersReceived >= kBurst; }, 10)) << a.AnswersReceived;
        burstMs.push_back(MsSince(burstSent));
        EXPECT_EQ(a.AnswersReceived, kBurst);
        EXPECT_TRUE(a.UserOrPasswordWrong->ActiveSelf());
    }
    // Five checks of each burst were hashed; every later attempt was refused without one.
    EXPECT_LT(Median(burstMs), 1000);
    // The burst delays the other device's upload by less than 100 ms. (On an idle machine the
    // upload takes well under 100 ms in all; on a loaded one its own work alone may not.)
    EXPECT_LT(Median(uploadMs) - Median(quietMs), 100) << Median(uploadMs) << " ms against " << Median(quietMs);

    // The account is refused now even with its password, and so is the connection for any account.
    EXPECT_EQ(Ask(*victim, Restore("kai@example.com", cipher)), "UserOrPasswordWrong");
    EXPECT_EQ(Ask(*attackers[1], Restore("ann@example.com", cipher)), "UserOrPasswordWrong");
    EXPECT_EQ(Ask(*other, Restore("ann@example.com", cipher)), "DataLoadedSuccess");

    server->Stop();
    const std::string out = server->Output();
    EXPECT_NE(out.find("CmdLoadData refused on connection"), std::string::npos) << out;
    EXPECT_NE(out.find("CmdLoadData: wrong password or no such account on connection"), std::string::npos) << out;
    EXPECT_EQ(out.find("@example.com"), std::string::npos);
    EXPECT_EQ(out.find(wrong), std::string::npos);
    // The log does not grow with the bursts: of each kind of line a connection gets its first
    // few, besides its accept line.
    EXPECT_LT(std::count(out.begin(), out.end(), '\n'), 60) << out;
    std::printf("bursts of %d wrong-password restores answered in a median %.0f ms; another device's upload in a "
                "median %.1f ms meanwhile, %.1f ms alone\n",
                kBurst, Median(burstMs), Median(uploadMs), Median(quietMs));
}

TEST_F(SaveServerAbuseTest, AnEmailWithoutAnAccountIsAnsweredAsSlowlyAsOneWithAnAccount) {
    StartServer({"--password-failures-per-account", "100000", "--password-failures-per-connection", "100000"});
    auto d = Connect("Phone");
    ASSERT_EQ(Create(*d, "kai@example.com"), "DataSaveSuccessFirstTime");
    std::vector<double> known, unknown;
    for (int i = 0; i < 25; ++i) {
        for (auto [email, times] : {std::pair{"kai@example.com", &known}, std::pair{"nobody@example.com", &unknown}}) {
            double ms = 0;
            ASSERT_EQ(Ask(*d, Restore(email, wrong), &ms), "UserOrPasswordWrong");
            times->push_back(ms);
        }
    }
    const double k = Median(known), u = Median(unknown);
    std::printf("median answer to a wrong password: %.2f ms with an account, %.2f ms without\n", k, u);
    EXPECT_LE(std::abs(k - u), 0.2 * std::max(k, u)) << k << " ms against " << u << " ms";
}

// Devices upload in turn, each with the number of its upload as its coins, while the server is
// killed; after a restart every upload the server acknowledged is there, and the store is whole.
TEST_F(SaveServerAbuseTest, EveryAcknowledgedUploadSurvivesTheServerBeingKilled) {
    constexpr int kDevices = 3;
    constexpr int kRounds = 3;
    struct Uploader {
        std::string Email;
        int Sent = 0;
        int Acknowledged = 0;
        bool Busy = false;
        int AnswersBefore = 0;
    };
    std::vector<Uploader> uploaders(kDevices);
    for (int i = 0; i < kDevices; ++i) uploaders[i].Email = "device" + std::to_string(i) + "@example.com";
    std::mt19937 random(19);
    auto checkStored = [&](std::vector<std::unique_ptr<Device>>& devices) {
        for (int i = 0; i < kDevices; ++i) {
            ASSERT_EQ(Ask(*devices[i], Restore(uploaders[i].Email, cipher)), "DataLoadedSuccess");
            const int coins = devices[i]->user->Coins;
            EXPECT_GE(coins, uploaders[i].Acknowledged) << uploaders[i].Email;
            EXPECT_LE(coins, uploaders[i].Sent) << uploaders[i].Email;
        }
    };
    int acknowledged = 0;
    for (int round = 0; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        StartServer(kCheapestHash);
        std::vector<std::unique_ptr<Device>> devices;
        for (int i = 0; i < kDevices; ++i) devices.push_back(Connect(("Device" + std::to_string(i)).c_str()));
        if (round == 0)
            for (int i = 0; i < kDevices; ++i) ASSERT_EQ(Create(*devices[i], uploaders[i].Email), "DataSaveSuccessFirstTime");
        else
            checkStored(devices);
        if (round == kRounds) break;

        // The devices share one small installed record while they upload.
        devices[0]->Use();
        const auto killAt = Clock::now() + std::chrono::milliseconds(200 + random() % 400);
        Pump([&] {
            for (int i = 0; i < kDevices; ++i) {
                Uploader& u = uploaders[i];
                SavePlayer& s = *devices[i]->Screen();
                if (u.Busy && s.AnswersReceived > u.AnswersBefore) {
                    u.Busy = false;
                    if (s.DataSaveSuccess->ActiveSelf()) {
                        u.Acknowledged = u.Sent;
                        ++acknowledged;
                    }
                }
                if (!u.Busy) {
                    s.DataSaveSuccess->SetActive(false);
                    snapshot->DataUserOnDb.Coins = ++u.Sent;
                    u.AnswersBefore = s.AnswersReceived;
                    u.Busy = true;
                    s.CmdTryToUpdateUserData(u.Email, cipher, snapshot);
                }
            }
            return Clock::now() >= killAt;
        });
        devices[0]->Leave();
        EXPECT_EQ(server->Kill(), 128 + SIGKILL);
        for (auto& d : devices) d->scene.Manager->StopClient();
        for (Uploader& u : uploaders) u.Busy = false;
    }
    EXPECT_GT(acknowledged, kRounds * kDevices);
    EXPECT_EQ(server->Stop(), 0);

    savetest::SaveServerProcess check(CV_CINDERVAULT_BINARY, serverDir.Path());
    EXPECT_EQ(check.RunToEnd({"--cipher-pass-phrase", kPhrase, "--check-store"}), 0) << check.Output();
    EXPECT_NE(check.Output().find("QzvUserData: ok"), std::string::npos) << check.Output();
    std::printf("%d acknowledged uploads over %d kills, all kept\n", acknowledged, kRounds);
}

}  // namespace
