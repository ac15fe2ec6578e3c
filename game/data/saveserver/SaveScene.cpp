/*
 * Puts together the objects and components of the save connection in three independent steps. The
 * player template is registered under a name, and BuildSaveScene gives that same name to the
 * network manager, which is the only link between the two. The plain screen builder has the
 * signature of the template's dressing callback, so it can be passed in directly to give each
 * created player a set of bare panels.
 */
#include "game/data/saveserver/SaveScene.h"

#include "engine/core/Runtime.h"
#include "engine/core/Templates.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetworkIdentity.h"

void RegisterSavePlayerTemplate(std::function<void(engine::GameObject&, SavePlayer&)> dressScreen) {
    // The callback is captured by copy, because the template can be built long after this function
    // has returned.
    engine::Templates::Register(std::string(SavePlayerTemplate), [dressScreen](engine::GameObject& g) {
        g.AddComponent<engine::NetworkIdentity>();
        auto& player = g.AddComponent<SavePlayer>();
        // Runs last because it receives the finished SavePlayer and fills in its screen fields.
        if (dressScreen) dressScreen(g, player);
    });
}

void BuildPlainAccountScreen(engine::GameObject& root, SavePlayer& p) {
    auto& runtime = engine::Runtime::Get();
    // A null parent means directly under root; only the canvas uses that, and everything else
    // hangs below the canvas.
    auto make = [&](const char* name, bool shown, engine::GameObject* parent) {
        engine::GameObject& g = runtime.CreateObject(name, parent ? parent : &root);
        g.SetActive(shown);
        return &g;
    };
    // Starts hidden and is shown by SavePlayer::CheckCurrentSaveState, after RefreshData has
    // settled which buttons apply.
    p.CanvasGameObject = make("CanvasGameObject", false, nullptr);
    engine::GameObject* canvas = p.CanvasGameObject;
    p.LoadDataButton = make("LoadDataButton", true, canvas);
    p.SaveButton = make("SaveButton", true, canvas);
    p.DeleteButton = make("DeleteButton", true, canvas);
    p.NewPlayerForm = make("NewPlayerForm", false, canvas);
    p.LoadDataForm = make("LoadDataForm", false, canvas);
    p.DirectSaveDataPanel = make("DirectSaveDataPanel", false, canvas);
    p.ExistEmailPopUp = make("ExistEmailPopUp", false, canvas);
    p.PasswordNotMatch = make("PasswordNotMatch", false, canvas);
    p.PasswordNeeds = make("PasswordNeeds", false, canvas);
    p.UserOrPasswordWrong = make("UserOrPasswordWrong", false, canvas);
    p.DataLoadedSuccess = make("DataLoadedSuccess", false, canvas);
    p.DataSaveSuccessFirstTime = make("DataSaveSuccessFirstTime", false, canvas);
    p.DataSaveSuccess = make("DataSaveSuccess", false, canvas);
    p.DataDeletedSuccess = make("DataDeletedSuccess", false, canvas);
    p.LoadingPanel = make("LoadingPanel", false, canvas);
}

SaveScene BuildSaveScene(engine::GameObject& root, const SaveSceneSettings& settings) {
    SaveScene scene;
    auto& transport = root.AddComponent<engine::EnetTransport>();
    transport.Port = settings.Port;
    scene.Manager = &root.AddComponent<engine::NetworkManager>();
    scene.Manager->NetworkAddress = settings.Address;
    scene.Manager->PlayerTemplate = std::string(SavePlayerTemplate);
    // Without a store, DatabaseUri, HashParameters and Limits are ignored and scene.Store stays
    // null, so callers must test it.
    if (settings.WithStore) {
        scene.Store = &root.AddComponent<ManageSaveData>();
        scene.Store->DatabaseUri = settings.DatabaseUri;
        scene.Store->HashParameters = settings.HashParameters;
        scene.Store->Turns.Limits = settings.Limits;
    }
    scene.Starter = &root.AddComponent<AutoConnect>();
    // The starter works on this manager, so the manager has to be created first.
    scene.Starter->networkManager = scene.Manager;
    return scene;
}
