#include "game/modes/ServerModes.h"

#include "engine/core/GameObject.h"
#include "game/modes/ManageGuildWarData.h"
#include "game/net/connect/ManageConnections.h"

namespace ServerModes {

void AddComponents(engine::GameObject& components, const MatchServerScenes::Config& config) {
    if (config.OnlineScene == ManageConnections::GuildWarServerScene)
        components.AddComponent<ManageGuildWarData>().Endpoint = config.DatabaseUri;
}

}  // namespace ServerModes
