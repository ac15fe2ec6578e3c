#pragma once
// A save server inside the test process on the in-memory transport: its store in `folder`, with
// the cheapest password work, listening once made.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/net/MemoryTransport.h"
#include "engine/net/NetworkManager.h"
#include "game/data/saveserver/SaveScene.h"

namespace savetest {

struct MemorySaveServer {
    engine::NetworkManager* Manager = nullptr;
    ManageSaveData* Store = nullptr;

    MemorySaveServer(engine::GameObject& root, const std::string& folder) {
        root.AddComponent<engine::MemoryTransport>().Port = 0;
        Manager = &root.AddComponent<engine::NetworkManager>();
        Manager->PlayerTemplate = std::string(SavePlayerTemplate);
        Store = &root.AddComponent<ManageSaveData>();
        Store->DatabaseUri = folder;
        Store->HashParameters = PasswordHashParameters::Cheapest();
        std::string error;
        EXPECT_TRUE(Store->Open(error)) << error;
        EXPECT_TRUE(Manager->StartServer());
    }
};

}  // namespace savetest
