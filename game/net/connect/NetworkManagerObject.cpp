/*
 * Builds the network manager object in a fixed order: wire types and templates are registered
 * first, then the root gets its transport and manager, then the discovery child is made, and last
 * the parts given through AddPart run. Those parts sit in one process-wide list that Create only
 * reads, so a part added after a Create call does not reach the object that call made.
 */
#include "game/net/connect/NetworkManagerObject.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/net/Discovery.h"
#include "engine/net/EnetTransport.h"
#include "game/net/PlayerTemplate.h"
#include "game/net/connect/ConnectionSettings.h"
#include "game/net/connect/GameNetworkManager.h"
#include "game/net/connect/NetworkDiscoveryCustom.h"
#include "game/net/referee/RefereeTemplates.h"
#include "game/net/wire/GameWireTypes.h"

namespace {
// Built at first use, so AddPart may be called while other files' statics are still being
// initialized.
std::vector<std::pair<std::string, std::function<void(GameNetworkManager&)>>>& Parts() {
    static std::vector<std::pair<std::string, std::function<void(GameNetworkManager&)>>> parts;
    return parts;
}
}  // namespace

void NetworkManagerObject::AddPart(const char* name, std::function<void(GameNetworkManager&)> part) {
    for (const auto& p : Parts())
        if (p.first == name) return;
    Parts().emplace_back(name, std::move(part));
}

GameNetworkManager& NetworkManagerObject::Create(std::uint16_t port, bool answerDiscovery) {
    // Before any networking: a registry object's state may arrive before any player object exists.
    RegisterGameWireTypes();
    RegisterPlayerTemplate();
    RegisterRefereeTemplates();
    engine::ConstructionScope scope;
    engine::GameObject& root = engine::Runtime::Get().CreateObject("NetworkManager");
    root.SetTag(GameNetworkManager::Tag);
    auto& transport = root.AddComponent<engine::EnetTransport>();
    transport.Port = port;
    auto& manager = root.AddComponent<GameNetworkManager>();
    manager.PlayerTemplate = kPlayerTemplate;
    manager.ConnectTimeout = ConnectionSettings::ConnectTimeoutSeconds();
    for (const std::string& name : RefereeTemplateNames()) manager.SpawnTemplates.push_back(name);
    for (const std::string& name : PlayerObjectParts::ClientTemplates()) manager.SpawnTemplates.push_back(name);
    engine::GameObject& discovery = engine::Runtime::Get().CreateObject("NetworkDiscovery", &root);
    auto& layer = discovery.AddComponent<engine::NetworkDiscovery>();
    layer.AnswerWhileServing = answerDiscovery;
    layer.Manager = &manager;
    discovery.AddComponent<NetworkDiscoveryCustom>();
    // Runs last and in the order of adding, so a part finds the transport, the template list and
    // the discovery child already in place.
    for (const auto& p : Parts()) p.second(manager);
    return manager;
}
