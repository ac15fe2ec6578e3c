#include "app/Launch.h"
#include "engine/core/Log.h"

int RunMatchServer(const LaunchOptions&) {
    engine::Log::Error("The match server is not part of this build yet.");
    return 1;
}
