#pragma once
// The body catalogue: every body and weapon model the hero tables name, built from primitives
// and registered as templates under those names. Heroes are told apart by their class colours
// and head gear, monsters by build, size and colour, weapons by their type's shape and their
// rarity's accent.

#include "engine/core/Nullable.h"

struct HeroDB;
struct WeaponDb;
class GameData;

// The menus' display models (Hero.Hero3dAvatarPrefab) and the heroes' weapon models. A display
// model's root carries the body rig and HandleWeaponPosition with its two weapon mounts.
void RegisterAvatarTemplates(const HeroDB& heroDb);
// The models of one weapon table (Weapon.Prefab, and Prefab2 of two-weapon entries).
void RegisterWeaponTemplates(const WeaponDb& table);

// The match bodies (Hero.HeroPrefab) of heroes and monsters and every weapon model of the
// weapon tables. A match body's root carries HandleWeaponPosition and the body's animator with
// the hero controller; its first child is the visible body. Registering again changes nothing.
void RegisterBodyTemplates(const HeroDB& heroes, const HeroDB& enemies, const engine::List<WeaponDb>& heroWeapons,
                           const engine::List<WeaponDb>& enemyWeapons);
void RegisterBodyTemplates(const GameData& data);
