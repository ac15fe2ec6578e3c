#pragma once
// The built executable run as a real account save server: its own data folder, a free loopback
// port, its output in a file. The process dies with its owner (and is stopped when the owner
// goes out of scope), so no server outlives a test or a load run.

#include <string>
#include <vector>

#include "tests/integration/GameProcess.h"

namespace savetest {

using processtest::FreeUdpPort;

class SaveServerProcess {
public:
    // `kind` is the flag of the process kind: the match server ("--server") starts the same way.
    SaveServerProcess(std::string binary, std::string dataDir, std::string kind = "--save-server")
        : binary_(std::move(binary)),
          dataDir_(std::move(dataDir)),
          kind_(std::move(kind)),
          process_(dataDir_ + "/server-output.txt") {}
    SaveServerProcess(const SaveServerProcess&) = delete;
    SaveServerProcess& operator=(const SaveServerProcess&) = delete;

    // Starts `binary <kind> --data-dir <dataDir> <args...>`.
    bool Launch(const std::vector<std::string>& args) { return process_.Launch(binary_, Args(args)); }

    // Waits for the server's announcement (`line`, the save server's by default); false when
    // the process ended or it did not come.
    bool WaitUntilListening(double seconds = 20, const std::string& line = "=== Server Save data Build ===") {
        if (!process_.WaitForText(line, seconds)) return false;
        // The server side starts in the same frame as the announcement.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return Running();
    }

    bool Running() { return process_.Running(); }

    // Asks the server to stop (SIGTERM), kills it after `seconds`; the exit code, or 128 +
    // the signal that ended it.
    int Stop(double seconds = 10) { return process_.Stop(SIGTERM, seconds); }

    // Ends the server at once, as a crash would (SIGKILL); the exit code (128 + 9).
    int Kill() { return process_.Stop(SIGKILL, 5); }

    // Runs to its end (for the refusals); the exit code.
    int RunToEnd(const std::vector<std::string>& args, double seconds = 20) {
        return process_.RunToEnd(binary_, Args(args), seconds);
    }

    std::string Output() const { return process_.Output(); }
    // The log texts, one a line, without their time, level and process prefix.
    std::string Texts() const {
        std::string out;
        for (const auto& t : process_.Texts()) out += t + "\n";
        return out;
    }
    std::string OutputPath() const { return process_.OutputPath(); }

private:
    std::vector<std::string> Args(const std::vector<std::string>& args) const {
        std::vector<std::string> all = {kind_, "--data-dir", dataDir_};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }

    std::string binary_;
    std::string dataDir_;
    std::string kind_;
    processtest::GameProcess process_;
};

}  // namespace savetest
