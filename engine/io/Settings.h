#pragma once
// Operator settings: addresses, ports, scene names, the database URI, the cipher pass phrase.
// Code declares each setting with its default; a settings file (JSON object of texts, numbers
// or booleans by name) and command-line flags (--name value) override it, in that order.
// Secret settings are never printed: Describe() and the help text show them as "(set)".

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SettingInfo {
    std::string Name;
    std::string Default;
    std::string Help;
    bool Secret = false;
};

class Settings {
public:
    // Declares a setting (a second declaration of the same name keeps the first default).
    static void Declare(std::string name, std::string defaultValue, std::string help, bool secret = false);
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

    // "name = value" lines for the log, with secrets hidden.
    static std::vector<std::string> Describe();
    static void ResetForTesting();
};

}  // namespace engine
