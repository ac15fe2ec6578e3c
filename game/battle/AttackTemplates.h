#pragma once
// The object templates of basic attacks, the same on every process: the melee hit volume (a
// trigger box that lives on the server only) and the projectiles the hero and monster tables
// name (a networked trigger with a body that gravity does not pull, in its match's group, with
// no position sync: clients move it from its spawn pose).

#include <string>
#include <vector>

inline constexpr const char* kMeleeHitTemplate = "attack/swing";

// The projectile templates, for the network managers' spawnable lists.
const std::vector<std::string>& ProjectileTemplateNames();
// Registers every attack template (again: the same builders).
void RegisterAttackTemplates();
