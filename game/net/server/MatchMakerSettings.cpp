/*
 * Declares the match server's settings with their defaults as text, and turns the current values
 * into the SceneValues of a match registry. The functions that read settings call Declare first,
 * so they need no set-up and can be called in any order. Bad numbers are caught here: an hour
 * outside 0-23 or a time limit of 0 or less takes the default, while a bad row count leaves the
 * value that SceneValues starts with.
 */
#include "game/net/server/MatchMakerSettings.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/io/Settings.h"

namespace {

// An hour setting outside 0-23 falls back to its default.
std::uint16_t Hour(const char* name) {
    const int value = engine::Settings::GetInt(name);
    if (value >= 0 && value <= 23) return static_cast<std::uint16_t>(value);
    engine::Log::Warning(std::string("The setting ") + name + " is not an hour (0-23): " + std::to_string(value));
    // The default is looked up by name in the declared list, so its text stands only in Declare. A
    // CallToArmsStartTime of 24 ends up as 18 this way; a name that was never declared gives 0.
    for (const auto& s : engine::Settings::Declared())
        if (s.Name == name) return static_cast<std::uint16_t>(std::stoi(s.Default));
    return 0;
}

}  // namespace

void MatchMakerSettings::Declare() {
    using engine::Settings;
    Settings::Declare(Tournament, "false", "match server: the tournament server (its heroes follow the tournament rules)");
    Settings::Declare(PveMatchMaker, "false", "match server: a host of missions");
    Settings::Declare(OnlineMatchMaker, "true", "match server: the ranked online server (ratings, bots fill matches)");
    Settings::Declare(PvpScenes, "SandBox,EmberColosseum,FrostHollow",
                      "arena scenes a lobby-hosted match is played in, comma-separated");
    Settings::Declare(CallToArmsStartTime, "18", "match server: first hour (0-23, server's local clock) of the call to arms");
    Settings::Declare(CallToArmsDurationTime, "2", "match server: hours the call to arms lasts after its first hour");
    Settings::Declare(GameManagerPrefab, "GameManager", "match server: referee template of arena matches");
    Settings::Declare(GameManagerPrefabPvE, "GameManagerPvE", "referee template of missions that are not endless");
    Settings::Declare(GameManagerPrefabEndless, "GameManagerPveEndless",
                      "match server: referee template of endless and boss-rush missions");
    Settings::Declare(GameManagerPrefabGuildWar, "GameManagerGuildWar", "referee template of guild wars");
    Settings::Declare(TimeToEndSetting, "300", "seconds an arena match lasts before the living heroes are counted");
    Settings::Declare(MatchListRows, "10", "match server: most rows of a spectate or mission list answer");
}

std::vector<std::string> MatchMakerSettings::ArenaScenes() {
    Declare();
    std::vector<std::string> scenes;
    std::istringstream in(engine::Settings::GetString(PvpScenes));
    for (std::string scene; std::getline(in, scene, ',');) {
        // Only spaces are trimmed. For an entry of nothing but spaces the search returns npos, so
        // the whole text goes here and the next line works on an empty string. "A, ,B" gives A and
        // B.
        scene.erase(0, scene.find_first_not_of(' '));
        scene.erase(scene.find_last_not_of(' ') + 1);
        if (!scene.empty()) scenes.push_back(scene);
    }
    return scenes;
}

float MatchMakerSettings::TimeToEnd() {
    Declare();
    const int seconds = engine::Settings::GetInt(TimeToEndSetting);
    // Repeats the default given in Declare; change the two together.
    return seconds > 0 ? static_cast<float>(seconds) : 300.f;
}

MatchMaker::SceneValues MatchMakerSettings::ServerValues() {
    Declare();
    MatchMaker::SceneValues v;
    v.Tournament = engine::Settings::GetBool(Tournament);
    v.PveMatchMaker = engine::Settings::GetBool(PveMatchMaker);
    v.OnlineMatchMaker = engine::Settings::GetBool(OnlineMatchMaker);
    v.PvpScenes = ArenaScenes();
    v.CallToArmsStartTime = Hour(CallToArmsStartTime);
    // The duration goes through the hour check too: 0 to 23 are kept, and 24 falls back to 2.
    v.CallToArmsDurationTime = Hour(CallToArmsDurationTime);
    v.GameManagerPrefab = engine::Settings::GetString(GameManagerPrefab);
    v.GameManagerPrefabEndless = engine::Settings::GetString(GameManagerPrefabEndless);
    v.GameManagerPrefabGuildWar = engine::Settings::GetString(GameManagerPrefabGuildWar);
    v.GameManagerPrefabPvE = engine::Settings::GetString(GameManagerPrefabPvE);
    const int rows = engine::Settings::GetInt(MatchListRows);
    if (rows > 0) v.MatchListRows = rows;
    else engine::Log::Warning("The setting MatchListRows is not above 0: " + std::to_string(rows));
    return v;
}
