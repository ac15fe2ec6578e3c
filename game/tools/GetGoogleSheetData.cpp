/*
 * Fetches a sheet over HTTP and stores it, blocking the caller until the transfer ends. The answer
 * is checked before the file is touched, so a failed download leaves an earlier copy as it was.
 */
#include "game/tools/GetGoogleSheetData.h"

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Http.h"

bool GetGoogleSheetData::ObtainSheetData(const std::string& url, const std::string& outFile) {
    auto request = engine::Http::Get(url);
    // The tool has no frame loop: it drives the transfer itself until the answer is in.
    while (!request->IsDone()) {
        engine::Http::Poll();
        // Asks again after the poll so that a transfer just completed is not followed by a
        // needless sleep.
        if (!request->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const engine::HttpResponse& r = request->Response();
    if (!r.Ok()) {
        engine::Log::Error("Error: " + r.Error);
        return false;
    }
    if (auto saved = engine::Files::Save(outFile, r.Body); !saved) {
        engine::Log::Error("Error: " + saved.Error);
        return false;
    }
    engine::Log::Info(outFile + ": " + std::to_string(r.Body.size()) + " bytes");
    return true;
}
