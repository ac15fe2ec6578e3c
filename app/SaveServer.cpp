// The headless account save server: the save scene with its store, listening until SIGINT or
// SIGTERM.

#include <charconv>
#include <string>
#include <type_traits>

#include "app/Launch.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Runtime.h"
#include "engine/io/Settings.h"
#include "game/data/accounts/Md5.h"
#include "game/data/saveserver/SaveScene.h"

namespace {

// The setting as a number of type T: a whole number, or any number for a floating-point T.
template <class T>
bool ReadNumber(const std::string& name, T& out, std::string& error) {
    // The whole text must be a number. For "80x" the parse stops at the x, short of the end, and
    // is refused; a leading space or plus sign is refused as well, and so is a minus for an
    // unsigned type. After such a partial parse out may already hold 80, so callers use it only
    // when the result is true.
    std::string text = engine::Settings::GetString(name);
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    if (r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty()) return true;
    error = "the setting " + name + " is not " + (std::is_floating_point_v<T> ? "a number" : "a whole number") + ": '" +
            text + "'";
    return false;
}

bool ReadWhole(const std::string& name, unsigned long long& out, std::string& error) {
    return ReadNumber(name, out, error);
}

bool ReadCount(const std::string& name, int& out, std::string& error) {
    unsigned long long n = 0;
    if (!ReadWhole(name, n, error)) return false;
    // The number is read in a wide type and bounded before the cast, so it always fits an int:
    // 1000000 is accepted, 1000001 is not. Zero passes here.
    if (n > 1000000) {
        error = "the setting " + name + " is above 1000000";
        return false;
    }
    out = static_cast<int>(n);
    return true;
}

bool ReadLimits(PasswordLimits& l, std::string& error) {
    // The chain stops at the first setting that cannot be read, so the error names that one. The
    // combined check of the limits runs only once all five are filled in.
    if (!ReadNumber("PasswordCheckMsPerFrame", l.CheckMsPerFrame, error) ||
        !ReadCount("PasswordFailuresPerAccount", l.FailuresPerAccount, error) ||
        !ReadCount("PasswordFailuresPerConnection", l.FailuresPerConnection, error) ||
        !ReadNumber("PasswordFailureWindowSeconds", l.FailureWindowSeconds, error) ||
        !ReadCount("SaveRequestsWaitingPerConnection", l.WaitingPerConnection, error))
        return false;
    if (std::string problem = l.Problem(); !problem.empty()) {
        error = "the password limit settings are not usable: " + problem;
        return false;
    }
    return true;
}

// Fills the scene's settings and stops at the first problem. On a false return the structure is
// only partly filled and must not be used to build the scene.
bool ReadSettings(SaveSceneSettings& s, std::string& error) {
    unsigned long long port = 0;
    if (!ReadWhole("SaveServerPort", port, error)) return false;
    // Checked before the cast to 16 bits, where 65536 would wrap round to 0.
    if (port < 1 || port > 65535) {
        error = "the setting SaveServerPort must be a port from 1 to 65535";
        return false;
    }
    s.Port = static_cast<std::uint16_t>(port);
    s.Address = engine::Settings::GetString("SaveServerAddress");
    s.DatabaseUri = engine::Settings::GetString("DatabaseUri");
    s.WithStore = true;
    // Unlike the other values, these go to guards that hold for the whole process and not into the
    // structure, so they must be set before the server starts.
    if (!ApplyServerGuardSettings(error)) return false;
    if (!ReadWhole("PasswordHashCost", s.HashParameters.N, error) ||
        !ReadWhole("PasswordHashBlockSize", s.HashParameters.r, error) ||
        !ReadWhole("PasswordHashParallelism", s.HashParameters.p, error))
        return false;
    if (std::string problem = s.HashParameters.Problem(); !problem.empty()) {
        error = "the password hash settings are not usable: " + problem;
        return false;
    }
    return ReadLimits(s.Limits, error);
}

}  // namespace

// Checks the key and settings before it creates anything, then builds the scene, opens the store
// and runs until the loop ends. Exit code 2 means the start was refused over key or settings, 1
// that the store did not open or the port could not be used.
int RunSaveServer(const LaunchOptions&) {
    // The key was handed to the cipher when the settings were loaded. This server does not make up
    // a phrase of its own, since it would not match the one the clients use.
    if (!Md5::HasKey()) {
        engine::Log::Error(
            "The account save server cannot start: no cipher pass phrase is set. Set CipherPassPhrase in the "
            "settings file or give --cipher-pass-phrase, with the value the game clients use.");
        return 2;
    }
    SaveSceneSettings settings;
    std::string error;
    if (!ReadSettings(settings, error)) {
        engine::Log::Error("The account save server cannot start: " + error);
        return 2;
    }
    RegisterSavePlayerTemplate();
    engine::GameObject& root = engine::Runtime::Get().CreateObject("SaveScene");
    SaveScene scene = BuildSaveScene(root, settings);
    // The store is opened before the loop runs, so a store that fails ends the process before any
    // frame is run.
    if (!scene.Store->Open(error)) {
        engine::Log::Error("The account save server cannot start: " + error);
        return 1;
    }
    // The loop goes on until it is stopped from outside or the starter reports that the server
    // could not listen.
    engine::MainLoop::Run({}, [&] { return !scene.Starter->ServerFailed(); });
    // Read before the shutdown calls below, so the exit code tells how the run ended and not what
    // stopping did.
    const bool failed = scene.Starter->ServerFailed();
    if (failed)
        engine::Log::Error("The account save server could not listen on port " + std::to_string(settings.Port));
    scene.Manager->StopClient();
    scene.Manager->StopServer();
    // The store closes last, once the server has stopped and no longer takes requests that need
    // it.
    scene.Store->Close();
    return failed ? 1 : 0;
}
