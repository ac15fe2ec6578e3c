#pragma once
// The device's key-value preference store: ints, floats and texts by key, outside the player's
// record files. It lives in one JSON file, "CindervaultPrefs" in the persistent data folder,
// read the first time a preference is used.
//
// Every Set and DeleteKey that changes something rewrites that file at once (atomically, see
// Files::Save): the game writes preferences rarely (a setting toggled, a countdown started) and
// the file is small, so nothing is lost when the game is killed. Save() writes it again on
// demand. A write that fails is logged and the values stay in memory for this run.
//
// A key holds one value of one type; reading it as another type gives the default. A file
// that cannot be read is moved aside (see Files::MoveAside) with a warning, and the store starts
// empty.

#include <string>
#include <string_view>

namespace engine {

class Preferences {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    // Writes the store now; false (and an error in the log) when the file cannot be written.
    static bool Save();

    static constexpr std::string_view FileName = "CindervaultPrefs";
    // Forgets what was read, as if the game restarted; the next use reads the file again.
    static void ResetForTesting();
};

}  // namespace engine
