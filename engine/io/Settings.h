#pragma once
// Operator settings: addresses, ports, scene names, the database URI, the cipher pass phrase.
// Code declares each setting with its default; a settings file (JSON object of texts, numbers
// or booleans by name) and command-line flags (--name value) override it, in that order.
// Secret settings are never printed: Describe() and the help text show them as "(set)".

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a setting's value must be: the problem with a value ("must be a port from 1 to 65535"),
// or empty when it is fine.
using SettingCheck = std::function<std::string(const std::string& value)>;

struct SettingInfo {
    std::string Name;
    std::string Default;
    std::string Help;
    bool Secret = false;
    SettingCheck Check;
};

class Settings {
public:
    // Declares a setting (a second declaration of the same name keeps the first default).
    static void Declare(std::string name, std::string defaultValue, std::string help, bool secret = false,
                        SettingCheck check = {});
    // Declares a setting whose value must pass `check`.
    static void Declare(std::string name, std::string defaultValue, std::string help, SettingCheck check) {
        Declare(std::move(name), std::move(defaultValue), std::move(help), false, std::move(check));
    }
    static bool IsDeclared(std::string_view name);
    static const std::vector<SettingInfo>& Declared();

    static std::string GetString(std::string_view name);
    // The default when the value does not read as a number.
    static int GetInt(std::string_view name);
    static bool GetBool(std::string_view name);
    static bool IsSet(std::string_view name);  // given by a file or a flag, not only defaulted
    static void Set(std::string_view name, std::string value);

    // Reads a settings file; a missing file is not an error. Unknown names are kept (a newer
    // file may carry more) and reported in `warnings`.
    static bool LoadFile(const std::string& path, std::string& error, std::vector<std::string>* warnings = nullptr);
    // Adds or replaces one value in a settings file, keeping its other values (first-run set-up).
    static bool WriteValue(const std::string& path, std::string_view name, std::string_view value, std::string& error);

    // Checks every declared setting's value (given or default); false with one line naming the
    // first setting whose value does not pass, and the value (a secret's value is not shown).
    static bool Validate(std::string& error);
    // The usual checks.
    static SettingCheck Port();           // a whole number from 1 to 65535
    static SettingCheck Seconds();        // a number of seconds above 0
    static SettingCheck WholeNumber();    // a whole number from 0 up
    static SettingCheck OneOf(std::vector<std::string> choices);

    // "name = value" lines for the log, with secrets hidden.
    static std::vector<std::string> Describe();
    static void ResetForTesting();
};

}  // namespace engine
