#pragma once
// The devices of the account save server's load driver that one process runs: each keeps one
// request in flight, creating its account, uploading a full-size record over it, or restoring
// it, and notes when every answer came. Each upload carries the device's next upload number as
// its coins; with an acknowledgement file, every acknowledged upload is appended to it as a line
// "<e-mail> <number>" as soon as its answer comes, so that a crash test can check that the
// server kept them. A device whose connection is gone (the server died) stops.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/records/DataUser.h"
#include "game/data/saveserver/SaveScene.h"

namespace saveload {

using Clock = std::chrono::steady_clock;

enum class Op : std::int32_t { Create, Upload, Restore };

// What the devices saw in one phase. Seconds count from the phase's common start.
struct PhaseResult {
    std::vector<double> LatenciesMs;
    std::vector<std::int32_t> AnswersInSecond;
    std::int32_t Failures = 0;
    std::int32_t Unanswered = 0;
    double LastAnswerSeconds = 0;
};

class LoadDevices {
public:
    // Devices device<first>@example.com ... for `count` devices, connecting to the port.
    LoadDevices(int first, int count, std::uint16_t port, std::string acknowledgements = {});
    ~LoadDevices();

    // Frames until every device has its player object; false after 30 s.
    bool Connect();
    // Keeps one request of `op` in flight on every device from `begin` for `seconds` (a
    // creation: once each); then waits up to 30 s for the answers still in flight.
    PhaseResult Run(Op op, Clock::time_point begin, double seconds);
    void Close();

    std::size_t UploadBytes() const;

private:
    struct Device {
        std::string Email;
        SaveScene Scene;
        engine::Ptr<SavePlayer> Player;  // null once the connection is gone
        Clock::time_point SentAt;
        bool Busy = false;
        std::int32_t Uploads = 0;  // the number of the last upload sent
    };
    void Frame();
    void Send(Device& d, Op op);
    static bool Succeeded(const SavePlayer& p, Op op);
    void Acknowledged(const Device& d);

    std::vector<Device> devices_;
    std::shared_ptr<UserOnServer> snapshot_;
    std::string cipher_;
    std::shared_ptr<DataUser> smallRecord_;
    Clock::time_point last_ = Clock::now();
    int acknowledgements_ = -1;
};

}  // namespace saveload
