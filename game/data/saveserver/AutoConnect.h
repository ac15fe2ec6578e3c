#pragma once
// The start component of the save scene: 0.2 s after it starts it connects the scene's network
// manager to the save server and, in a process without graphics, announces the save server
// build and starts listening. A player's device therefore only connects.

#include "engine/core/Component.h"
#include "engine/net/NetworkManager.h"

class AutoConnect : public engine::Component {
public:
    engine::NetworkManager* networkManager = nullptr;

    // True in a process without graphics: the save server.
    static bool IsHeadless();
    // The headless process could not start listening (the port is taken, for example).
    bool ServerFailed() const { return serverFailed_; }

public:
    void Start() override;

private:
    engine::Routine Connect();
    bool serverFailed_ = false;
};
