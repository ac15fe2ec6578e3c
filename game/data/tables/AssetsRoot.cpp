/*
 * Works out the content folder anew on each call, so a changed override takes effect at the next
 * lookup.
 */
#include "game/data/tables/AssetsRoot.h"

#include <cstdlib>

namespace {
std::string& Override() {
    static std::string root;
    return root;
}
}  // namespace

std::string AssetsRoot() {
    if (!Override().empty()) return Override();
    // A variable set to empty text is passed over like an absent one.
    if (const char* env = std::getenv("CINDERVAULT_ASSETS_DIR"); env && *env) return env;
    return std::string(CV_SOURCE_DIR) + "/assets";
}

void SetAssetsRoot(std::string root) { Override() = std::move(root); }
