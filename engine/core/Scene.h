#pragma once
// Scenes registered by name as builder functions, loaded whole, additively or asynchronously.
// Loads take effect at the end of the frame that asks for them, as scene switches do in the
// game: the objects of the frame finish their updates first. Outside a frame they take effect at
// once, or, when asked inside a lifetime callback or a sequence step, once that has returned.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    const std::string& Name() const { return name_; }
    int Handle() const { return handle_; }
    bool IsLoaded() const { return loaded_; }
    std::vector<GameObject*> RootObjects() const;

private:
    friend class SceneManager;
    friend class Runtime;
    std::string name_;
    int handle_ = 0;
    bool loaded_ = false;
};

// Progress of an asynchronous load; IsDone turns true once the scene's objects exist.
class AsyncOperation {
public:
    bool IsDone() const { return done_; }
    float Progress() const { return done_ ? 1.f : 0.f; }
    void OnCompleted(std::function<void()> callback);

private:
    friend class SceneManager;
    bool done_ = false;
    std::vector<std::function<void()>> callbacks_;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void Register(std::string name, Builder builder);
    static bool IsRegistered(std::string_view name);
    static void ClearRegistry();

    // Returns false (and logs an error) for a scene that is not registered.
    static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(std::string_view name);
    static std::vector<Scene*> LoadedScenes();
    static int SceneCount();
    static void MoveGameObjectToScene(GameObject& object, Scene& scene);
    // The scene that keeps its objects across loads.
    static Scene& PersistentScene();

    // Called after every scene load has built its objects, with the scene and its mode.
    using LoadedListener = std::function<void(Scene&, LoadSceneMode)>;
    static int AddSceneLoaded(LoadedListener listener);
    static void RemoveSceneLoaded(int id);

    // Runs the queued loads now; the runtime calls it at the end of every frame.
    static void ProcessPending();
    static void ResetForTests();

private:
    static std::unique_ptr<Scene> MakeScene(std::string name);
    static void SetSceneOfHierarchy(GameObject& g, Scene* scene);
    static void EnsureDefaultScenes();
    static void RunLoad(struct PendingSceneLoad& load);
};

// Keeps a root object (and its children) across whole-scene loads.
void DontDestroyOnLoad(GameObject& object);

}  // namespace engine
