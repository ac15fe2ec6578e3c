#pragma once
// A device of a player in a test process, connected to a real save server: its own data folder,
// records and save connection. Only one device is in use at a time: using one installs its
// folder and records in the process.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/io/Paths.h"
#include "engine/net/Network.h"
#include "game/data/records/DataStore.h"
#include "game/data/saveserver/SaveScene.h"
#include "tests/engine/io/TempDir.h"

namespace savetest {

class Device {
public:
    Device(const char* name, std::uint16_t port, DataUser user, ItemData items)
        : user(std::make_shared<DataUser>(std::move(user))), items(std::make_shared<ItemData>(std::move(items))) {
        root = &engine::Runtime::Get().CreateObject(name);
        SaveSceneSettings s;
        s.Address = "127.0.0.1";
        s.Port = port;
        scene = BuildSaveScene(*root, s);
    }

    void Use() {
        engine::Paths::SetPersistentDataPath(dir.Path());
        DataStore::DataUser = user;
        DataStore::ItemData = items;
    }
    void Leave() {
        user = DataStore::DataUser;
        items = DataStore::ItemData;
        DataStore::Clear();
    }
    SavePlayer* Screen() const {
        auto* c = scene.Manager->Client();
        return c && c->LocalPlayer() ? c->LocalPlayer()->gameObject().GetComponent<SavePlayer>() : nullptr;
    }

    engine::test::TempDir dir;
    std::shared_ptr<DataUser> user;
    std::shared_ptr<ItemData> items;
    engine::GameObject* root = nullptr;
    SaveScene scene;
};

// Runs frames of this process until `done`; false after `seconds`.
inline bool Pump(const std::function<bool()>& done, double seconds = 15) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto last = std::chrono::steady_clock::now();
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now > until) return false;
        engine::Runtime::Get().Frame(static_cast<float>(std::chrono::duration<double>(now - last).count()));
        last = now;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace savetest
