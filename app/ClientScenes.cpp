#include "app/ClientScenes.h"

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/data/records/DataStoreInGame.h"
#include "game/data/records/Internationalization.h"
#include "game/data/records/InternationalizationDb.h"
#include "game/data/tables/GameData.h"

namespace {

// Loads the first screen one frame after the boot scene, once every start-up component ran.
class BootSequence : public engine::Component {
public:
    void Start() override {
        StartCoroutine([]() -> engine::Routine {
            co_await engine::NextFrame();
            if (engine::SceneManager::IsRegistered(kFirstClientScene)) engine::SceneManager::LoadScene(kFirstClientScene);
        }());
    }
};

}  // namespace

bool RegisterClientScenes(std::string& error) {
    if (!GameData::LoadAtStartUp(error)) return false;
    auto words = std::make_shared<InternationalizationDb>();
    if (!InternationalizationDb::Load(InternationalizationDb::DefaultPath(), *words, error)) return false;

    engine::SceneManager::Register("Boot", [words](engine::Scene&) {
        auto& keep = engine::Runtime::Get().CreateObject("Internationalization");
        engine::DontDestroyOnLoad(keep);
        keep.AddComponent<Internationalization>(words);
        auto& records = engine::Runtime::Get().CreateObject("DataStoreInGame");
        records.AddComponent<DataStoreInGame>();
        records.AddComponent<BootSequence>();
    });
    return true;
}
