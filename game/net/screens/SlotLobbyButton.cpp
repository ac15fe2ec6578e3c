/*
 * Passes this button's slot number to the local player's controller, if there is one.
 */
#include "game/net/screens/SlotLobbyButton.h"

#include "game/net/PlayerController.h"

void SlotLobbyButton::MoveToThisButton() {
    if (InUse) return;
    if (PlayerController* local = PlayerController::localPlayerController.get()) local->CmdSelectTeam(ButtonIndex);
}
