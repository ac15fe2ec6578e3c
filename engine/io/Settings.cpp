#include "engine/io/Settings.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/io/Files.h"

namespace engine {
namespace {

struct SettingsState {
    std::vector<SettingInfo> declared;
    std::map<std::string, std::string, std::less<>> values;
};

SettingsState& S() {
    static SettingsState s;
    return s;
}

const SettingInfo* Find(std::string_view name) {
    for (const auto& d : S().declared)
        if (d.Name == name) return &d;
    return nullptr;
}

std::string ValueText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) return v.dump();
    return {};
}

}  // namespace

void Settings::Declare(std::string name, std::string defaultValue, std::string help, bool secret) {
    if (Find(name)) return;
    S().declared.push_back(SettingInfo{std::move(name), std::move(defaultValue), std::move(help), secret});
}

bool Settings::IsDeclared(std::string_view name) { return Find(name) != nullptr; }
const std::vector<SettingInfo>& Settings::Declared() { return S().declared; }

std::string Settings::GetString(std::string_view name) {
    auto it = S().values.find(name);
    if (it != S().values.end()) return it->second;
    const SettingInfo* d = Find(name);
    return d ? d->Default : std::string();
}

int Settings::GetInt(std::string_view name) {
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
    return v == "true" || v == "1" || v == "yes" || v == "on";
}

bool Settings::IsSet(std::string_view name) { return S().values.find(name) != S().values.end(); }

void Settings::Set(std::string_view name, std::string value) { S().values[std::string(name)] = std::move(value); }

bool Settings::LoadFile(const std::string& path, std::string& error, std::vector<std::string>* warnings) {
    if (!Files::Exists(path)) return true;
    std::string text;
    if (auto r = Files::Load(path, text); !r.Ok) {
        error = "cannot read settings file: " + r.Error;
        return false;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "settings file " + path + " is not a JSON object";
        return false;
    }
    for (auto& [name, value] : j.items()) {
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
    j[std::string(name)] = std::string(value);
    auto saved = Files::Save(path, j.dump(2) + "\n");
    if (!saved.Ok) {
        error = "cannot write settings file: " + saved.Error;
        return false;
    }
    return true;
}

std::vector<std::string> Settings::Describe() {
    std::vector<std::string> out;
    for (const auto& d : S().declared) {
        std::string v = GetString(d.Name);
        out.push_back(d.Name + " = " + (d.Secret ? (v.empty() ? "(not set)" : "(set)") : v));
    }
    return out;
}

void Settings::ResetForTesting() { S().values.clear(); }

}  // namespace engine
