/*
 * Queues requests to load and unload scenes and carries them out one at a time, in the order they
 * were asked for. LoadSceneAsync and UnloadSceneAsync append to a queue in the shared state;
 * ProcessPending takes requests off its front, has RunLoad change the scene list, then marks the
 * operation done and runs its callbacks. Slot 0 of the list holds the persistent scene, so lookups
 * and unloads start at slot 1. EnsureDefaultScenes must have filled the list before slot 0 is
 * read.
 */
#include "engine/core/Scene.h"

#include <deque>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

// One queued request. With unload set, mode is not read. The operation is shared with the caller,
// who may drop it without stopping the request.
struct PendingSceneLoad {
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    bool unload = false;
    std::shared_ptr<AsyncOperation> op;
};

namespace {

struct SceneState {
    std::map<std::string, SceneManager::Builder, std::less<>> registry;
    std::vector<std::unique_ptr<Scene>> scenes;  // [0] is the persistent scene
    Scene* active = nullptr;
    std::deque<PendingSceneLoad> pending;
    bool processing = false;
    int nextHandle = 1;
    std::vector<std::pair<int, SceneManager::LoadedListener>> loadedListeners;
    int nextListener = 1;
};

SceneState& S() {
    static SceneState* state = new SceneState();  // objects keep pointers to their scene until exit
    return *state;
}

}  // namespace

// A callback added after completion runs at once, since ProcessPending goes through the stored
// ones a single time.
void AsyncOperation::OnCompleted(std::function<void()> callback) {
    if (done_) {
        if (callback) callback();
        return;
    }
    callbacks_.push_back(std::move(callback));
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (GameObject* g : Runtime::Get().AllObjects())
        if (g->GetScene() == this && !g->Parent() && !g->IsDestroyQueued()) out.push_back(g);
    return out;
}

std::unique_ptr<Scene> SceneManager::MakeScene(std::string name) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = std::move(name);
    // Handles keep counting up even across ResetForTests, so two scenes loaded under one name
    // still differ by handle.
    scene->handle_ = S().nextHandle++;
    scene->loaded_ = true;
    return scene;
}

void SceneManager::EnsureDefaultScenes() {
    auto& s = S();
    if (!s.scenes.empty()) return;
    s.scenes.push_back(MakeScene("DontDestroyOnLoad"));
    s.scenes.push_back(MakeScene("Untitled"));
    s.active = s.scenes[1].get();
}

void SceneManager::SetSceneOfHierarchy(GameObject& g, Scene* scene) {
    // Every object holds its own scene pointer, so the whole subtree has to be rewritten with the
    // root.
    g.scene_ = scene;
    for (GameObject* c : g.Children()) SetSceneOfHierarchy(*c, scene);
}

void SceneManager::Register(std::string name, Builder builder) { S().registry[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) { return S().registry.find(name) != S().registry.end(); }

void SceneManager::ClearRegistry() { S().registry.clear(); }

Scene& SceneManager::PersistentScene() {
    EnsureDefaultScenes();
    return *S().scenes.front();
}

Scene* SceneManager::GetActiveScene() {
    EnsureDefaultScenes();
    return S().active;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    EnsureDefaultScenes();
    if (!scene || !scene->loaded_ || scene == S().scenes.front().get()) return false;
    S().active = scene;
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    EnsureDefaultScenes();
    // Additive loads can put the same name in the list twice; the earliest one is returned.
    for (std::size_t i = 1; i < S().scenes.size(); ++i)
        if (S().scenes[i]->name_ == name) return S().scenes[i].get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    EnsureDefaultScenes();
    std::vector<Scene*> out;
    for (std::size_t i = 1; i < S().scenes.size(); ++i) out.push_back(S().scenes[i].get());
    return out;
}

int SceneManager::SceneCount() { return static_cast<int>(LoadedScenes().size()); }

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    // True means the request was accepted. The scene may not exist yet, and a builder that throws
    // later does not change the answer.
    return LoadSceneAsync(name, mode) != nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: no scene of that name is registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    S().pending.push_back(PendingSceneLoad{std::string(name), mode, false, op});
    // If a request is already being processed this call returns at once, and the loop under way
    // picks up the new entry.
    if (Runtime::Get().ActsAtOnce()) ProcessPending();
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    // The name is not checked here: when no loaded scene matches, the operation still completes
    // and nothing is unloaded.
    auto op = std::make_shared<AsyncOperation>();
    S().pending.push_back(PendingSceneLoad{std::string(name), LoadSceneMode::Additive, true, op});
    if (Runtime::Get().ActsAtOnce()) ProcessPending();
    return op;
}

void SceneManager::MoveGameObjectToScene(GameObject& object, Scene& scene) {
    if (object.Parent()) {
        Log::Error("MoveGameObjectToScene: only root objects can be moved to a scene");
        return;
    }
    SetSceneOfHierarchy(object, &scene);
}

void SceneManager::RunLoad(PendingSceneLoad& load) {
    auto& s = S();
    if (load.unload) {
        for (std::size_t i = 1; i < s.scenes.size(); ++i) {
            Scene* sc = s.scenes[i].get();
            if (sc->name_ != load.name) continue;
            // Objects point at their scene, so they are destroyed while it still exists. Only the
            // first match is unloaded; later scenes of the same name stay.
            Runtime::Get().DestroyObjectsOfScene(*sc);
            sc->loaded_ = false;
            bool wasActive = s.active == sc;
            s.scenes.erase(s.scenes.begin() + static_cast<std::ptrdiff_t>(i));
            // After the erase the next scene has slid down: with persistent, A, B and A active,
            // unloading A leaves B in slot 1 and makes it active. If only the persistent scene is
            // left, active becomes null and an empty scene is made below.
            if (wasActive) s.active = s.scenes.size() > 1 ? s.scenes[1].get() : nullptr;
            break;
        }
        if (!s.active) {
            s.scenes.push_back(MakeScene("Untitled"));
            s.active = s.scenes.back().get();
        }
        return;
    }
    auto it = s.registry.find(load.name);
    // The registry can be cleared between the request and this point; the operation is then
    // completed without a load.
    if (it == s.registry.end()) return;
    // The copy keeps the function alive if the builder registers over its own name or clears the
    // registry while it runs.
    Builder builder = it->second;
    if (load.mode == LoadSceneMode::Single) {
        while (s.scenes.size() > 1) {
            Scene* sc = s.scenes.back().get();
            Runtime::Get().DestroyObjectsOfScene(*sc);
            sc->loaded_ = false;
            s.scenes.pop_back();
        }
    }
    s.scenes.push_back(MakeScene(load.name));
    Scene* raw = s.scenes.back().get();
    // A single load has just freed the scene that active pointed at, so it must be set here. An
    // additive load leaves it alone.
    if (load.mode == LoadSceneMode::Single) s.active = raw;
    Scene* previous = Runtime::Get().BuildingScene();
    Runtime::Get().SetBuildingScene(raw);
    {
        ConstructionScope scope;
        try {
            builder(*raw);
        } catch (const std::exception& e) {
            // The scene stays in the list with whatever was built before the exception; listeners
            // are still called and the operation still completes.
            Log::Error("Scene '" + load.name + "' failed to build: " + e.what());
        }
        Runtime::Get().SetBuildingScene(previous);
    }
    // A listener may add or remove listeners: walk a copy.
    auto listeners = s.loadedListeners;
    // Because of the copy, a listener removed by an earlier one is still called for this load, and
    // one added now first hears of the next load.
    for (auto& [id, listener] : listeners)
        if (listener && raw->loaded_) listener(*raw, load.mode);
}

int SceneManager::AddSceneLoaded(LoadedListener listener) {
    int id = S().nextListener++;
    S().loadedListeners.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::RemoveSceneLoaded(int id) {
    std::erase_if(S().loadedListeners, [id](const auto& entry) { return entry.first == id; });
}

void SceneManager::ProcessPending() {
    auto& s = S();
    // Builders, listeners and callbacks run inside the loop below and may ask for more loads;
    // nested calls stop here so that requests never overlap.
    if (s.processing) return;
    EnsureDefaultScenes();
    s.processing = true;
    while (!s.pending.empty()) {
        PendingSceneLoad load = std::move(s.pending.front());
        s.pending.pop_front();
        RunLoad(load);
        // Set before the callbacks run, so one that calls OnCompleted on this same operation has
        // its new callback run at once instead of stored in a list already taken.
        load.op->done_ = true;
        auto callbacks = std::move(load.op->callbacks_);
        for (auto& cb : callbacks)
            if (cb) cb();
    }
    s.processing = false;
}

// The registry, the listeners and both id counters survive. Operations of the dropped requests
// never become done.
void SceneManager::ResetForTests() {
    auto& s = S();
    s.pending.clear();
    s.scenes.clear();
    s.active = nullptr;
    s.processing = false;
    EnsureDefaultScenes();
}

void DontDestroyOnLoad(GameObject& object) {
    // MoveGameObjectToScene refuses children, so the walk goes up to the root: passing a child
    // keeps its whole hierarchy, parents and siblings included.
    GameObject* root = &object;
    while (root->Parent()) root = root->Parent();
    SceneManager::MoveGameObjectToScene(*root, SceneManager::PersistentScene());
}

}  // namespace engine
