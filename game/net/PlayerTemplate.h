#pragma once
// The player object template: what a server makes for every accepted connection and what its
// clients make the copies from.

inline constexpr const char* kPlayerTemplate = "PlayerController";

// Registers the template (once; later calls change nothing).
void RegisterPlayerTemplate();
