#pragma once
// An arena corner with three fighters right after a life change, for their pictures: the
// player's own knight hurt, an allied healer healed and selected (its range circle shown) and
// an enemy ogre hurt, each with its overhead panel and floating number.

inline constexpr const char* kFighterPanelsGallery = "FighterPanelsGallery";

void RegisterFighterPanelsGallery();
