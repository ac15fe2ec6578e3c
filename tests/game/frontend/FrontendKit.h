#pragma once
// A client without a window for one test: a fresh data folder with a new player's records, the
// game's tables, the translations and the style pack, an empty scene registry and stepped time.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/TestWorld.h"
#include "engine/io/Paths.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/Internationalization.h"
#include "game/data/records/InternationalizationDb.h"
#include "game/data/tables/GameData.h"
#include "game/frontend/StylePack.h"
#include "tests/engine/io/TempDir.h"

namespace frontendtest {

// The object at a path from a root object's name, shown or not; null when there is none.
inline engine::GameObject* At(const std::string& path) {
    auto slash = path.find('/');
    for (engine::GameObject* g : engine::Runtime::Get().AllObjects())
        if (!g->Parent() && !g->IsDestroyQueued() && g->Name() == path.substr(0, slash))
            return slash == std::string::npos ? g : g->FindChild(path.substr(slash + 1));
    return nullptr;
}
inline std::string TextAt(const std::string& path) {
    engine::GameObject* g = At(path);
    auto* t = g ? g->GetComponent<engine::ui::Text>() : nullptr;
    return t ? t->GetText() : "<none>";
}

// The game's translations on an object of `w` that outlives scene loads.
inline void AddTranslations(engine::test::World& w) {
    static auto words = [] {
        auto db = std::make_shared<InternationalizationDb>();
        std::string e;
        InternationalizationDb::Load(InternationalizationDb::DefaultPath(), *db, e);
        return db;
    }();
    engine::GameObject& translations = w.Create("Internationalization");
    engine::DontDestroyOnLoad(translations);
    translations.AddComponent<Internationalization>(words);
}

// A device's records, tables, translations and look for one test, in a fresh data folder; the
// translations live on an object of `w` that outlives scene loads.
class Device {
public:
    Device(engine::test::World& w, const std::string& dataFolder) {
        engine::Paths::SetPersistentDataPath(dataFolder);
        DataStore::Clear();
        DataStore::DataUser = std::make_shared<DataUser>();
        DataStore::DataUser->NickName = "";
        DataStore::DataUser->PlayerGlobalLevel = 3;  // as a new player starts
        DataStore::ItemData = std::make_shared<ItemData>();
        engine::SceneManager::ResetForTests();
        engine::SceneManager::ClearRegistry();
        engine::audio::Audio::UseNullBackend();
        std::string error;
        EXPECT_TRUE(GameData::LoadAtStartUp(error)) << error;
        EXPECT_TRUE(StylePack::EnsureLoaded());
        AddTranslations(w);
    }
    ~Device() {
        engine::SceneManager::ResetForTests();
        engine::SceneManager::ClearRegistry();
        DataStore::Clear();
        engine::Paths::SetPersistentDataPath("");
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
};

class Client : public ::testing::Test {
protected:
    static engine::ui::ClickResult Click(const std::string& path) { return engine::ui::EventSystem::ClickByPath(path); }
    static std::string ActiveScene() {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? s->Name() : "";
    }
    static bool Loaded(const std::string& name) { return engine::SceneManager::GetSceneByName(name) != nullptr; }
    static engine::GameObject* At(const std::string& path) { return frontendtest::At(path); }
    static std::string TextAt(const std::string& path) { return frontendtest::TextAt(path); }
    // A click that must reach its control, then one frame.
    void Tap(const std::string& path) {
        ASSERT_EQ(Click(path), engine::ui::ClickResult::Clicked) << path;
        w.Frame();
    }

    engine::test::TempDir dir;
    engine::test::World w;
    Device device{w, dir.Path()};
};

}  // namespace frontendtest
