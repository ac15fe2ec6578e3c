#pragma once
// The first-hero screen's stat panels: beside the pick, the shown starter's level-1 values; on the
// confirmation, the chosen hero's.

namespace engine {
class Scene;
}

namespace FirstHeroScreen {
// Adds both panels to a built nickname scene (its canvas "NickCanvas" with the panel "FirstHero",
// and the pop-up "HeroUnlockedPanel").
void Complete(engine::Scene& scene);
}  // namespace FirstHeroScreen
