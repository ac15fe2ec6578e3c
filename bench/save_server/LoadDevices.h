#pragma once
// The devices of the account save server's load driver that one process runs: each keeps one
// request in flight, creating its account, uploading a full-size record over it, or restoring
// it, and notes when every answer came.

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
    LoadDevices(int first, int count, std::uint16_t port);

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
        SavePlayer* Player = nullptr;
        Clock::time_point SentAt;
        bool Busy = false;
    };
    void Frame();
    void Send(Device& d, Op op);
    static bool Succeeded(const Device& d, Op op);

    std::vector<Device> devices_;
    std::shared_ptr<UserOnServer> snapshot_;
    std::string cipher_;
    std::shared_ptr<DataUser> smallRecord_;
    Clock::time_point last_ = Clock::now();
};

}  // namespace saveload
