#pragma once
// Removes the scene's network manager (the object tagged "NetworkManager") when it starts.

#include "engine/core/Component.h"

class DestroyNetworkManager : public engine::Component {
public:
    void Start() override;
};
