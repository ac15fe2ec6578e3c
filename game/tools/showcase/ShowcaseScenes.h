#pragma once
// The three showcase scenes, registered with the scene manager:
//   "ShowcaseHeroes"  the hero carousel of every hero of the table (A steps, and the timer)
//   "ShowcaseWeapons" the weapon catalogue of one weapon table
//   "ShowcaseModels"  the models of one weapon table in a row (S lays them out, N and B switch)

#include <string>
#include <vector>

#include "game/data/tables/Hero.h"

struct ShowcaseSetup {
    const HeroDB* Heroes = nullptr;
    std::vector<int> HeroIndexes;  // empty: every hero of the table
    const WeaponDb* Weapons = nullptr;
};

inline constexpr const char* kShowcaseHeroesScene = "ShowcaseHeroes";
inline constexpr const char* kShowcaseWeaponsScene = "ShowcaseWeapons";
inline constexpr const char* kShowcaseModelsScene = "ShowcaseModels";

// The tables must outlive the scenes.
void RegisterShowcaseScenes(const ShowcaseSetup& setup);
