#pragma once
// A three-against-three fight hosted in this process on a real arena, with three monsters of
// different sizes beside it: the heroes' bodies and weapons as a client shows them.

#include <string>

inline constexpr const char* kArenaFightGallery = "ArenaFightGallery";

void RegisterArenaFightGallery();
// Builds the fight into the scene being loaded (the gallery's scene does it).
void BuildArenaFight();

// Writes, one line per hero of the fight, its name, the screen box of its body (left, top,
// width, height in pixels from the top left), how far its body stands from its hero and from
// its spawn point; then the mean frame time of the fight so far in milliseconds. False when
// the fight is not on.
bool WriteArenaFightBoxes(const std::string& path);
