#pragma once
// How the client leaves one of its scenes for another: the full-screen fade of a scene
// (`LoadScene`), the boot scene's splash that loads the first screen beside itself
// (`LoadSceneAsync`), the delayed switch (`ChangeScene`) and the back key (`BackIfDisable`,
// `BackIfEnable`).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/ImmediateGui.h"

namespace engine {
namespace anim {
class Animator;
}
class GameObject;
}  // namespace engine

class LoadScene : public engine::Component {
public:
    // --- fields, in declaration order ---
    // The picture drawn over the whole screen; empty draws plain black.
    std::string fadingTexture;
    float fadeTime = 1.f;
    int drawDepth = -1000;
    float alpha = 1.f;
    int fadeDirection = -1;

    void LoadNewScene(const std::string& sceneName);
    float BeginFade(int direction);
    void OnSceneLoad(engine::Scene& scene, engine::LoadSceneMode mode);
    engine::Routine FadeScene(std::string sceneName);

public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnGUI();
    engine::ui::ImmediateGui::Id pass_ = 0;
    int loadedListener_ = 0;
};

class LoadSceneAsync : public engine::Component {
public:
    std::string MainScene = "MainMenu";
    std::string NickScene = "NickScene";
    std::vector<engine::Ptr<engine::GameObject>> ActivateObjectAfterLoaded;
    engine::Ptr<engine::anim::Animator> SplashAnimator;

    engine::Routine LoadAsyncScene(std::string sceneName);
    void CloseSplash();

public:
    void Start() override;
};

class ChangeScene : public engine::Component {
public:
    std::string MainScene = "MainMenu";
    std::string NickScene = "NickScene";
    engine::Ptr<::LoadScene> LoadSceneComponent;
    float timeToChange = 3.f;

    void SelectSceneToLoad();

public:
    void Start() override;
};

// The back key ("Cancel") leaves the screen only while `NeedDisable` is shut.
class BackIfDisable : public engine::Component {
public:
    std::string SceneToLoad;
    engine::Ptr<engine::GameObject> NeedDisable;
    engine::Ptr<::LoadScene> LoadScene;

public:
    void Update() override;
};

// The back key leaves the screen only while `NeedEnable` is open.
class BackIfEnable : public engine::Component {
public:
    std::string SceneToLoad;
    engine::Ptr<engine::GameObject> NeedEnable;
    engine::Ptr<::LoadScene> LoadScene;

public:
    void Update() override;
};
