/*
 * Declares the operator settings with their defaults and checks, and later reads two of them to
 * decide which components a match server gets. DeclareSettings belongs before AddComponents, which
 * reads its values under the names declared there.
 */
#include "game/modes/ServerModes.h"

#include <charconv>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/io/Settings.h"
#include "game/modes/AddBotsToPvP.h"
#include "game/modes/BotMatchKeeper.h"
#include "game/modes/ManageGuildWarData.h"
#include "game/net/connect/ManageConnections.h"

namespace ServerModes {
namespace {

// A number from 0 to `most`.
engine::SettingCheck FromZeroTo(double most, std::string what) {
    // The check answers an empty text for an accepted value and the complaint otherwise. With a
    // limit of 1440, "0" and "1440" pass, while "1441", "-1" and an empty value are refused.
    return [most, what](const std::string& v) -> std::string {
        double n = -1;
        auto r = std::from_chars(v.data(), v.data() + v.size(), n);
        // from_chars stops at the first character that does not fit, so the end must be compared
        // too: "90m" reads as 90 but is refused.
        const bool number = !v.empty() && r.ec == std::errc() && r.ptr == v.data() + v.size();
        return number && n >= 0 && n <= most ? "" : "must be a number of " + what + " from 0 to " + std::to_string(static_cast<int>(most));
    };
}

}  // namespace

void DeclareSettings() {
    using engine::Settings;
    Settings::Declare(BotFirstWaitSeconds, "20",
                      "match server: seconds a lonely ranked match waits before the first bot may join it",
                      Settings::Seconds());
    Settings::Declare(BotMatches, "0", "match server: ranked matches of two bots kept going (0: none)",
                      Settings::WholeNumber());
    Settings::Declare(SoakMinutes, "0",
                      "match server with bot matches: minutes of a soak, after which the server lets its bot matches "
                      "end and stops, with exit code 0 only when nothing went wrong (0: no soak)",
                      FromZeroTo(1440, "minutes"));
}

void AddComponents(engine::GameObject& components, const MatchServerScenes::Config& config) {
    components.AddComponent<AddBotsToPvP>().TimeToStartBots =
        std::stof(engine::Settings::GetString(BotFirstWaitSeconds));
    // With the default of 0 the keeper is not added at all.
    if (const int kept = engine::Settings::GetInt(BotMatches); kept > 0) {
        components.AddComponent<BotMatchKeeper>().Matches = kept;
    }
    if (config.OnlineScene == ManageConnections::GuildWarServerScene)
        components.AddComponent<ManageGuildWarData>().Endpoint = config.DatabaseUri;
}

}  // namespace ServerModes
