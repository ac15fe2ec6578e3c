/*
 * Plays many save-game devices inside one process, all pumped by the single engine runtime through
 * Frame. Connect has to succeed before Run, because Run sends nothing for a device that has no
 * player object yet. Send shows the device's loading panel and issues a command, and Run polls
 * that panel after each frame, taking a hidden panel as the answer and the success objects as its
 * outcome. The devices share one snapshot, one cipher and the static DataStore.
 */
#include "bench/save_server/LoadDevices.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/net/Wire.h"
#include "game/data/accounts/Md5.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/DataStoreInGame.h"
#include "game/data/saveserver/AccountSnapshot.h"
#include "tests/game/data/saveserver/FullRecord.h"

namespace saveload {
namespace {

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

LoadDevices::LoadDevices(int first, int count, std::uint16_t port, std::string acknowledgements) {
    if (!acknowledgements.empty())
        acknowledgements_ = ::open(acknowledgements.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    for (int i = first; i < first + count; ++i) {
        Device d;
        d.Email = "device" + std::to_string(i) + "@example.com";
        SaveSceneSettings s;
        s.Address = "127.0.0.1";
        s.Port = port;
        d.Scene = BuildSaveScene(engine::Runtime::Get().CreateObject("Device"), s);
        devices_.push_back(std::move(d));
    }
    snapshot_ = std::make_shared<UserOnServer>(GetDataToSaveOnDb(savetest::FullPlayerRecord(), savetest::FullItemRecord()));
    // Every account gets the same cipher, so uploads and restores in a later phase match what the
    // creation phase stored.
    cipher_ = Md5::EncryptData("hunter22");
    smallRecord_ = std::make_shared<DataUser>(DataStoreInGame::DefaultPlayerRecord());
}

LoadDevices::~LoadDevices() {
    if (acknowledgements_ >= 0) ::close(acknowledgements_);
}

bool LoadDevices::Connect() {
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < until) {
        Frame();
        // Counted afresh each frame, so every device must have its player in the same frame.
        std::size_t ready = 0;
        for (Device& d : devices_) {
            auto* c = d.Scene.Manager->Client();
            if (c && c->LocalPlayer()) {
                d.Player = engine::Ptr<SavePlayer>(c->LocalPlayer()->gameObject().GetComponent<SavePlayer>());
                ++ready;
            }
        }
        if (ready == devices_.size()) return true;
    }
    return false;
}

std::size_t LoadDevices::UploadBytes() const {
    engine::Writer w;
    // Measures the serialized snapshot alone, without the e-mail, the cipher or any message
    // framing.
    w.Write(snapshot_);
    return w.Size();
}

PhaseResult LoadDevices::Run(Op op, Clock::time_point begin, double seconds) {
    PhaseResult r;
    std::size_t sent = 0;
    while (Clock::now() < begin) Frame();
    const auto stopSending = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // Checked again before each send: a creation phase stops once as many requests went out as
    // there are devices, the others when the time is up.
    auto sending = [&] { return op == Op::Create ? sent < devices_.size() : Clock::now() < stopSending; };
    auto done = [&] {
        for (const Device& d : devices_)
            if (d.Busy) return false;
        return !sending();
    };
    while (!done()) {
        // Gives up on silent requests; devices still busy are counted as unanswered after the
        // loop.
        if (Clock::now() > stopSending + std::chrono::seconds(30)) break;
        for (Device& d : devices_) {
            if (d.Busy || !d.Player || !sending()) continue;
            Send(d, op);
            ++sent;
        }
        Frame();
        for (Device& d : devices_) {
            if (!d.Busy) continue;
            SavePlayer* p = d.Player.get();
            if (!p) {
                d.Busy = false;  // its connection is gone: the request stays unanswered
                ++r.Unanswered;
                continue;
            }
            if (p->LoadingPanel->ActiveSelf()) continue;
            d.Busy = false;
            const auto now = Clock::now();
            r.LatenciesMs.push_back(Ms(now - d.SentAt));
            const double at = std::chrono::duration<double>(now - begin).count();
            r.LastAnswerSeconds = std::max(r.LastAnswerSeconds, at);
            // An answer 2.7 s after the start falls in slot 2, and the list grows to three
            // entries, with 0 for seconds without answers.
            const auto second = static_cast<std::size_t>(at);
            if (r.AnswersInSecond.size() <= second) r.AnswersInSecond.resize(second + 1, 0);
            ++r.AnswersInSecond[second];
            if (!Succeeded(*p, op)) ++r.Failures;
            else if (op == Op::Upload) Acknowledged(d);
            // A restore installed the account's records on this device: the next starts afresh.
            DataStore::DataUser = smallRecord_;
            DataStore::ItemData.reset();
        }
    }
    for (const Device& d : devices_) r.Unanswered += d.Busy ? 1 : 0;
    return r;
}

void LoadDevices::Close() {
    for (Device& d : devices_)
        if (d.Scene.Manager) d.Scene.Manager->StopClient();
    // Stopping only asks the clients to leave; these frames, at least 4 ms in all, give the
    // runtime turns to process it.
    for (int i = 0; i < 20; ++i) Frame();
}

void LoadDevices::Frame() {
    auto now = Clock::now();
    engine::Runtime::Get().Frame(static_cast<float>(std::chrono::duration<double>(now - last_).count()));
    // Taken before the sleep, so the next frame's delta includes the pause.
    last_ = now;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void LoadDevices::Send(Device& d, Op op) {
    SavePlayer& p = *d.Player;
    // The snapshot is shared, so its coins are overwritten for each upload: a device's third
    // upload carries 3.
    if (op == Op::Upload) snapshot_->DataUserOnDb.Coins = ++d.Uploads;
    // Succeeded reads these objects, so one left active by the previous answer would pass for a
    // success of this request.
    for (engine::GameObject* g : {p.UserOrPasswordWrong, p.DataSaveSuccess, p.DataSaveSuccessFirstTime,
                                  p.DataLoadedSuccess, p.ExistEmailPopUp})
        g->SetActive(false);
    p.LoadingPanel->SetActive(true);
    d.Busy = true;
    d.SentAt = Clock::now();
    switch (op) {
        case Op::Create: p.CmdTryToCreateNewUser(d.Email, cipher_, snapshot_); break;
        case Op::Upload: p.CmdTryToUpdateUserData(d.Email, cipher_, snapshot_); break;
        case Op::Restore: p.CmdLoadData(d.Email, cipher_); break;
    }
}

void LoadDevices::Acknowledged(const Device& d) {
    if (acknowledgements_ < 0) return;
    // With one request in flight per device, Uploads is still the number of the upload just
    // answered.
    const std::string line = d.Email + " " + std::to_string(d.Uploads) + "\n";
    // One write of a short line with O_APPEND: the workers' lines never interleave.
    if (::write(acknowledgements_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        std::fprintf(stderr, "cannot write the acknowledgement of %s\n", d.Email.c_str());
}

// Only the operation's own success object counts; a wrong password or an existing e-mail therefore
// ends up as a failure.
bool LoadDevices::Succeeded(const SavePlayer& p, Op op) {
    switch (op) {
        case Op::Create: return p.DataSaveSuccessFirstTime->ActiveSelf();
        case Op::Upload: return p.DataSaveSuccess->ActiveSelf();
        case Op::Restore: return p.DataLoadedSuccess->ActiveSelf();
    }
    return false;
}

}  // namespace saveload
