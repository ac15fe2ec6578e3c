/*
 * Checks that the picture is a regular file, records the request, copies the picture's absolute
 * path to the clipboard and launches xdg-open on its folder. Subject and text are only kept in the
 * record that Last returns.
 */
#include "engine/os/Share.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/os/Clipboard.h"
#include "engine/os/Process.h"

namespace engine::os {
namespace {
ShareRequest& LastShare() {
    static ShareRequest r;
    return r;
}
}  // namespace

bool Share::SharePicture(const std::string& path, const std::string& subject, const std::string& text) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        Log::Warning("Nothing to share: the picture is missing");
        return false;
    }
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    // When no absolute path can be formed, the path is used as given.
    if (ec) full = path;
    LastShare() = {full.string(), subject, text};
    Clipboard::SetText(full.string());
    Launch({"xdg-open", full.parent_path().string()});
    Log::Info("Picture ready to share: " + full.string());
    return true;
}

const ShareRequest& Share::Last() { return LastShare(); }

void Share::Reset() { LastShare() = {}; }

}  // namespace engine::os
