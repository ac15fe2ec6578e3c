/*
 * Starts a coroutine that waits 0.2 s, starts the client and then, in batch mode only, the server;
 * a missing network manager is logged and ends it, and a failed listen is kept for ServerFailed.
 */
#include "game/data/saveserver/AutoConnect.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

bool AutoConnect::IsHeadless() { return engine::Application::IsBatchMode(); }

void AutoConnect::Start() { StartCoroutine(Connect()); }

engine::Routine AutoConnect::Connect() {
    co_await engine::WaitForSeconds(0.2f);
    if (!networkManager) {
        engine::Log::Error("AutoConnect has no network manager");
        co_return;
    }
    networkManager->StartClient();
    if (!IsHeadless()) co_return;
    engine::Log::Info("=== Server Save data Build ===");
    engine::Log::Info("=== Server version: " + engine::Application::Version() + " ===");
    if (!networkManager->StartServer()) serverFailed_ = true;
}
