/*
 * Ties an object to a network session through its group, its networked components and, for objects
 * built by a scene, an id that two machines can work out separately. Waking stamps an identity
 * with a rising number, and both scene functions sort by it, so their results do not depend on the
 * order of the list they start from. Changes of group, dirty marks and destruction are passed on
 * to the attached world, if there is one. NetworkMatch stores nothing itself and forwards to the
 * identity on its own object.
 */
#include "engine/net/NetworkIdentity.h"

#include <algorithm>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/net/ClientWorld.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkTransform.h"
#include "engine/net/ServerWorld.h"
#include "engine/net/StableId.h"

namespace engine {
namespace {
std::uint64_t g_awakeCounter = 0;
// MatchId returns a reference, so the empty group it gives for an object without an identity has
// to outlive the call.
const Guid kNoGroup{};

std::string PathOf(const GameObject& g) {
    std::string path = g.Name();
    for (const GameObject* p = g.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}
}  // namespace

NetworkIdentity::NetworkIdentity()
    : templateId_(Templates::InstantiatingId()), builtByScene_(Runtime::Get().BuildingScene() != nullptr) {}

void NetworkIdentity::Awake() { awakeOrder_ = ++g_awakeCounter; }

void NetworkIdentity::OnDestroy() {
    if (server_) server_->OnIdentityDestroyed(*this);
    if (client_) client_->OnReplicaDestroyed(*this);
}

NetworkConnection* NetworkIdentity::ConnectionToServer() const {
    return (client_ && clientActive_) ? &client_->Connection() : nullptr;
}

void NetworkIdentity::SetGroup(const Guid& group) {
    if (group == group_) return;
    Guid old = group_;
    // Stored before the server is told, so that Group() already gives the new value while the old
    // one travels as an argument.
    group_ = group;
    if (server_) server_->OnGroupChanged(*this, old);
}

int NetworkIdentity::IndexOf(const NetworkBehaviour* b) const {
    for (std::size_t i = 0; i < behaviours_.size(); ++i)
        if (behaviours_[i] == b) return static_cast<int>(i);
    return -1;
}

void NetworkIdentity::CollectBehaviours() {
    // Counted first, so that the list is sized once.
    std::size_t count = 0;
    gameObject().ForEachComponentInChildren<NetworkBehaviour>(true, [&](NetworkBehaviour&) { ++count; });
    behaviours_.clear();
    behaviours_.reserve(count);
    gameObject().ForEachComponentInChildren<NetworkBehaviour>(true, [&](NetworkBehaviour& b) {
        behaviours_.push_back(&b);
        b.identity_ = this;
    });
    netTransform_ = gameObject().GetComponent<NetworkTransform>();
    if (netTransform_) netTransform_->identity_ = this;
}

void NetworkIdentity::MarkDirty() {
    if (server_ && !inDirtyList_) server_->MarkDirty(*this);
}

void AssignSceneIds(const std::vector<NetworkIdentity*>& identities) {
    std::map<std::string, std::vector<NetworkIdentity*>> byPath;
    for (NetworkIdentity* id : identities) {
        const GameObject& g = id->gameObject();
        std::string scene = g.GetScene() ? g.GetScene()->Name() : std::string();
        byPath[scene + ":" + PathOf(g)].push_back(id);
    }
    for (auto& [path, list] : byPath) {
        std::sort(list.begin(), list.end(),
                  [](const NetworkIdentity* a, const NetworkIdentity* b) { return a->awakeOrder_ < b->awakeOrder_; });
        for (std::size_t k = 0; k < list.size(); ++k) {
            // Two objects named Crate under Props in scene Lobby hash "Lobby:Props/Crate#0" and
            // "Lobby:Props/Crate#1", the one that woke first taking rank 0. A rename, a new parent
            // or another waking order on one side changes the ids there.
            std::uint64_t id = net::Fnv1a64(path + "#" + std::to_string(k));
            // 0 is what an identity without a scene id holds, so a hash of 0 becomes 1.
            list[k]->sceneId_ = id == 0 ? 1 : id;
        }
    }
}

std::vector<NetworkIdentity*> FreeSceneIdentities() {
    std::vector<NetworkIdentity*> out;
    Scene* persistent = &SceneManager::PersistentScene();
    for (GameObject* g : Runtime::Get().AllObjects()) {
        if (g->IsDestroyQueued() || !g->GetScene() || g->GetScene() == persistent) continue;
        NetworkIdentity* id = g->GetComponent<NetworkIdentity>();
        // Identities already attached to a server or client world are left out.
        if (!id || !id->builtByScene_ || id->server_ || id->client_) continue;
        out.push_back(id);
    }
    std::sort(out.begin(), out.end(),
              [](const NetworkIdentity* a, const NetworkIdentity* b) { return a->awakeOrder_ < b->awakeOrder_; });
    return out;
}

// --- NetworkMatch ---

NetworkIdentity* NetworkMatch::Identity() const { return gameObject().GetComponent<NetworkIdentity>(); }

const Guid& NetworkMatch::MatchId() const {
    NetworkIdentity* id = Identity();
    return id ? id->Group() : kNoGroup;
}

void NetworkMatch::SetMatchId(const Guid& group) {
    if (NetworkIdentity* id = Identity()) id->SetGroup(group);
}

}  // namespace engine
