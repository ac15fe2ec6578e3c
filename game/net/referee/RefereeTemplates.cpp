/*
 * Makes the arena referee spawnable by name and lists the referee templates this process can
 * offer. The list includes only templates already registered, so registration has to come first.
 */
#include "game/net/referee/RefereeTemplates.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/io/Settings.h"
#include "engine/net/NetworkIdentity.h"
#include "game/net/referee/GameManager.h"
#include "game/net/server/MatchMakerSettings.h"

void RegisterRefereeTemplates() {
    if (engine::Templates::Has(GameManager::ArenaTemplate)) return;
    engine::Templates::Register(GameManager::ArenaTemplate, [](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<engine::NetworkMatch>();
        // The configured limit replaces the class default of 300 seconds.
        g.AddComponent<GameManager>().TimeToEnd = MatchMakerSettings::TimeToEnd();
    });
}

std::vector<std::string> RefereeTemplateNames() {
    // The settings are declared before they are read below.
    MatchMakerSettings::Declare();
    std::vector<std::string> names{GameManager::ArenaTemplate};
    for (const char* setting :
         {MatchMakerSettings::GameManagerPrefab, MatchMakerSettings::GameManagerPrefabEndless,
          MatchMakerSettings::GameManagerPrefabGuildWar, MatchMakerSettings::GameManagerPrefabPvE}) {
        std::string name = engine::Settings::GetString(setting);
        // Drops names that are empty, unregistered or already listed, such as a setting that names
        // the arena template again.
        if (!name.empty() && engine::Templates::Has(name) && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}
