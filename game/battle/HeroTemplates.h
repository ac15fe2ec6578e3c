#pragma once
// The object templates of fighters, the same on every process: the party's hero and the
// monster, each a networked root tagged "Player" with position sync, match interest, collider,
// navigation agent and the battle components. Presentation is added only where a client runs.

inline constexpr const char* kHeroTemplate = "Hero";
inline constexpr const char* kMonsterTemplate = "Monster";

// Registers both templates (again: the same builders).
void RegisterHeroTemplates();
