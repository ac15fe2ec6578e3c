#pragma once
// The database subcommands of cindervault-tools: ranking, legacy and db.

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

struct DbCommands {
    // Adds the subcommands to `cli`; after parsing, Run() runs the one given, if any.
    explicit DbCommands(CLI::App& cli);
    // The exit code, or none when no database subcommand was given.
    std::optional<int> Run();

private:
    struct State;
    std::shared_ptr<State> state_;
};
