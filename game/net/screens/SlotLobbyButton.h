#pragma once
// One of the lobby screen's four slot buttons: tapping it asks the server to move the local
// player to that slot.

#include <cstdint>

#include "engine/core/Component.h"

class LobbyScreen;

class SlotLobbyButton : public engine::Component {
public:
    // Blocks the button; the scene sets it, nothing changes it.
    bool InUse = false;
    // The slot number, 0-3.
    std::uint16_t ButtonIndex = 0;
    LobbyScreen* UiLobby = nullptr;

    void MoveToThisButton();
};

// A slot and whether it is taken.
struct TeamSlotState {
    std::uint16_t Index = 0;
    bool InUse = false;
};
