#pragma once
// The mission dialogues' box over the menus' backdrop, opened on the game's own mission 9 (two
// speakers), as a host shows it when its party is ready.

inline constexpr const char* kDialogueGallery = "DialogueGallery";

void RegisterDialogueGallery();
