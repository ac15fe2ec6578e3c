/*
 * Picks the data and cache folders on first use, creates them and builds file paths inside them.
 * Each folder is one static Folder record, so the same chain serves both: FileIn checks the name,
 * Resolve fills chosen through Choose and MakeFolders, and later calls return the stored text. A
 * setter clears chosen but moves no files, so it belongs before the first lookup.
 */
#include "engine/io/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct Folder {
    const char* overrideVariable;
    const char* xdgVariable;
    const char* homeFallback;  // below the home folder
    std::string flag;          // from the command line
    std::string chosen;        // empty until first asked for
};

Folder& DataFolder() {
    static Folder f{"CINDERVAULT_DATA_DIR", "XDG_DATA_HOME", "/.local/share", {}, {}};
    return f;
}

Folder& CacheFolder() {
    static Folder f{"CINDERVAULT_CACHE_DIR", "XDG_CACHE_HOME", "/.cache", {}, {}};
    return f;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// HOME wins over the user database. With neither, "." makes the folders relative to the working
// directory.
std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, leaving found null. pw_dir points into
    // buf, so it is returned as a std::string copy.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return ".";
}

// A flag or override folder is used as given; only the XDG and home choices get "/cindervault"
// appended.
std::string Choose(const Folder& f) {
    if (!f.flag.empty()) return f.flag;
    if (std::string own = Environment(f.overrideVariable); !own.empty()) return own;
    if (std::string xdg = Environment(f.xdgVariable); !xdg.empty() && xdg.front() == '/') return xdg + "/cindervault";
    return HomeFolder() + f.homeFallback + "/cindervault";
}

// mkdir -p with owner-only rights for the folders it makes.
bool MakeFolders(const std::string& path, int& error) {
    // Starting at 1 skips the empty prefix before a leading slash: "/a/b" makes "/a" at 2 and
    // "/a/b" at 4, the end of the text.
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        std::string prefix = path.substr(0, at);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            error = errno;
            return false;
        }
    }
    // mkdir reports EEXIST for a plain file too, so only this check proves that the path ends in a
    // folder.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = ENOTDIR;
        return false;
    }
    return true;
}

const std::string& Resolve(Folder& f) {
    if (f.chosen.empty()) {
        // chosen stays set even when creation fails, so the attempt and its log line are not
        // repeated on each call. Trailing slashes go because FileIn adds its own: "/data//"
        // becomes "/data", while "/" is kept.
        f.chosen = Choose(f);
        while (f.chosen.size() > 1 && f.chosen.back() == '/') f.chosen.pop_back();
        if (int error = 0; !MakeFolders(f.chosen, error))
            Log::Error("Cannot create the folder " + f.chosen + ": " + std::strerror(error));
    }
    return f.chosen;
}

std::string FileIn(Folder& f, std::string_view name) {
    // Checked before Resolve, so a refused name creates no folder.
    if (!Paths::IsValidFileName(name)) {
        Log::Error("Refused file name \"" + std::string(name) + "\"");
        return {};
    }
    return Resolve(f) + "/" + std::string(name);
}

}  // namespace

// The reference is to chosen itself: a later setter or reset empties the text a caller still
// refers to.
const std::string& Paths::PersistentDataPath() { return Resolve(DataFolder()); }
const std::string& Paths::CachePath() { return Resolve(CacheFolder()); }

void Paths::SetPersistentDataPath(std::string path) {
    DataFolder().flag = std::move(path);
    DataFolder().chosen.clear();
}

void Paths::SetCachePath(std::string path) {
    CacheFolder().flag = std::move(path);
    CacheFolder().chosen.clear();
}

std::string Paths::DataFile(std::string_view name) { return FileIn(DataFolder(), name); }
std::string Paths::CacheFile(std::string_view name) { return FileIn(CacheFolder(), name); }

// ".." is refused anywhere, so "a..b" fails too. A NUL would cut the path short in C calls.
bool Paths::IsValidFileName(std::string_view name) {
    return !name.empty() && name != "." && name.find('/') == std::string_view::npos &&
           name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

void Paths::ResetForTesting() {
    for (Folder* f : {&DataFolder(), &CacheFolder()}) {
        f->flag.clear();
        f->chosen.clear();
    }
}

}  // namespace engine
