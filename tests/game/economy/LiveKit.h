#pragma once
// The main menu's live features without a window, against a file host on the loopback interface:
// the downloads run for real, so frames run until they finish.

#include <chrono>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/io/Clock.h"
#include "engine/io/Http.h"
#include "engine/io/Preferences.h"
#include "engine/io/Settings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/economy/LiveDownloads.h"
#include "game/economy/LiveScreens.h"
#include "game/economy/ManageNews.h"
#include "game/economy/RequestGiftCode.h"
#include "tests/engine/io/LocalHttpServer.h"
#include "tests/game/frontend/FrontendKit.h"

class LiveMenu : public frontendtest::Client {
protected:
    LiveMenu() {
        engine::Settings::ResetForTesting();
        LiveSettings::Declare();
        engine::Settings::Set(LiveSettings::DeveloperLoopbackHttp, "true");
        engine::Settings::Set(LiveSettings::DownloadTimeout, "5");
        engine::Preferences::ResetForTesting();
        engine::Clock::SetForTesting(kNow);
        user().CheckNewsTimer = engine::Clock::DeviceNow() - engine::TimeSpan::FromHours(1);
        engine::SceneManager::Register("MainMenu", [](engine::Scene& scene) {
            engine::ui::CreateCanvas("MainMenu");
            LiveScreens::AddToMainMenu(scene);
        });
    }
    ~LiveMenu() override {
        engine::Preferences::ResetForTesting();
        engine::Settings::ResetForTesting();
        engine::Clock::ResetForTesting();
    }

    DataUser& user() { return *DataStore::DataUser; }

    // Loads the menu and runs frames until its downloads are done.
    void OpenMenu() {
        engine::SceneManager::LoadScene("MainMenu");
        w.Frames(2);
        Settle();
    }
    void Settle() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (engine::Http::Pending() > 0 && std::chrono::steady_clock::now() < until) {
            w.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        w.Frames(2);
        ASSERT_EQ(engine::Http::Pending(), 0) << "a download never finished";
    }

    static engine::GameObject* Find(const std::string& path) { return engine::ui::FindByPath(path); }
    // Switched on, as are its parents below its canvas (a closed pop-up's parts count as shown).
    static bool Shown(const std::string& path) {
        engine::GameObject* g = Find(path);
        if (!g) return false;
        for (; g->Parent(); g = g->Parent())
            if (!g->ActiveSelf()) return false;
        return true;
    }
    static std::string TextAt(const std::string& path) {
        engine::GameObject* g = Find(path);
        auto* t = g ? g->GetComponent<engine::ui::Text>() : nullptr;
        return t ? t->GetText() : "<none>";
    }
    template <class T>
    static T& On(const std::string& path) {
        engine::GameObject* g = Find(path);
        EXPECT_NE(g, nullptr) << path;
        return *g->GetComponent<T>();
    }
    // The name of the file host's address: what the next start fetches.
    void UseNews(const std::string& path) {
        engine::Settings::Set(LiveSettings::NewsUrlLanguage0, server.Url(path));
        engine::Settings::Set(LiveSettings::NewsUrlOtherLanguages, server.Url(path + ".other"));
    }

    static inline const engine::DateTime kNow = engine::DateTime(2025, 3, 10, 12, 0, 0, engine::DateTimeKind::Utc);
    engine::test::LocalServer server;
};
