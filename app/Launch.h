#pragma once
// How the one executable decides what to be: the game client, the headless match server or the
// headless account save server, with the operator's settings from the settings file and flags.

#include <string>
#include <vector>

enum class ProcessKind { Client, MatchServer, SaveServer };

struct LaunchOptions {
    ProcessKind Kind = ProcessKind::Client;
    // True for a process without graphics: every server, and a client-less machine.
    bool BatchMode = false;
    std::string DataDir;        // empty: the default persistent folder
    std::string SettingsFile;   // empty: "settings.json" in the data folder
    std::string Screenshot;     // client only: draw Frames frames, write this picture, quit
    int Frames = 60;
    bool InitSettingsOnly = false;  // write the first-run settings and stop
    bool CheckStore = false;        // check the server's embedded store files and stop
};

// Declares the settings every process kind knows, so that --help lists them all.
void DeclareAllSettings();
// The settings of what both servers allow one peer; applying them sets the guards every server
// of the process starts with (false with `error` set when one is not usable).
void DeclareServerGuardSettings();
bool ApplyServerGuardSettings(std::string& error);

// Reads the command line. Returns false with `message` set when the process should stop at
// once: with exitCode 0 for --help (message = the help text), 2 for a usage error.
bool ParseCommandLine(int argc, const char* const* argv, LaunchOptions& options, std::string& message, int& exitCode);

// "client", "match-server" or "save-server": the kind every log line names.
const char* ProcessKindName(ProcessKind kind);

// True when the process can open a window: a display is set and no server kind was asked for.
bool HasDisplay();

// Reads the settings file, then applies the flags given on the command line again (flags win),
// and checks every value; `error` names the first setting that is not usable.
bool LoadSettings(const LaunchOptions& options, std::string& error);
std::string SettingsFilePath(const LaunchOptions& options);

// First-run set-up: when no cipher pass phrase is set, a random one is written into the
// settings file so that this machine's client and save server share it.
bool EnsureCipherPassPhrase(const LaunchOptions& options, std::string& error);

// Checks the embedded store files of the server kind (SQLite's integrity check with the store's
// own functions): prints each file's result; 0 when every one is whole.
int RunCheckStore(const LaunchOptions& options);

int RunClient(const LaunchOptions& options);
int RunMatchServer(const LaunchOptions& options);
int RunSaveServer(const LaunchOptions& options);
