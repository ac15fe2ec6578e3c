#pragma once
// Whole-file storage. A save never leaves a half-written file behind: the content goes to a
// fresh temporary file in the same folder, which is flushed to the disk (fsync) and then
// renamed over the target, and the folder is synced so that the rename itself survives a power
// cut. Whatever happens, a reader finds either the old content or the new one.
//
// Nothing here throws: every operation returns a FileResult whose Error names the file and the
// system's reason. A crash between writing the temporary file and the rename leaves a stray
// "<name>.tmp-XXXXXX" beside the target, which no load ever reads.

#include <functional>
#include <string>
#include <string_view>

#include "engine/io/DateTime.h"

namespace engine {

struct [[nodiscard]] FileResult {
    bool Ok = true;
    std::string Error;   // "cannot rename /x/Cindervault.tmp-a1b2c3 to /x/Cindervault: Permission denied"
    std::string Reason;  // the last part alone: "Permission denied"

    explicit operator bool() const { return Ok; }
    static FileResult Success() { return {}; }
    static FileResult Failure(std::string error, std::string reason) {
        return {false, std::move(error), std::move(reason)};
    }
};

class Files {
public:
    // Replaces the whole content of `path` (creating the file when it is missing), atomically.
    static FileResult Save(const std::string& path, std::string_view content);
    // The whole content of `path`.
    static FileResult Load(const std::string& path, std::string& content);
    static bool Exists(const std::string& path);
    // Removes the file; a file that is not there is not an error.
    static FileResult Delete(const std::string& path);
    // Renames `path` to `path` + ".corrupt-" + the time as yyyyMMdd-HHmmss (with "-2", "-3", ...
    // added when that name is taken), so a file that cannot be read is kept for inspection and
    // a fresh one can take its place. `movedTo` receives the new path.
    static FileResult MoveAside(const std::string& path, DateTime when, std::string* movedTo = nullptr);
    // Copies `path` to `path` + "." + kind + "-" + the time, named as above and readable by its
    // owner only, before the file is reset or replaced.
    static FileResult CopyAside(const std::string& path, std::string_view kind, DateTime when,
                                std::string* copiedTo = nullptr);
    // Copies set aside of one file and kind that are kept: beyond them, a new copy removes the
    // second oldest, so the first one (what the file held before anything went wrong) and the
    // latest stay.
    static constexpr int kKeptAside = 5;

    // Points where a test can make a save stop as if the process had died there.
    enum class SaveStage {
        TemporaryWritten,  // the temporary file is complete and synced, not yet renamed
    };
    // The hook returns false to stop the save at that stage; the save then reports failure and
    // leaves the files as a crash would. Pass nullptr to remove it.
    static void SetSaveHookForTesting(std::function<bool(SaveStage)> hook);
};

}  // namespace engine
