#pragma once
// A three-against-three fight hosted in this process on a real arena, with three monsters of
// different sizes beside it: the heroes' bodies and weapons as a client shows them.

#include <string>

inline constexpr const char* kArenaFightGallery = "ArenaFightGallery";
// The same fight through the match camera, following the first side's selected priest.
inline constexpr const char* kMatchViewGallery = "MatchViewGallery";

void RegisterArenaFightGallery();
// Builds the fight into the scene being loaded (the gallery's scene does it).
void BuildArenaFight();

// Writes, one line per hero of the fight, its name, the screen box of its body (left, top,
// width, height in pixels from the top left), how far its body stands from its hero and from
// its spawn point; then the mean frame time of the fight so far in milliseconds. False when
// the fight is not on.
// Through the match camera, then "mark" lines: a mark's name and its screen point from the top
// left (the priest's range circle, its target, the warning ring, each floating number).
bool WriteArenaFightBoxes(const std::string& path);
// Puts the defeat look on the followed side's match camera as its lost match does; false
// without a match camera.
bool ShowArenaDefeat();
