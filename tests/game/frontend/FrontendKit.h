#pragma once
// A client without a window for one test: a fresh data folder with a new player's records, the
// game's tables, the translations and the style pack, an empty scene registry and stepped time.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/TestWorld.h"
#include "engine/io/Paths.h"
#include "engine/ui/EventSystem.h"
#include "game/data/records/DataStore.h"
#include "game/data/records/Internationalization.h"
#include "game/data/records/InternationalizationDb.h"
#include "game/data/tables/GameData.h"
#include "game/frontend/StylePack.h"
#include "tests/engine/io/TempDir.h"

namespace frontendtest {

class Client : public ::testing::Test {
protected:
    Client() {
        engine::Paths::SetPersistentDataPath(dir.Path());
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
    ~Client() override {
        engine::SceneManager::ResetForTests();
        engine::SceneManager::ClearRegistry();
        DataStore::Clear();
        engine::Paths::SetPersistentDataPath("");
    }

    static engine::ui::ClickResult Click(const std::string& path) { return engine::ui::EventSystem::ClickByPath(path); }
    static std::string ActiveScene() {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? s->Name() : "";
    }
    static bool Loaded(const std::string& name) { return engine::SceneManager::GetSceneByName(name) != nullptr; }

    engine::test::TempDir dir;
    engine::test::World w;
};

}  // namespace frontendtest
