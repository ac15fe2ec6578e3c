#include "app/Launch.h"
#include "engine/core/Log.h"

int RunClient(const LaunchOptions&) {
    engine::Log::Error("The client is not part of this build yet.");
    return 1;
}
