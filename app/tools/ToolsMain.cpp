// cindervault-tools: the designers' and operators' maintenance tools, one subcommand per task.
// Exit codes: 0 done, 1 refused or failed (one line says why), 2 a usage error.

#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/ClientShell.h"
#include "app/Launch.h"
#include "app/tools/DbCommands.h"
#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Scene.h"
#include "engine/gfx/Screenshot.h"
#include "engine/io/Settings.h"
#include "game/data/records/DataStore.h"
#include "game/data/tables/AssetsRoot.h"
#include "game/data/tables/GameData.h"
#include "engine/core/Runtime.h"
#include "game/tools/EmailUtility.h"
#include "game/tools/GetGoogleSheetData.h"
#include "game/tools/SheetTool.h"
#include "game/tools/showcase/ShowcaseScenes.h"

namespace {

constexpr int kRefused = 1;
constexpr int kUsage = 2;

// The settings a tool reads, for the help texts; secrets show as "(secret)", never a value.
std::string SettingsHelp() {
    std::string out = "Settings (from --settings, by default settings.json in the data folder):\n";
    // Lists what has been declared up to this call, so every declaration has to come before it.
    for (const auto& s : engine::Settings::Declared())
        out += "  " + s.Name + "  " + s.Help + (s.Secret ? " (secret)" : "") + "\n";
    return out;
}

int Refuse(const std::string& why) {
    engine::Log::Error(why);
    return kRefused;
}

int Finish(const ToolResult& r) { return r.ExitCode == 0 ? 0 : Refuse(r.Error); }

// Filled by the parser; an empty string means the option was not given and the default applies.
struct Common {
    std::string Settings;
    std::string DataDir;
    std::string Assets;
};

// The options every sheet subcommand shares.
void AddSheetOptions(CLI::App& sub, SheetOptions& o, std::string& kind) {
    // The options keep references to `o` and `kind`, so the caller's variables must outlive the
    // parsing.
    sub.add_option("kind", kind, "skills, skill-tree, items, weapons or translations")
        ->required()
        ->check(CLI::IsMember({"skills", "skill-tree", "items", "weapons", "translations"}));
    sub.add_option("file", o.File, "the sheet: CSV with a header row, or tab-separated (.tsv or --tsv)")->required();
    sub.add_option("--hero", o.Hero, "hero index or name: skills of one hero only; the hero of a skill tree");
    sub.add_option("--type", o.Type, "items: ring, necklace, belt or back; weapons: weapon type name or number");
    sub.add_flag("--enemies", o.Enemies, "the enemies' tables (Enemies.json, EnemyWeapons.json)");
    sub.add_flag("--tsv", o.Tabs, "tab-separated text whatever the file name");
}

// Checks what can fail without a window first: the display, the game data and the weapon table.
// Only then are the records loaded, the scenes registered and the window opened. The scene is
// loaded last, by a name that RegisterShowcaseScenes has to have seen before.
int RunShowcase(const std::string& which, const std::string& type, const std::string& screenshot, int frames) {
    if (!HasDisplay()) return Refuse("showcase: no display to open a window on (DISPLAY is not set)");
    std::string error;
    if (!GameData::LoadAtStartUp(error)) return Refuse(error);
    const GameData& data = GameData::Current();
    ShowcaseSetup setup;
    setup.Heroes = &data.HeroDB();
    if (which != "heroes") {
        const WeaponDb* table = nullptr;
        const std::optional<int> wanted = WeaponTypeOf(type);
        // With no type given the first table is taken. A type that WeaponTypeOf does not know
        // gives an empty `wanted`, so no table matches and the command is refused below rather
        // than falling back to the first.
        for (const WeaponDb& db : data.WeaponDbs())
            if (type.empty() || (wanted && static_cast<int>(db.BdWeaponType) == *wanted)) {
                // Points into the current GameData and is not a copy, so that data must stay
                // loaded while the scene runs.
                table = &db;
                break;
            }
        if (!table) return Refuse("showcase: no weapon table of type \"" + type + "\"");
        setup.Weapons = table;
    }
    // The cards show the upgrade levels of this machine's player records, when there are any.
    DataStore::LoadData();
    DataStore::LoadItemDataData();
    RegisterShowcaseScenes(setup);
    if (!StartClientShell("Cindervault showcase")) return Refuse("showcase: no window could be opened");
    engine::SceneManager::LoadScene(which == "heroes"    ? kShowcaseHeroesScene
                                    : which == "weapons" ? kShowcaseWeaponsScene
                                                         : kShowcaseModelsScene);
    int code = 0;
    // `frames` matters only with a screenshot path. A failed capture is kept in `code` instead of
    // returning, so the shell is still stopped.
    if (!screenshot.empty()) code = engine::gfx::RunFramesAndCapture(frames, screenshot) ? 0 : kRefused;
    else engine::MainLoop::Run();
    StopClientShell();
    return code;
}

// Hosts the mail component on a temporary object and runs the main loop for as long as the
// component is not done. The exit code is 0 only if it reports the message as sent.
int SendTestMail() {
    auto& holder = engine::Runtime::Get().CreateObject("EmailUtility");
    auto& mail = holder.AddComponent<EmailUtility>();
    engine::MainLoop::Run({}, [&] { return !mail.Done(); });
    mail.Cancel();
    // Read before the holder is destroyed, because `mail` refers to a component of that object.
    const bool sent = mail.Sent();
    engine::Runtime::Get().DestroyImmediate(&holder);
    return sent ? 0 : kRefused;
}

}  // namespace

int main(int argc, char** argv) {
    DeclareAllSettings();
    engine::Log::SetProcessKind("tools");
    // The mail settings are declared apart from the rest, and before SettingsHelp() builds the
    // footer, or the help would leave them out.
    EmailUtility::DeclareSettings();
    CLI::App cli{"Cindervault's maintenance tools: designers' sheets, showcase scenes, the ranking database and the legacy ranking list.", "cindervault-tools"};
    cli.footer(SettingsHelp());
    cli.require_subcommand(1);
    Common common;
    cli.add_option("--settings", common.Settings, "settings file (default: settings.json in the data folder)");
    cli.add_option("--data-dir", common.DataDir, "persistent data folder (also CINDERVAULT_DATA_DIR)");
    cli.add_option("--assets", common.Assets, "assets root (default: the game's assets folder)");

    // Import and export each bind their own set, so the options of one never write into the
    // other's.
    SheetOptions importOptions, exportOptions;
    std::string importKind, exportKind;
    CLI::App* import = cli.add_subcommand("import", "fill a table from a sheet; a sheet with any fault changes nothing");
    AddSheetOptions(*import, importOptions, importKind);
    import->add_flag("--check", importOptions.Check, "read and check the sheet only, writing nothing");
    CLI::App* exportCmd = cli.add_subcommand("export", "write the sheet of a table, the one a designer starts from");
    AddSheetOptions(*exportCmd, exportOptions, exportKind);

    std::string copyFrom, copyTo;
    bool copyEnemies = false;
    CLI::App* copy = cli.add_subcommand("copy-weapon-values", "copy the five stats of one weapon table onto another");
    copy->add_option("from", copyFrom, "weapon type copied from (name or number)")->required();
    copy->add_option("to", copyTo, "weapon type copied into (name or number)")->required();
    copy->add_flag("--enemies", copyEnemies, "the enemies' weapon tables");

    std::string url, out;
    CLI::App* sheet = cli.add_subcommand("sheet", "spreadsheet downloads");
    sheet->require_subcommand(1);
    CLI::App* download = sheet->add_subcommand("download", "save a sheet's text from an address, for import");
    download->add_option("url", url, "http:// or https:// address of the sheet's text")->required();
    download->add_option("--out", out, "file to save the text to")->required();

    std::string which, showType, screenshot;
    // Stays 60 unless --frames is given; the range check on that option rules out zero and
    // negative counts.
    int frames = 60;
    CLI::App* showcase = cli.add_subcommand("showcase", "open a showcase scene in a window");
    showcase->add_option("scene", which, "heroes (A: next), weapons (the catalogue) or models (S: row, N/B: switch)")
        ->required()
        ->check(CLI::IsMember({"heroes", "weapons", "models"}));
    showcase->add_option("--type", showType, "weapon type of the weapons and models scenes, by name or number [first table]");
    showcase->add_option("--screenshot", screenshot, "draw --frames frames, write this PNG picture and quit");
    showcase->add_option("--frames", frames, "frames to draw before the screenshot")->check(CLI::Range(1, 100000));

    CLI::App* mail = cli.add_subcommand("mail", "mail checks");
    mail->require_subcommand(1);
    CLI::App* mailTest = mail->add_subcommand("test", "send the test message with the Smtp* and Mail* settings "
                                                      "(STARTTLS required, certificates checked)");

    // Must be built before parse() so that its subcommands are known, and it stays alive until
    // Run() because the parsed values are kept in it.
    DbCommands db(cli);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", cli.help().c_str());
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        std::printf("%s", cli.help("", CLI::AppFormatMode::All).c_str());
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "%s\nRun with --help for the options.\n", e.what());
        return kUsage;
    }

    // Carries over just the two options that decide where the settings come from, so the tools
    // load them through the same function as the game.
    LaunchOptions launch;
    launch.DataDir = common.DataDir;
    launch.SettingsFile = common.Settings;
    std::string error;
    if (!LoadSettings(launch, error)) {
        std::fprintf(stderr, "cindervault-tools: %s\n", error.c_str());
        // A settings failure counts as a usage error here, so it gives 2 and not the 1 of a tool
        // that refused.
        return kUsage;
    }
    // Has to come before AssetsRoot() is read, since the sheet commands and copy-weapon-values
    // work with the string taken on the next line.
    if (!common.Assets.empty()) SetAssetsRoot(common.Assets);
    const std::string assets = AssetsRoot();

    auto sheetCommand = [&](SheetOptions& o, const std::string& kind, bool importing) {
        o.Assets = assets;
        // The result needs no check: the parser has already limited `kind` to the five accepted
        // names.
        ParseSheetKind(kind, o.Kind);
        return Finish(importing ? ImportSheet(o) : ExportSheet(o));
    };
    if (import->parsed()) return sheetCommand(importOptions, importKind, true);
    if (exportCmd->parsed()) return sheetCommand(exportOptions, exportKind, false);
    if (copy->parsed()) return Finish(CopyWeaponValues(assets, copyFrom, copyTo, copyEnemies));
    if (download->parsed()) return GetGoogleSheetData::ObtainSheetData(url, out) ? 0 : kRefused;
    if (showcase->parsed()) return RunShowcase(which, showType, screenshot, frames);
    if (mailTest->parsed()) return SendTestMail();
    // Tests whether there is a code, not its value, so a successful command's 0 is returned as
    // well. It is asked last, after this file's own subcommands.
    if (auto code = db.Run()) return *code;
    // Reached when no handler above recognised the parsed subcommand.
    return kUsage;
}
