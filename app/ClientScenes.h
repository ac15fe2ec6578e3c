#pragma once
// The client's scenes: the boot scene loads the player's records and the translations, then
// hands over to the first screen.

#include <functional>
#include <string>

// The scene the boot scene loads once the records are installed.
inline constexpr const char* kFirstClientScene = "Offline";

// Registers the boot scene ("Boot"), the connection menu ("Offline") and the lobby scenes the
// connections load (placeholders until the lobby screen exists). Returns false with `error` set when the game's data or
// translation tables cannot be loaded.
bool RegisterClientScenes(std::string& error);
