/*
 * Registers the database subcommands on a CLI11 parser and runs the one that was parsed. The
 * constructor binds every option to a field of one shared State, parsing fills those fields, and
 * Run() then finds the parsed subcommand and passes the fields to its tool function. Construction
 * must therefore come before parsing, and Run() after it. Interrupt and termination signals set
 * one process-wide stop flag, whose address the ranking and account commands carry. Tool results
 * become exit codes here, with the error logged on failure.
 */
#include "app/tools/DbCommands.h"

#include <atomic>
#include <csignal>

#include "engine/core/Log.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Runtime.h"
#include <iostream>

#include "game/tools/db/AccountTools.h"
#include "game/tools/db/BotTools.h"
#include "game/tools/db/LegacyTools.h"
#include "game/tools/db/RankingTools.h"

namespace {

// Nothing here clears it: once a signal has come, any later command in this process would start
// with the flag already set.
std::atomic<bool> gStop{false};

// Does no more than store the flag, since very little else is allowed inside a signal handler.
void OnSignal(int) { gStop = true; }

// Any non-zero code becomes 1, which keeps 2 free for the usage errors of the executable.
int Finish(const ToolResult& r) {
    if (r.ExitCode == 0) return 0;
    engine::Log::Error(r.Error);
    return 1;
}

}  // namespace

// CLI11 keeps references to these fields from the constructor until parsing, so the State must
// stay at one address. Several subcommands share a field, such as Id or Honor; that works because
// each group requires exactly one subcommand, so one command's values are in play at a time.
struct DbCommands::State {
    std::string Db;
    bool Apply = false;
    std::string Id, Nick, Plan, Out, Low, High;
    std::uint64_t Seed = 1;
    int OldId = -1;
    int Honor = 0;
    int From = 0;
    // Owned by the parser, not by this struct. Run() asks each one whether it was parsed, so all
    // must be set by the constructor.
    CLI::App *Exists = nullptr, *Show = nullptr, *Add = nullptr, *SetHonor = nullptr, *Best = nullptr,
             *AddTest = nullptr, *Reset = nullptr, *List = nullptr, *Purge = nullptr, *Migrate = nullptr,
             *Smoke = nullptr, *HashAll = nullptr, *SetPassword = nullptr,
             *BotsExport = nullptr, *BotsSplit = nullptr;

    // Adds the store option and returns the same subcommand, so calls can be nested. Without
    // `writes` there is no --apply option, and Apply stays false for that command.
    CLI::App* WithDb(CLI::App* sub, bool writes) {
        sub->add_option("--db", Db,
                        "the store: a folder (embedded), a mongodb:// URI without a password, or @FILE, a descriptor "
                        "{\"Url\", \"Db\"} whose URL may carry credentials")
            ->required();
        if (writes) sub->add_flag("--apply", Apply, "write; without it the tool only reads and says what it would change");
        return sub;
    }

    // A default ToolResult stands for success; callers test its ExitCode before they use `target`.
    ToolResult Target(DbTarget& target) const {
        std::string why;
        if (!ParseDbTarget(Db, target, why)) return ToolResult::Failed(why);
        return {};
    }

    // Returns a command even when the target could not be parsed, so `error` has to be checked
    // before the command is used.
    RankingCommand Command(ToolResult& error) const {
        RankingCommand c;
        error = Target(c.Db);
        c.Apply = Apply;
        c.Stop = &gStop;
        return c;
    }
};

// The State sits behind a shared_ptr, so copying DbCommands does not move the fields the options
// are bound to, and the header can leave the struct incomplete.
DbCommands::DbCommands(CLI::App& cli) : state_(std::make_shared<State>()) {
    State& s = *state_;
    CLI::App* ranking = cli.add_subcommand("ranking", "the ranking database (\"Qzv\" / \"QzvUsers\")");
    ranking->require_subcommand(1);
    s.Exists = s.WithDb(ranking->add_subcommand("exists", "\"True\" when an account has that id"), false);
    s.Exists->add_option("id", s.Id, "the account's 24-digit id")->required();
    s.Show = s.WithDb(ranking->add_subcommand("show", "an account as \"id | nick | honor\""), false);
    s.Show->add_option("id", s.Id, "the account's 24-digit id")->required();
    s.Add = s.WithDb(ranking->add_subcommand("add", "a new account with rating 0"), true);
    s.Add->add_option("nick", s.Nick, "nickname")->required();
    s.Add->add_option("old-id", s.OldId, "legacy id (-1 for none)")->required();
    s.SetHonor = s.WithDb(ranking->add_subcommand("set-honor", "set an account's rating"), true);
    s.SetHonor->add_option("id", s.Id, "the account's 24-digit id")->required();
    // This range is what makes the narrowing to 16 bits in Run() lossless: 65535 is the largest
    // value that fits.
    s.SetHonor->add_option("honor", s.Honor, "the new rating")->required()->check(CLI::Range(0, 65535));
    s.Best = s.WithDb(ranking->add_subcommand("best", "the database name and 20 best accounts above 10 honor"), false);
    s.Best->add_option("--from", s.From, "first row [0]")->check(CLI::NonNegativeNumber);
    s.AddTest = s.WithDb(ranking->add_subcommand("add-test", "a test account with a rating"), true);
    s.AddTest->add_option("nick", s.Nick, "nickname")->required();
    s.AddTest->add_option("honor", s.Honor, "its rating")->required()->check(CLI::Range(0, 65535));
    s.Reset = s.WithDb(ranking->add_subcommand("season-reset",
                                               "new season: above 1500 honor lose 600, down to 1500; the dry run "
                                               "writes the plan, --apply applies it"),
                       true);
    s.Reset->add_option("--plan", s.Plan, "the plan file (written readable by its owner only)")->required();

    CLI::App* legacy = cli.add_subcommand("legacy", "the legacy local ranking list (CindervaultServerData)");
    legacy->require_subcommand(1);
    s.List = legacy->add_subcommand("list", "the 3000 best users as \"name :rating\"");
    s.Purge = legacy->add_subcommand("purge-zero", "remove the users rated 0");
    // Bound directly rather than through WithDb, because this command takes no --db.
    s.Purge->add_flag("--apply", s.Apply, "write; without it only counts");
    s.Migrate = s.WithDb(legacy->add_subcommand("migrate", "move users rated 100 or more into the ranking database, "
                                                           "0.3 s apart"),
                         true);

    CLI::App* accounts = cli.add_subcommand("accounts", "the account database (\"QzvUserData\" / \"GameUsers\")");
    accounts->require_subcommand(1);
    s.HashAll = s.WithDb(accounts->add_subcommand("hash-passwords",
                                                  "store every password as the save server does (a salted hash of its "
                                                  "cipher text); needs CipherPassPhrase"),
                         true);
    s.SetPassword = s.WithDb(accounts->add_subcommand("set-password",
                                                      "set an account's password, read from standard input"),
                             true);
    s.SetPassword->add_option("id", s.Id, "the account's 24-digit id")->required();

    CLI::App* bots = cli.add_subcommand("bots", "bot tables from strong players' teams");
    bots->require_subcommand(1);
    s.BotsExport = s.WithDb(bots->add_subcommand("export",
                                                 "the 500 best accounts above level 10 of \"QzvUserData\" / "
                                                 "\"GameUsers_copy\" as bots, appended to --out"),
                            true);
    s.BotsExport->add_option("--out", s.Out, "the bot table (a Bots.json file)")->required();
    s.BotsExport->add_option("--seed", s.Seed, "seed of the drawn difficulties [1]");
    s.BotsSplit = bots->add_subcommand("split", "split a bot table by level: up to 35, and 36 and above");
    // Shares the field of export's --out: there Out is the table written to, here it is the one
    // read.
    s.BotsSplit->add_option("file", s.Out, "the bot table")->required();
    s.BotsSplit->add_option("--low", s.Low, "the table of bots up to level 35")->required();
    s.BotsSplit->add_option("--high", s.High, "the table of bots of level 36 and above")->required();
    s.BotsSplit->add_flag("--apply", s.Apply, "write; without it only counts");

    CLI::App* db = cli.add_subcommand("db", "database checks");
    db->require_subcommand(1);
    s.Smoke = db->add_subcommand("smoke-test", "insert \"hope5\" into \"TestDB\"/\"collectionName\" and list the names");
    // Declared without WithDb, so there is no --apply, and DbSmokeTest is not given that choice
    // either.
    s.Smoke->add_option("--db", s.Db, "the store, as for the ranking tools")->required();
}

std::optional<int> DbCommands::Run() {
    State& s = *state_;
    // Installed before any command is dispatched, so a signal during the work sets the flag
    // instead of ending the process at once.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    ToolResult error;
    // These three have no --db option, so they are handled before anything tries to parse Db,
    // which is empty for them.
    if (s.List->parsed()) return Finish(LegacyList());
    if (s.Purge->parsed()) return Finish(LegacyPurgeZero(s.Apply));
    if (s.BotsSplit->parsed()) return Finish(SplitBots(s.Out, s.Low, s.High, s.Apply));
    if (s.BotsExport->parsed()) {
        DbTarget target;
        if (auto r = s.Target(target); r.ExitCode) return Finish(r);
        return Finish(ExportBots(target, s.Out, s.Seed, s.Apply));
    }
    if (s.Smoke->parsed()) {
        DbTarget target;
        if (auto r = s.Target(target); r.ExitCode) return Finish(r);
        return Finish(DbSmokeTest(target));
    }
    if (s.HashAll->parsed() || s.SetPassword->parsed()) {
        AccountCommand a;
        a.Apply = s.Apply;
        a.Stop = &gStop;
        // The target and the hash settings are checked before the password is read, so a wrong
        // --db fails at once instead of waiting for input first.
        if (auto r = s.Target(a.Db); r.ExitCode) return Finish(r);
        std::string why;
        if (!ReadHashSettings(a.Hash, why)) return Finish(ToolResult::Failed(why));
        if (s.HashAll->parsed()) return Finish(HashPasswords(a));
        std::string password;
        // getline drops the newline but keeps the carriage return of a CRLF line: "abc\r\n"
        // arrives as "abc\r" and is cut to "abc". If the input ends at once, the password passed
        // on is empty.
        std::getline(std::cin, password);
        if (!password.empty() && password.back() == '\r') password.pop_back();
        return Finish(SetPassword(a, s.Id, password));
    }
    // Also runs when no database subcommand was given. A failure stays in `error` and is reported
    // only through the lambda below, so Run() can still return none.
    RankingCommand c = s.Command(error);
    // The tool call is wrapped in a lambda so that it happens only after the target proved good;
    // otherwise the stored error is finished instead.
    auto ranking = [&](auto&& run) { return error.ExitCode ? Finish(error) : Finish(run()); };
    if (s.Exists->parsed()) return ranking([&] { return RankingExists(c, s.Id); });
    if (s.Show->parsed()) return ranking([&] { return RankingShow(c, s.Id); });
    if (s.Add->parsed()) return ranking([&] { return RankingAdd(c, s.Nick, s.OldId); });
    if (s.SetHonor->parsed()) return ranking([&] { return RankingSetHonor(c, s.Id, static_cast<std::uint16_t>(s.Honor)); });
    if (s.Best->parsed()) return ranking([&] { return RankingBest(c, s.From); });
    if (s.AddTest->parsed()) return ranking([&] { return RankingAddTest(c, s.Nick, static_cast<std::uint16_t>(s.Honor)); });
    if (s.Reset->parsed()) return ranking([&] { return SeasonReset(c, s.Plan); });
    if (s.Migrate->parsed()) return ranking([&] { return MigrateLegacyList(c); });
    // None tells the caller that the parsed subcommand is not one of these, which differs from an
    // exit code of 0.
    return std::nullopt;
}
