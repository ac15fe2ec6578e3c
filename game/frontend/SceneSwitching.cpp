/*
 * Blacks out the screen around a scene change and decides which scene follows. LoadNewScene starts
 * a coroutine that turns the fade towards black, waits and then switches scene, while Update moves
 * the shared alpha and OnGUI draws it. A scene-loaded event sets alpha to full black and fades it
 * out again. The boot and delayed switches choose between the nickname scene and the main menu
 * from the saved user, and the back-key components go through LoadNewScene.
 */
#include "game/frontend/SceneSwitching.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Sprites.h"
#include "game/data/records/DataStore.h"

void LoadScene::OnEnable() {
    // The callbacks hold an engine pointer and test it on each call, so one that fires after the
    // component is gone does nothing. Both registrations are undone by id in OnDisable.
    loadedListener_ = engine::SceneManager::AddSceneLoaded(
        [ref = engine::Ptr<LoadScene>(this)](engine::Scene& scene, engine::LoadSceneMode mode) {
            if (LoadScene* self = ref.get()) self->OnSceneLoad(scene, mode);
        });
    pass_ = engine::ui::ImmediateGui::Add(drawDepth, [ref = engine::Ptr<LoadScene>(this)] {
        if (LoadScene* self = ref.get()) self->OnGUI();
    });
}

void LoadScene::OnDisable() {
    engine::SceneManager::RemoveSceneLoaded(loadedListener_);
    engine::ui::ImmediateGui::Remove(pass_);
    loadedListener_ = 0;
    pass_ = 0;
}

// The opacity moves once a frame, as the drawing pass does, so a window-less run fades alike.
void LoadScene::Update() {
    alpha = std::clamp(alpha + static_cast<float>(fadeDirection) * fadeTime * engine::Time::DeltaTime(), 0.f, 1.f);
}

void LoadScene::OnGUI() {
    if (alpha <= 0.f) return;
    engine::Vector2 screen = engine::Input::ScreenSize();
    engine::ui::gui::DrawRect({0.f, 0.f, screen.x, screen.y}, engine::ui::Color{0.f, 0.f, 0.f, alpha});
}

// Only sets the direction, 1 towards black and -1 towards clear; Update does the moving. The
// returned time is what FadeScene waits before it loads.
float LoadScene::BeginFade(int direction) {
    fadeDirection = direction;
    return fadeTime;
}

void LoadScene::OnSceneLoad(engine::Scene&, engine::LoadSceneMode) {
    alpha = 1.f;
    fadeDirection = -1;
}

void LoadScene::LoadNewScene(const std::string& sceneName) {
    // A game left frozen at time scale 0 is set running again first, since the fade advances by
    // engine time; other scales stay as they are.
    if (engine::Time::TimeScale() == 0.f) engine::Time::SetTimeScale(1.f);
    StartCoroutine(FadeScene(sceneName));
}

// The name is taken by value because the coroutine goes on after LoadNewScene has returned, when a
// reference to the caller's string could dangle.
engine::Routine LoadScene::FadeScene(std::string sceneName) {
    float wait = BeginFade(1);
    co_await engine::WaitForSeconds(wait);
    if (!engine::SceneManager::IsRegistered(sceneName)) {
        // The player keeps the screen they were on rather than a black one.
        engine::Log::Error("LoadScene: no scene named \"" + sceneName + "\"; staying on this screen");
        BeginFade(-1);
        co_return;
    }
    engine::SceneManager::LoadScene(sceneName);
}

void LoadSceneAsync::Start() {
    bool noHero = !DataStore::DataUser || DataStore::DataUser->UnlockedHeroes.empty();
    StartCoroutine(LoadAsyncScene(noHero ? NickScene : MainScene));
}

engine::Routine LoadSceneAsync::LoadAsyncScene(std::string sceneName) {
    if (!engine::SceneManager::IsRegistered(sceneName)) {
        engine::Log::Error("LoadSceneAsync: no scene named \"" + sceneName + "\"");
        co_return;
    }
    // Additive loading keeps the boot scene and its splash alive while the next scene comes in, so
    // the objects listed for activation still exist afterwards.
    auto op = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
    while (!op->IsDone()) co_await engine::NextFrame();
    co_await engine::NextFrame();  // the end of the frame in which the load finished
    for (auto& object : ActivateObjectAfterLoaded)
        if (engine::GameObject* g = object.get()) g->SetActive(true);
}

void LoadSceneAsync::CloseSplash() {
    if (engine::anim::Animator* a = SplashAnimator.get()) a->SetBool("Out", true);
}

void ChangeScene::Start() {
    Invoke("SelectSceneToLoad", timeToChange, [this] { SelectSceneToLoad(); });
}

// The user record is read when the delay ends, not in Start, so a nickname loaded in the meantime
// counts.
void ChangeScene::SelectSceneToLoad() {
    bool noNick = !DataStore::DataUser || DataStore::DataUser->NickName.IsNullOrEmpty();
    if (::LoadScene* l = LoadSceneComponent.get()) l->LoadNewScene(noNick ? NickScene : MainScene);
}

namespace {
// A panel that is not set makes both callers pass false, so the back key then does nothing.
void BackWhen(bool leave, const std::string& scene, LoadScene* loader) {
    if (leave && loader) loader->LoadNewScene(scene);
}
}  // namespace

void BackIfDisable::Update() {
    if (!engine::Input::GetButtonDown("Cancel")) return;
    engine::GameObject* panel = NeedDisable.get();
    BackWhen(panel && !panel->ActiveInHierarchy(), SceneToLoad, LoadScene.get());
}

void BackIfEnable::Update() {
    if (!engine::Input::GetButtonDown("Cancel")) return;
    engine::GameObject* panel = NeedEnable.get();
    BackWhen(panel && panel->ActiveInHierarchy(), SceneToLoad, LoadScene.get());
}
