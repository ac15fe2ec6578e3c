// The one executable of the game: client, headless match server or headless account save server.

#include <cstdio>

#include "app/Launch.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    DeclareAllSettings();
    LaunchOptions options;
    std::string message;
    int exitCode = 0;
    // False does not always mean an error: with exit code 0 the message is ordinary output and
    // goes to stdout.
    if (!ParseCommandLine(argc, argv, options, message, exitCode)) {
        std::fprintf(exitCode == 0 ? stdout : stderr, "%s\n", message.c_str());
        return exitCode;
    }
    // Set before the settings are loaded, so that a failure there is already logged under this
    // process's kind.
    engine::Log::SetProcessKind(ProcessKindName(options.Kind));
    std::string error;
    if (!LoadSettings(options, error)) {
        engine::Log::Error("Cannot start: " + error);
        return 2;
    }
    if (options.InitSettingsOnly) {
        if (!EnsureCipherPassPhrase(options, error)) {
            engine::Log::Error("Cannot write the first-run settings: " + error);
            return 1;
        }
        return 0;
    }
    // Tested before the kind, so a store check starts neither a server nor the client.
    if (options.CheckStore) return RunCheckStore(options);
    engine::Application::SetBatchMode(options.BatchMode);
    switch (options.Kind) {
        case ProcessKind::MatchServer: return RunMatchServer(options);
        case ProcessKind::SaveServer: return RunSaveServer(options);
        case ProcessKind::Client: return RunClient(options);
    }
    // Reached only when Kind holds none of the three values above.
    return 0;
}
