#pragma once
// The load driver's devices spread over worker processes, so that the driver's own work (one
// main thread sending and receiving for every device) does not become what is measured. The
// workers run each phase from one common start and send back what their devices saw.

#include <cstdint>
#include <string>
#include <vector>

#include "bench/save_server/LoadDevices.h"

namespace saveload {

class LoadWorkers {
public:
    LoadWorkers() = default;
    ~LoadWorkers();
    LoadWorkers(const LoadWorkers&) = delete;
    LoadWorkers& operator=(const LoadWorkers&) = delete;

    // Forks `workers` processes sharing `clients` devices, each keeping its files in a folder of
    // its own under `deviceDir` and appending its acknowledged uploads to `acknowledgements`
    // (none when empty); true once every device is connected.
    bool Start(int clients, int workers, std::uint16_t port, const std::string& deviceDir,
               const std::string& acknowledgements, std::string& error);
    // Runs the phase on every worker from a common start and merges what they saw.
    bool Run(Op op, double seconds, PhaseResult& merged, std::string& error);
    // Disconnects the devices and ends the workers.
    void Stop();

private:
    struct Worker {
        int pid = -1;
        int commands = -1;  // to the worker
        int results = -1;   // from it
    };
    std::vector<Worker> workers_;
};

}  // namespace saveload
