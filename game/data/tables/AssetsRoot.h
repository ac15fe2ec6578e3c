#pragma once
// Where the authored content lives. In order: the value set with SetAssetsRoot, the
// CINDERVAULT_ASSETS_DIR environment variable, then the source tree's assets folder.

#include <string>

std::string AssetsRoot();
// An empty root goes back to the environment and the default.
void SetAssetsRoot(std::string root);
