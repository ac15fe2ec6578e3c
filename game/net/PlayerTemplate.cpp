/*
 * Builds the player object from a fixed set of components followed by a list of named parts. The
 * parts and the spawnable template names sit in two process-wide lists that grow through the Add
 * calls. The part list is read when an object is built, not when the template is registered, so a
 * part added later still reaches players made after it.
 */
#include "game/net/PlayerTemplate.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/net/NetworkIdentity.h"
#include "game/net/ManageChat.h"
#include "game/net/PlayerController.h"
#include "game/net/server/MatchMakerSettings.h"

namespace {

std::vector<std::pair<std::string, PlayerObjectParts::Part>>& Parts() {
    static std::vector<std::pair<std::string, PlayerObjectParts::Part>> parts;
    return parts;
}
std::vector<std::string>& ClientTemplateNames() {
    static std::vector<std::string> names;
    return names;
}

}  // namespace

void RegisterPlayerTemplate() {
    if (engine::Templates::Has(kPlayerTemplate)) return;
    engine::Templates::Register(kPlayerTemplate, [](engine::GameObject& g) {
        g.SetTag(PlayerController::kPartyTag);
        g.AddComponent<engine::NetworkIdentity>();
        g.AddComponent<engine::NetworkMatch>();
        g.AddComponent<PlayerController>().PvpScenes = MatchMakerSettings::ArenaScenes();
        g.AddComponent<ManageChat>();
        // Parts run in the order they were added, after the controller and chat exist, so they can
        // look those up.
        for (const auto& [name, part] : Parts()) part(g);
    });
}

void PlayerObjectParts::Add(const std::string& name, Part part) {
    auto& parts = Parts();
    // The first part under a name wins; a second one is dropped, not swapped in.
    if (std::any_of(parts.begin(), parts.end(), [&](const auto& p) { return p.first == name; })) return;
    parts.emplace_back(name, std::move(part));
}

void PlayerObjectParts::AddClientTemplate(const std::string& name) {
    auto& names = ClientTemplateNames();
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

const std::vector<std::string>& PlayerObjectParts::ClientTemplates() { return ClientTemplateNames(); }
