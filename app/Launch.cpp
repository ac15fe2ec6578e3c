/*
 * Turns the command line, the settings file and the environment into launch options and settings.
 * Declared settings drive the rest: ParseCommandLine makes a flag for each one and stores the
 * values given in a map shared within the file, and LoadSettings applies that map over the
 * settings file. The calls therefore go in the order DeclareAllSettings, ParseCommandLine,
 * LoadSettings, and EnsureCipherPassPhrase comes after them, once it is known whether a phrase was
 * set.
 */
#include "app/Launch.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdlib>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Settings.h"
#include "game/data/accounts/Md5.h"
#include "game/economy/LiveDownloads.h"
#include "game/heroes/TrainingGroundScreen.h"
#include "game/modes/ServerModes.h"
#include "game/net/connect/ConnectionSettings.h"
#include "game/net/server/MatchMakerSettings.h"

namespace {

// The flag of a setting: "MasterServerAddressEu" -> "--master-server-address-eu".
std::string FlagOf(const std::string& name) {
    std::string out = "--";
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        bool upper = std::isupper(static_cast<unsigned char>(c));
        // A digit counts as lower case, so a capital after a number starts a new word:
        // "Top10Players" gives "--top10-players".
        bool prevLower = i > 0 && (std::islower(static_cast<unsigned char>(name[i - 1])) ||
                                   std::isdigit(static_cast<unsigned char>(name[i - 1])));
        bool nextLower = i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]));
        bool prevUpper = i > 0 && std::isupper(static_cast<unsigned char>(name[i - 1]));
        // A dash goes before a capital that follows a lower-case letter or digit, or that ends a
        // run of capitals and begins a word. In "URLPath" the R and L get none, while the P, with
        // a capital before it and a lower-case letter after it, does: "--url-path".
        if (upper && i > 0 && (prevLower || (prevUpper && nextLower))) out += '-';
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Flag values given on the command line, applied after the settings file.
std::map<std::string, std::string>& FlagValues() {
    // The map is created on first use and lives as long as the process, since ParseCommandLine
    // fills it and LoadSettings reads it in a later call.
    static std::map<std::string, std::string> v;
    return v;
}

}  // namespace

// Has to run before ParseCommandLine, because a setting not yet declared gets no flag and no line
// in the help.
void DeclareAllSettings() {
    using engine::Settings;
    Settings::Declare("CipherPassPhrase", "", "pass phrase of the account-password cipher; clients and the save server must share it",
                      true);
    Settings::Declare("DatabaseUri", "",
                      "document store of the servers: empty for the embedded store in the data folder, or mongodb://...");
    Settings::Declare("SaveServerAddress", "localhost", "address of the account save server");
    Settings::Declare("SaveServerPort", "7780", "port of the account save server", Settings::Port());
    // Scrypt needs about 128 * N * r bytes for one hash, so the defaults of 2048 and 8 take 128 *
    // 2048 * 8 = 2097152 bytes, or 2 MiB. Raising N or r raises the memory of each password check
    // as well as its time.
    Settings::Declare("PasswordHashCost", "2048",
                      "save server: scrypt cost N of new password hashes (a power of two; 2048 takes about 10 ms)",
                      Settings::WholeNumber());
    Settings::Declare("PasswordHashBlockSize", "8", "save server: scrypt block size r of new password hashes",
                      Settings::WholeNumber());
    Settings::Declare("PasswordHashParallelism", "1", "save server: scrypt parallelism p of new password hashes",
                      Settings::WholeNumber());
    Settings::Declare("LogLevel", "info", "the least level of the lines written: debug, info, warning or error",
                      Settings::OneOf({"debug", "info", "warning", "error"}));
    Settings::Declare("PasswordCheckMsPerFrame", "20",
                      "save server: time a frame may spend on password checks; later requests wait their turn");
    Settings::Declare("PasswordFailuresPerAccount", "5",
                      "save server: failed password attempts for one e-mail within the window before it is refused");
    Settings::Declare("PasswordFailuresPerConnection", "5",
                      "save server: failed password attempts on one connection within the window before it is refused");
    Settings::Declare("PasswordFailureWindowSeconds", "60", "save server: window of the failed password attempt limits");
    Settings::Declare("SaveRequestsWaitingPerConnection", "64",
                      "save server: requests one connection may have waiting for their turn; later ones are refused");
    ConnectionSettings::Declare();
    ServerModes::DeclareSettings();
    TrainingGroundScreen::DeclareSettings();
    MatchMakerSettings::Declare();
    LiveSettings::Declare();
    DeclareServerGuardSettings();
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (w && *w);
}

// The parser writes the plain options straight into the launch options, but setting flags only
// into local strings. The ones really given are then copied to FlagValues, and no setting changes
// until LoadSettings applies them. On a false return the options may be partly filled, so the
// caller should use only the message and the exit code.
bool ParseCommandLine(int argc, const char* const* argv, LaunchOptions& options, std::string& message, int& exitCode) {
    CLI::App cli{"Cindervault: the game client, the headless match server (--server) or the account save server "
                 "(--save-server). A start without a display (no DISPLAY or WAYLAND_DISPLAY) runs the match server.",
                 "cindervault"};
    cli.footer("Every setting flag is also a key of the settings file, under its name: --master-server-port 7777 is "
               "\"MasterServerPort\": 7777 in settings.json. Flags win over the file.");
    cli.set_version_flag("--version", engine::Application::Version(), "print the version and quit");
    bool server = false, saveServer = false;
    cli.add_flag("--server", server, "run the headless match server");
    cli.add_flag("--save-server", saveServer, "run the headless account save server");
    cli.add_option("--data-dir", options.DataDir, "persistent data folder (also CINDERVAULT_DATA_DIR)");
    cli.add_option("--settings", options.SettingsFile, "settings file (default: settings.json in the data folder)");
    cli.add_option("--screenshot", options.Screenshot, "client: draw --frames frames, write this PNG picture and quit");
    cli.add_option("--frames", options.Frames, "frames to draw before the screenshot")->check(CLI::Range(1, 100000));
    cli.add_flag("--check-store", options.CheckStore,
                 "with --server or --save-server: check that server's embedded store files, print the result and quit");
    cli.add_flag("--init-settings", options.InitSettingsOnly, "write the first-run settings (a cipher pass phrase) and quit");
    // The parser keeps references to these strings until it has parsed. A std::map does not move
    // its elements when others are added, so the references stay valid while the loop inserts
    // more.
    std::map<std::string, std::string> given;
    for (const auto& s : engine::Settings::Declared()) {
        // A secret setting shows the warning in place of its default; the others show the default
        // in brackets unless it is empty.
        std::string help =
            s.Help + (s.Secret ? " (secret: other users of this machine can read a value given on the command line; "
                                 "put it in the settings file)"
                               : (s.Default.empty() ? "" : " [" + s.Default + "]"));
        cli.add_option(FlagOf(s.Name), given[s.Name], help);
    }
    // Shares its string with --database-uri, so both spellings fill the same setting.
    cli.add_option("--db", given["DatabaseUri"], "same as --database-uri");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        message = cli.help();
        exitCode = 0;
        return false;
    } catch (const CLI::CallForVersion&) {
        message = engine::Application::Version();
        exitCode = 0;
        return false;
    } catch (const CLI::ParseError& e) {
        message = std::string(e.what()) + "\nRun with --help for the options.";
        exitCode = 2;
        return false;
    }
    if (server && saveServer) {
        message = "--server and --save-server cannot be combined";
        exitCode = 2;
        return false;
    }
    // Values from an earlier parse must not carry over into this one.
    FlagValues().clear();
    for (const auto& s : engine::Settings::Declared()) {
        auto opt = cli.get_option(FlagOf(s.Name));
        // Every setting has a string in the map, given or not, so the option's count tells which
        // flags were on the command line. The others are left out and keep the value of the file
        // or their default.
        if (opt->count() > 0) FlagValues()[s.Name] = given[s.Name];
    }
    if (cli.get_option("--db")->count() > 0) FlagValues()["DatabaseUri"] = given["DatabaseUri"];
    // The order matters: the display is looked at only when neither server flag was given. On a
    // machine without one, --save-server still gives the save server, and no flag at all gives the
    // match server.
    if (saveServer) options.Kind = ProcessKind::SaveServer;
    else if (server || !HasDisplay()) options.Kind = ProcessKind::MatchServer;
    else options.Kind = ProcessKind::Client;
    options.BatchMode = options.Kind != ProcessKind::Client;
    return true;
}

const char* ProcessKindName(ProcessKind kind) {
    switch (kind) {
        case ProcessKind::Client: return "client";
        case ProcessKind::MatchServer: return "match-server";
        case ProcessKind::SaveServer: return "save-server";
    }
    // Reached only by a value outside the enumeration.
    return "client";
}

std::string SettingsFilePath(const LaunchOptions& options) {
    if (!options.SettingsFile.empty()) return options.SettingsFile;
    return engine::Paths::DataFile("settings.json");
}

bool LoadSettings(const LaunchOptions& options, std::string& error) {
    // The data folder must be set before the settings path is asked for, since the default
    // settings.json lies in that folder.
    if (!options.DataDir.empty()) engine::Paths::SetPersistentDataPath(options.DataDir);
    std::vector<std::string> warnings;
    if (!engine::Settings::LoadFile(SettingsFilePath(options), error, &warnings)) return false;
    for (const auto& w : warnings) engine::Log::Warning(w);
    // Applied after the file so that flags win, and before Validate so that their values are
    // checked like those of the file.
    for (const auto& [name, value] : FlagValues()) engine::Settings::Set(name, value);
    if (!engine::Settings::Validate(error)) return false;
    engine::Log::SetConsoleLevel(engine::Log::ParseLevel(engine::Settings::GetString("LogLevel")).value_or(engine::LogLevel::Info));
    // The cipher gets its key here; RunSaveServer relies on this when it asks Md5 whether a key is
    // present.
    if (engine::Settings::IsSet("CipherPassPhrase")) Md5::SetKey(engine::Settings::GetString("CipherPassPhrase"));
    return true;
}

bool EnsureCipherPassPhrase(const LaunchOptions& options, std::string& error) {
    // A phrase that is already set is kept, because clients and save server must go on using the
    // same one.
    if (!engine::Settings::GetString("CipherPassPhrase").empty()) return true;
    std::string phrase = Md5::NewPassPhrase();
    // The file is written before the running process takes the phrase. If the write fails, the
    // process does not start using a phrase that would be lost when it ends.
    if (!engine::Settings::WriteValue(SettingsFilePath(options), "CipherPassPhrase", phrase, error)) return false;
    // The settings were loaded before the phrase existed, so both the setting and the cipher key
    // have to be brought up to date by hand.
    engine::Settings::Set("CipherPassPhrase", phrase);
    Md5::SetKey(phrase);
    engine::Log::Info("A new cipher pass phrase was written to " + SettingsFilePath(options));
    return true;
}
