#pragma once
// The client's scenes: the boot scene loads the player's records and the translations and opens
// the splash, which leads to the nickname scene or the main menu.

#include <functional>
#include <string>

// Registers the boot scene ("Boot"), the nickname scene, the main menu, the connection menu
// ("Offline"), the forge ("Forge"), the honor shop's placeholder and the lobby scenes the connections load
// (placeholders until the lobby screen exists). Returns false with `error` set when the game's
// data, translation tables or style pack cannot be loaded.
bool RegisterClientScenes(std::string& error);
