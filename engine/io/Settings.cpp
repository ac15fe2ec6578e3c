/*
 * Keeps declared settings and given values apart and joins them at lookup: a given value wins,
 * then the declared default, then empty text. Values are held as text whatever their source, and
 * GetInt, GetBool and the checks interpret that text when asked. LoadFile and Set fill the same
 * map, so the later call wins and flags must be applied after the file. Declarations come before
 * LoadFile, which otherwise reports the names as unknown, and before Validate, which looks only at
 * declared settings.
 */
#include "engine/io/Settings.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/io/Files.h"

namespace engine {
namespace {

struct SettingsState {
    std::vector<SettingInfo> declared;
    // May hold names that were never declared.
    std::map<std::string, std::string, std::less<>> values;
};

SettingsState& S() {
    static SettingsState s;
    return s;
}

// The pointer leads into the declared vector, so it is good only until the next Declare, which may
// move the elements.
const SettingInfo* Find(std::string_view name) {
    for (const auto& d : S().declared)
        if (d.Name == name) return &d;
    return nullptr;
}

// Integers are tested before is_number, which covers them too. 8080 becomes "8080", 0.5 becomes
// "0.5", and true becomes "true", which GetBool accepts.
std::string ValueText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) return v.dump();
    return {};
}

}  // namespace

void Settings::Declare(std::string name, std::string defaultValue, std::string help, bool secret, SettingCheck check) {
    // The first declaration stays whole: its help, secrecy and check are kept along with its
    // default.
    if (Find(name)) return;
    S().declared.push_back(
        SettingInfo{std::move(name), std::move(defaultValue), std::move(help), secret, std::move(check)});
}

bool Settings::IsDeclared(std::string_view name) { return Find(name) != nullptr; }
const std::vector<SettingInfo>& Settings::Declared() { return S().declared; }

std::string Settings::GetString(std::string_view name) {
    auto it = S().values.find(name);
    // An empty text that was given still counts as given and hides the default.
    if (it != S().values.end()) return it->second;
    const SettingInfo* d = Find(name);
    return d ? d->Default : std::string();
}

int Settings::GetInt(std::string_view name) {
    // The whole text must be the number: "80a" stops at "a" and fails, as do " 80", "+80" and
    // values beyond int. With a default of "8080", a given "80a" therefore reads as 8080.
    auto parse = [](const std::string& s, int& out) {
        auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    };
    int v = 0;
    if (parse(GetString(name), v)) return v;
    const SettingInfo* d = Find(name);
    if (d && parse(d->Default, v)) return v;
    return 0;
}

bool Settings::GetBool(std::string_view name) {
    std::string v = GetString(name);
    // The match is exact and case matters: "True" reads as false, as does any other text.
    return v == "true" || v == "1" || v == "yes" || v == "on";
}

bool Settings::IsSet(std::string_view name) { return S().values.find(name) != S().values.end(); }

// Neither name nor value is checked here; a bad value of a declared setting shows up in Validate.
void Settings::Set(std::string_view name, std::string value) { S().values[std::string(name)] = std::move(value); }

bool Settings::LoadFile(const std::string& path, std::string& error, std::vector<std::string>* warnings) {
    if (!Files::Exists(path)) return true;
    std::string text;
    if (auto r = Files::Load(path, text); !r.Ok) {
        error = "cannot read settings file: " + r.Error;
        return false;
    }
    // With exceptions switched off, malformed text gives a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "settings file " + path + " is not a JSON object";
        return false;
    }
    // Entries are stored as the loop runs, so those before a refused one remain set when this
    // returns false.
    for (auto& [name, value] : j.items()) {
        // null means not given: the default or an earlier value stays in force.
        if (value.is_null()) continue;
        if (value.is_object() || value.is_array()) {
            error = "settings file " + path + ": \"" + name + "\" must be a text, a number or true/false";
            return false;
        }
        if (!Find(name) && warnings) warnings->push_back("unknown setting \"" + name + "\" in " + path);
        S().values[name] = ValueText(value);
    }
    return true;
}

// Changes only the file; the values in memory stay as they are until LoadFile reads it.
bool Settings::WriteValue(const std::string& path, std::string_view name, std::string_view value, std::string& error) {
    nlohmann::json j = nlohmann::json::object();
    if (Files::Exists(path)) {
        std::string text;
        if (auto r = Files::Load(path, text); !r.Ok) {
            error = "cannot read settings file: " + r.Error;
            return false;
        }
        j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            error = "settings file " + path + " is not a JSON object; it was left as it is";
            return false;
        }
    }
    // Stored as JSON text even for numbers: "8080" comes back from ValueText unchanged.
    j[std::string(name)] = std::string(value);
    auto saved = Files::Save(path, j.dump(2) + "\n");
    if (!saved.Ok) {
        error = "cannot write settings file: " + saved.Error;
        return false;
    }
    return true;
}

bool Settings::Validate(std::string& error) {
    for (const auto& d : S().declared) {
        if (!d.Check) continue;
        const std::string value = GetString(d.Name);
        const std::string problem = d.Check(value);
        if (problem.empty()) continue;
        // The check's own words end the sentence, so they must read on after "it", as in "it must
        // be a whole number". They appear for secrets too, so a secret's check must not quote the
        // value.
        error = "the setting " + d.Name + (d.Secret ? "" : " has the value \"" + value + "\"") + ": it " + problem;
        return false;
    }
    return true;
}

namespace {

// Reading as unsigned refuses "-1", and a number too large for the type is an error instead of
// wrapping round.
bool ReadWhole(const std::string& text, unsigned long long& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

SettingCheck Settings::Port() {
    return [](const std::string& v) -> std::string {
        unsigned long long n = 0;
        return ReadWhole(v, n) && n >= 1 && n <= 65535 ? "" : "must be a port from 1 to 65535";
    };
}

SettingCheck Settings::Seconds() {
    return [](const std::string& v) -> std::string {
        double n = 0;
        auto r = std::from_chars(v.data(), v.data() + v.size(), n);
        const bool number = !v.empty() && r.ec == std::errc() && r.ptr == v.data() + v.size();
        // The range also rejects texts from_chars takes as numbers: "nan" fails n > 0 and "inf"
        // exceeds the limit. "0.5" passes.
        return number && n > 0 && n <= 86400 ? "" : "must be a number of seconds above 0 (at most 86400)";
    };
}

SettingCheck Settings::WholeNumber() {
    return [](const std::string& v) -> std::string {
        unsigned long long n = 0;
        return ReadWhole(v, n) ? "" : "must be a whole number";
    };
}

SettingCheck Settings::OneOf(std::vector<std::string> choices) {
    // The check owns its list, so it can outlive this call. With choices "a" and "b", the value
    // "c" gives "must be one of a, b".
    return [choices = std::move(choices)](const std::string& v) -> std::string {
        std::string list;
        for (const auto& c : choices) {
            if (c == v) return "";
            list += (list.empty() ? "" : ", ") + c;
        }
        return "must be one of " + list;
    };
}

std::vector<std::string> Settings::Describe() {
    std::vector<std::string> out;
    for (const auto& d : S().declared) {
        std::string v = GetString(d.Name);
        // A secret shows only whether its text is empty, so a non-empty default also reads
        // "(set)".
        out.push_back(d.Name + " = " + (d.Secret ? (v.empty() ? "(not set)" : "(set)") : v));
    }
    return out;
}

// Declarations stay, so lookups fall back to the defaults.
void Settings::ResetForTesting() { S().values.clear(); }

}  // namespace engine
