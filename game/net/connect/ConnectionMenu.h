#pragma once
// The connection menu scene ("Offline"): the ways of connecting, hosting and joining, bound to
// the menu's operations, over the process's network manager (made here the first time).

namespace engine {
class Scene;
}

struct ConnectionMenu {
    static constexpr const char* SceneName = "Offline";
    static constexpr const char* MainMenuScene = "MainMenu";

    static void Build(engine::Scene& scene);
};
