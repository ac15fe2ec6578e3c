/*
 * Keeps typed values in one in-memory map that mirrors a JSON file. Apart from ResetForTesting,
 * the public calls go through Loaded, which reads the file once and then hands out the same Store.
 * Lookups by type end in Get, and changes end in Write, which puts the whole map back into the
 * file. Only Loaded sets the path, so a Store must have passed through it before Write can use it.
 */
#include "engine/io/Preferences.h"

#include <map>
#include <variant>

#include "engine/core/Log.h"
#include "engine/io/Clock.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"

namespace engine {

namespace {

// File form: {"Version": 1, "Values": {"RegionKey": {"Int": 1}, "Volume": {"Float": 0.5}, ...}}.
constexpr int kVersion = 1;

using Value = std::variant<int, float, std::string>;
// The order must match the alternatives of Value: Write picks the name by value.index(), and
// Decode compares against the same positions.
constexpr const char* kTypeNames[] = {"Int", "Float", "String"};

struct Store {
    bool loaded = false;
    std::string path;
    // std::less<> lets find and contains take a string_view without building a std::string.
    std::map<std::string, Value, std::less<>> values;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Fills values as it goes, so after false they may hold the entries before the bad one; Loaded
// clears them.
bool Decode(const nlohmann::json& file, std::map<std::string, Value, std::less<>>& values, std::string& problem) {
    json::JsonError err;
    int version = 0;
    // "Values" is tested with contains first because operator[] on a const object needs the key to
    // exist.
    if (!file.is_object() || !file.contains("Values") || !file["Values"].is_object() ||
        !json::FromJson(file.value("Version", nlohmann::json()), version, err) || version != kVersion) {
        problem = "not a preference file of version " + std::to_string(kVersion);
        return false;
    }
    for (const auto& [key, entry] : file["Values"].items()) {
        // Exactly one member, the type name: {"Int": 1, "Float": 2} is refused.
        bool ok = entry.is_object() && entry.size() == 1;
        if (ok) {
            const std::string& type = entry.begin().key();
            const nlohmann::json& raw = entry.begin().value();
            Value value;
            // emplace fixes the alternative before the value is read, so the type follows the name
            // in the file, not the look of the number.
            if (type == kTypeNames[0]) ok = json::FromJson(raw, value.emplace<int>(), err);
            else if (type == kTypeNames[1]) ok = json::FromJson(raw, value.emplace<float>(), err);
            else if (type == kTypeNames[2]) ok = json::FromJson(raw, value.emplace<std::string>(), err);
            else ok = false;
            if (ok) values.emplace(key, std::move(value));
        }
        // One bad entry rejects the whole file, so a partly read store is never used.
        if (!ok) {
            problem = "unreadable value of \"" + key + "\"";
            return false;
        }
    }
    return true;
}

Store& Loaded() {
    Store& s = TheStore();
    if (s.loaded) return s;
    // Set before reading, so a missing or unreadable file is not tried again on every call.
    s.loaded = true;
    s.path = Paths::DataFile(Preferences::FileName);
    if (!Files::Exists(s.path)) return s;
    std::string text, problem;
    nlohmann::json file;
    json::JsonError err;
    // Each step runs only if the one before succeeded; a full success returns, and every failure
    // falls through with problem filled in.
    if (FileResult read = Files::Load(s.path, text); !read) problem = read.Reason;
    else if (!json::Parse(text, file, err)) problem = err.ToString();
    else if (Decode(file, s.values, problem)) return s;
    s.values.clear();
    std::string movedTo;
    // Writes go to this same path, so the unreadable file has to be moved before the next one
    // replaces it.
    if (FileResult moved = Files::MoveAside(s.path, Clock::DeviceNow(), &movedTo); moved)
        Log::Warning("Preferences could not be read (" + problem + "); moved to " + movedTo);
    else
        Log::Error("Preferences could not be read (" + problem + ") nor moved aside: " + moved.Error);
    return s;
}

bool Write(const Store& s) {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : s.values) {
        // The init captures turn the structured bindings into plain references the lambda can
        // hold. A text has index 2 and becomes {"String": ...} under its key.
        std::visit([&, &key = key, &value = value](const auto& v) { values[key][kTypeNames[value.index()]] = json::ToJson(v); }, value);
    }
    nlohmann::json file = {{"Version", kVersion}, {"Values", std::move(values)}};
    if (FileResult saved = Files::Save(s.path, json::Dump(file)); !saved) {
        Log::Error("Cannot save the preferences: " + saved.Error);
        return false;
    }
    return true;
}

template <class T>
T Get(std::string_view key, T defaultValue) {
    const Store& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    // get_if gives null for another type and nothing is converted: an Int 1 read through GetFloat
    // yields the default.
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : defaultValue;
}

void Set(std::string_view key, Value value) {
    Store& s = Loaded();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        // Variants compare by type first, so replacing Int 1 with Float 1 counts as a change and
        // is written.
        if (it->second == value) return;
        it->second = std::move(value);
    } else {
        s.values.emplace(std::string(key), std::move(value));
    }
    Write(s);
}

}  // namespace

int Preferences::GetInt(std::string_view key, int defaultValue) { return Get<int>(key, defaultValue); }
float Preferences::GetFloat(std::string_view key, float defaultValue) { return Get<float>(key, defaultValue); }
std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, std::string(defaultValue));
}

void Preferences::SetInt(std::string_view key, int value) { Set(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Set(key, value); }
void Preferences::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool Preferences::HasKey(std::string_view key) { return Loaded().values.contains(key); }

// Deleting an absent key leaves the file alone.
void Preferences::DeleteKey(std::string_view key) {
    Store& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    Write(s);
}

// Loading first matters: writing an unread store would have no path and none of the values already
// on disk.
bool Preferences::Save() { return Write(Loaded()); }

// A fresh Store has loaded false, which is what triggers the next read; the file itself is not
// touched.
void Preferences::ResetForTesting() { TheStore() = Store{}; }

}  // namespace engine
