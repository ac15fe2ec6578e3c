#pragma once
// The owner's match display over the arena fight: the scene "MatchDisplayGallery" and the states
// the screenshot driver puts it in.

#include <string>

inline constexpr const char* kMatchDisplayGallery = "MatchDisplayGallery";

void RegisterMatchDisplayGallery();
// "fight" (avatars, a mark, status icons, counters, extra lives, a cool-down), "aim" (the marker
// mid-drag on its range circle), "pause", "win", "rankedloss", "endless", "wave", "draw", and the
// guild war's "guildcounter", "guildvictory" and "guildabsolute"; false
// for another name or before the fight's party is there.
bool ShowMatchDisplayState(const std::string& state);
