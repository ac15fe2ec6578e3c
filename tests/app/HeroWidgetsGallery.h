#pragma once
// A scene of the hero screens' widgets side by side, for their pictures: weapon cards of every
// rarity at every badge level, a gem stack, the item panel for a weapon and for a gem, and a
// hero panel with rising and falling values.

inline constexpr const char* kHeroWidgetsGallery = "HeroWidgetsGallery";

void RegisterHeroWidgetsGallery();
