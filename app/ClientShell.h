#pragma once
// The client's presentation around the game's scenes: the window, the interface pass, the
// audio device and its generated sounds. Servers never start it.

#include <string>

// False (with the reason logged) when no window can be opened.
bool StartClientShell(const std::string& title);
void StopClientShell();
