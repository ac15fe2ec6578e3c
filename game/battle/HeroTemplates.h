#pragma once
// The object templates of fighters, the same on every process: the party's hero and the
// monster, each a networked root tagged "Player" with position sync, match interest, collider,
// navigation agent and the battle components. Presentation is added only where a client runs.

#include <functional>
#include <string>

namespace engine {
class GameObject;
}

inline constexpr const char* kHeroTemplate = "Hero";
inline constexpr const char* kMonsterTemplate = "Monster";

// Registers both templates (again: the same builders).
void RegisterHeroTemplates();

// What later code puts on every monster after the battle components (its search for enemies
// comes with the game modes). Each part is added once by name; later calls change nothing.
void AddMonsterPart(const std::string& name, std::function<void(engine::GameObject&)> part);
