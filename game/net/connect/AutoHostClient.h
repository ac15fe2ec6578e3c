#pragma once
// The start of a scene that connects at once: a client connects to its network manager's
// configured address as soon as it starts; a batch-mode process only tells that it is a server.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class NetworkManager;
namespace ui {
class InputField;
}
}  // namespace engine

class AutoHostClient : public engine::Component {
public:
    engine::Ptr<engine::ui::InputField> _inputField;
    // The object tagged "NetworkManager" when not given.
    engine::Ptr<engine::NetworkManager> _networkManager;

    // Connects to "localhost".
    void JoinLocal();

public:
    void Start() override;

private:
    engine::NetworkManager* Manager();
};
