#pragma once
// Keeps the screen from going to sleep while the game runs.

namespace engine::os {

// Turns the screen saver off when a window exists; remembered either way.
void SetScreenNeverSleeps();
bool ScreenNeverSleeps();

}  // namespace engine::os
