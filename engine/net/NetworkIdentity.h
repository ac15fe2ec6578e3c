#pragma once
// The networked identity of a scene object: a 32-bit network id given by the server that
// spawned it, the template it was made from, its owner connection (none for objects the server
// makes for itself: bots, monsters, projectiles), its interest group and its networked
// components. It belongs on the root object of a template.
//
// An object is seen by a client when it has no group, when the client owns it, or when it has
// the group of the client's player object; server-only objects are never sent.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/net/Guid.h"

namespace engine {

class NetworkBehaviour;
class NetworkConnection;
class NetworkTransform;
class ServerWorld;
class ClientWorld;

class NetworkIdentity : public Component {
public:
    NetworkIdentity();

    // Set on the template: never sent to any client.
    bool ServerOnly = false;

    std::uint32_t NetId() const { return netId_; }
    std::uint32_t TemplateId() const { return templateId_; }
    // For objects not made by Templates::Instantiate, the template clients make it from.
    void SetTemplateId(std::uint32_t id) { templateId_ = id; }
    std::uint64_t SceneId() const { return sceneId_; }

    bool IsServer() const { return server_ != nullptr; }
    bool IsClient() const { return clientActive_; }
    // A client's own player object.
    bool IsLocalPlayer() const { return localPlayer_; }
    // A client owns this object (its commands are accepted).
    bool HasAuthority() const { return authority_; }
    // Server side: the owner connection, or null.
    NetworkConnection* ConnectionToClient() const { return owner_; }
    // Client side: the connection to the server.
    NetworkConnection* ConnectionToServer() const;

    const Guid& Group() const { return group_; }
    // Moves the object to another interest group; on the server the observers are rebuilt at
    // once (objects appear and disappear on clients).
    void SetGroup(const Guid& group);

    ServerWorld* Server() const { return server_; }
    ClientWorld* Client() const { return client_; }
    const PooledVector<NetworkBehaviour*>& Behaviours() const { return behaviours_; }
    int IndexOf(const NetworkBehaviour* b) const;
    // Server side: the connections that see this object.
    const PooledVector<NetworkConnection*>& Observers() const { return observers_; }

    void Awake() override;
    void OnDestroy() override;

private:
    friend class ServerWorld;
    friend class ClientWorld;
    friend class NetworkBehaviour;
    friend void AssignSceneIds(const std::vector<NetworkIdentity*>&);
    friend std::vector<NetworkIdentity*> FreeSceneIdentities();

    void CollectBehaviours();
    void MarkDirty();

    std::uint32_t netId_ = 0;
    // Server: listed among the changed objects (a moving object's record says it instead).
    bool inDirtyList_ = false;
    PooledVector<NetworkBehaviour*> behaviours_;
    PooledVector<NetworkConnection*> observers_;

    std::uint32_t templateId_ = 0;
    std::uint64_t sceneId_ = 0;
    std::uint64_t awakeOrder_ = 0;
    Guid group_;
    ServerWorld* server_ = nullptr;
    ClientWorld* client_ = nullptr;  // a remote client's replica, or the host client
    NetworkConnection* owner_ = nullptr;
    bool clientActive_ = false;
    bool localPlayer_ = false;
    bool authority_ = false;
    bool sceneObject_ = false;     // placed by a scene's builder: matched by scene id
    bool builtByScene_ = false;
    bool stopping_ = false;
    bool startedOnServer_ = false;
    bool startedOnClient_ = false;
    NetworkTransform* netTransform_ = nullptr;
    std::int32_t movingIndex_ = -1;  // server: its place in the server's list of moving objects
};

// Gives the networked objects placed by scene builders their scene ids: the scene name, the
// path of object names and the rank among objects of the same path by the order they woke
// up, so that a client that built the same scene finds the same ids.
void AssignSceneIds(const std::vector<NetworkIdentity*>& identities);
// The networked objects placed by the loaded scenes' builders that no session has taken yet.
std::vector<NetworkIdentity*> FreeSceneIdentities();

// The interest-group component of an object: its group is that of the object's identity.
class NetworkMatch : public Component {
public:
    const Guid& MatchId() const;
    void SetMatchId(const Guid& group);

private:
    NetworkIdentity* Identity() const;
};

}  // namespace engine
