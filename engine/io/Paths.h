#pragma once
// The folders the game keeps its files in.
//
// Persistent data (player records, preferences, the embedded database), first that applies:
//   1. the folder given with --data-dir (the app calls SetPersistentDataPath),
//   2. the environment variable CINDERVAULT_DATA_DIR,
//   3. $XDG_DATA_HOME/cindervault (only an absolute XDG_DATA_HOME counts),
//   4. ~/.local/share/cindervault.
// Cache (downloaded pictures and texts): SetCachePath, CINDERVAULT_CACHE_DIR,
// $XDG_CACHE_HOME/cindervault, ~/.cache/cindervault.
//
// A folder is created (owner-only, 0700) the first time it is asked for; when that fails the
// error is logged and the path is still returned, so the saves into it report their own errors.

#include <string>
#include <string_view>

namespace engine {

class Paths {
public:
    static const std::string& PersistentDataPath();
    static const std::string& CachePath();
    // An empty path restores the default choice.
    static void SetPersistentDataPath(std::string path);
    static void SetCachePath(std::string path);

    // Folder + "/" + name, no extension. File names are the game's own, never built from outside
    // input; a name that could leave the folder ("", ".", anything with "/" or "..") is refused:
    // the result is empty and an error is logged.
    static std::string DataFile(std::string_view name);
    static std::string CacheFile(std::string_view name);
    static bool IsValidFileName(std::string_view name);

    // Forgets the folders chosen so far, so a test can change the environment.
    static void ResetForTesting();
};

}  // namespace engine
