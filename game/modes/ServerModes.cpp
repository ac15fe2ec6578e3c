#include "game/modes/ServerModes.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/io/Settings.h"
#include "game/modes/AddBotsToPvP.h"
#include "game/modes/ManageGuildWarData.h"
#include "game/net/connect/ManageConnections.h"

namespace ServerModes {

void AddComponents(engine::GameObject& components, const MatchServerScenes::Config& config) {
    components.AddComponent<AddBotsToPvP>().TimeToStartBots =
        std::stof(engine::Settings::GetString(BotFirstWaitSeconds));
    if (config.OnlineScene == ManageConnections::GuildWarServerScene)
        components.AddComponent<ManageGuildWarData>().Endpoint = config.DatabaseUri;
}

}  // namespace ServerModes
