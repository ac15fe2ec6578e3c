#pragma once
// Facts about the running process: its version, whether it has graphics (a process without
// them is a server), its frame-rate target, and the request to quit.

#include <string>

namespace engine {

class Application {
public:
    static const std::string& Version();
    static void SetVersion(std::string version);

    // True for a process without graphics: no window, no audio; it runs as a server.
    static bool IsBatchMode();
    static void SetBatchMode(bool batch);

    // Frames per second the main loop aims at; 0 or less runs as fast as it can.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);

    static void Quit();
    static bool IsQuitRequested();
    static void ClearQuitRequest();
};

}  // namespace engine
