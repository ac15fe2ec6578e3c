#include "app/Launch.h"
#include "engine/core/Log.h"

int RunSaveServer(const LaunchOptions&) {
    engine::Log::Error("The account save server is not part of this build yet.");
    return 1;
}
