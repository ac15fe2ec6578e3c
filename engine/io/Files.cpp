/*
 * Replaces, reads and removes files, and sets copies aside under time-stamped names. Save writes a
 * temporary sibling, flushes it and renames it over the target, so the old content stays under its
 * name until the new content is complete. MoveAside and CopyAside share PlaceAside, which finds a
 * free name and calls back to fill it, and TrimAside, which limits how many copies remain. The
 * helpers report their cause through errno, so its value has to survive any cleanup before it is
 * read.
 */
#include "engine/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <tuple>
#include <vector>

namespace engine {

namespace {

// Empty unless a test installs a hook; Save checks for that before calling it.
std::function<bool(Files::SaveStage)>& SaveHook() {
    static std::function<bool(Files::SaveStage)> hook;
    return hook;
}

// The error number is passed in, rather than read here, so that nothing done in this function can
// change it. The result gets the full message and the bare reason.
FileResult SystemFailure(std::string_view what, const std::string& path, int error) {
    std::string reason = std::strerror(error);
    return FileResult::Failure(std::string(what) + " " + path + ": " + reason, reason);
}

// A bare file name belongs to the current folder, and "/name" to the root, where cutting at the
// slash would leave an empty string.
std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Callers report the failure that came before the close, so a close that sets errno must not hide
// it.
int CloseKeepingErrno(int fd) {
    int saved = errno;
    int rc = ::close(fd);
    errno = saved;
    return rc;
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        // write may accept only part of the data; the loop drops what was taken and continues with
        // the rest. An interrupted call is repeated unchanged.
        ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes the rename durable. A folder that cannot be synced (some file systems refuse) does not
// undo a save whose content is already in place, so failures here are not reported.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Renames without ever replacing an existing file (an earlier copy is never overwritten);
// false with errno EEXIST when `to` is taken.
bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // EINVAL and ENOSYS mean the flag or the call is not supported; any other error, EEXIST
    // included, is the real answer.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the no-replace rename: link() refuses an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    // After link the file has both names. If the old one cannot be removed, the new one is taken
    // away again, and errno is restored for the caller.
    if (::unlink(from.c_str()) != 0) {
        int error = errno;
        ::unlink(to.c_str());
        errno = error;
        return false;
    }
    return true;
}

std::string Stamp(DateTime when) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", when.Year(), when.Month(), when.Day(),
                  when.Hour(), when.Minute(), when.Second());
    return stamp;
}

// The number after the highest of `base` (1), `base-2`, `base-3`, ... in its folder; 1 when none
// is there. Copies of one second are numbered in the order they were made, also after some of
// them were removed.
int NextNumber(const std::string& base) {
    namespace fs = std::filesystem;
    const std::string name = fs::path(base).filename().string();
    int highest = 0;
    std::error_code ec;
    // If the folder cannot be listed, the loop does not run and the answer is 1; names already
    // taken are then still detected by PlaceAside's attempts.
    for (const auto& e : fs::directory_iterator(FolderOf(base), ec)) {
        const std::string n = e.path().filename().string();
        // The bare name counts as 1. A suffix counts only if it is a dash with one to four digits,
        // which keeps stoi in range. With base and base-3 present the result is 4, not the gap at
        // 2.
        if (n == name) highest = std::max(highest, 1);
        else if (n.size() > name.size() + 1 && n.rfind(name + "-", 0) == 0 &&
                 n.find_first_not_of("0123456789", name.size() + 1) == std::string::npos && n.size() - name.size() < 6)
            highest = std::max(highest, std::stoi(n.substr(name.size() + 1)));
    }
    return highest + 1;
}

// Tries `base`, `base-2`, `base-3`, ... (from the next free number) with `place` until one is
// free; the name placed.
FileResult PlaceAside(const std::string& path, const std::string& base, const std::function<bool(const std::string&)>& place,
                      std::string* placedAt) {
    // The callback must leave errno at EEXIST when the name is taken, since only that moves on to
    // the next number; any other error ends the search. Numbers stop at 999.
    for (int n = NextNumber(base); n < 1000; ++n) {
        std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (place(target)) {
            SyncFolder(FolderOf(path));
            if (placedAt) *placedAt = target;
            return FileResult::Success();
        }
        if (errno != EEXIST) return SystemFailure("cannot set aside", path, errno);
    }
    return FileResult::Failure("cannot set aside " + path + ": too many earlier copies", "too many earlier copies");
}

// Keeps the copies of `path` of one kind within Files::kKeptAside: the first and the latest.
void TrimAside(const std::string& path, std::string_view kind) {
    namespace fs = std::filesystem;
    const std::string prefix = fs::path(path).filename().string() + "." + std::string(kind) + "-";
    constexpr std::size_t kStamp = 15;  // yyyyMMdd-HHmmss
    struct Copy {
        std::string Stamp;
        long Number;
        fs::path Path;
    };
    std::vector<Copy> copies;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(FolderOf(path), ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + kStamp) continue;
        const std::string rest = name.substr(prefix.size() + kStamp);
        // A copy without a suffix is the first of its second, matching the names PlaceAside gives
        // out. Names with any other ending are left alone and not counted.
        long number = 1;
        if (!rest.empty()) {
            if (rest[0] != '-' || rest.size() < 2 || rest.find_first_not_of("0123456789", 1) != std::string::npos) continue;
            number = std::stol(rest.substr(1));
        }
        copies.push_back({name.substr(prefix.size(), kStamp), number, e.path()});
    }
    if (copies.size() <= static_cast<std::size_t>(Files::kKeptAside)) return;
    // The stamp's fixed-width fields run from year to second, so text order is time order. Numbers
    // are compared as numbers, which puts 10 after 2.
    std::sort(copies.begin(), copies.end(),
              [](const Copy& a, const Copy& b) { return std::tie(a.Stamp, a.Number) < std::tie(b.Stamp, b.Number); });
    const std::size_t extra = copies.size() - static_cast<std::size_t>(Files::kKeptAside);
    // Starting at 1 spares the oldest copy. With a limit of 3 and five copies, extra is 2, so
    // indexes 1 and 2 go and 0, 3 and 4 stay. Failed removals are ignored.
    for (std::size_t i = 1; i <= extra; ++i) fs::remove(copies[i].Path, ec);
}

}  // namespace

FileResult Files::Save(const std::string& path, std::string_view content) {
    if (path.empty()) return FileResult::Failure("cannot save a file without a name", "no file name");
    // The temporary file sits beside the target because rename cannot cross file systems. mkostemp
    // fills in the X characters and creates the file with mode 0600, which the saved file then
    // has.
    std::string temp = path + ".tmp-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return SystemFailure("cannot create a temporary file for", path, errno);
    temp.assign(name.data());

    auto fail = [&](std::string_view what, const std::string& subject) {
        // The failure is built before unlink, which could overwrite errno.
        FileResult r = SystemFailure(what, subject, errno);
        ::unlink(temp.c_str());
        return r;
    };
    if (!WriteAll(fd, content)) {
        CloseKeepingErrno(fd);
        return fail("cannot write", temp);
    }
    // The data must reach the disk before the rename; otherwise a power loss could leave the final
    // name pointing at incomplete content.
    if (::fsync(fd) != 0) {
        CloseKeepingErrno(fd);
        return fail("cannot flush", temp);
    }
    if (::close(fd) != 0) return fail("cannot close", temp);

    // Stopping here leaves the temporary file and the old target in place, the same state as a
    // process that ended at this point.
    if (auto& hook = SaveHook(); hook && !hook(SaveStage::TemporaryWritten))
        return FileResult::Failure("save of " + path + " stopped by a test before the rename", "stopped by a test");

    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot rename " + temp + " to", path);
    SyncFolder(FolderOf(path));
    return FileResult::Success();
}

FileResult Files::Load(const std::string& path, std::string& content) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return SystemFailure("cannot open", path, errno);
    struct stat st {};
    // Opening a folder for reading succeeds, so it is recognised here and reported as EISDIR.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return SystemFailure("cannot read", path, EISDIR);
    }
    std::string read;
    // The size only saves reallocations. The loop reads until end of file, so a size of 0 or a
    // changing file is handled as well.
    if (st.st_size > 0) read.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            CloseKeepingErrno(fd);
            return SystemFailure("cannot read", path, errno);
        }
        if (n == 0) break;
        read.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Assigned only after a complete read; on every failure the caller's content is unchanged.
    content = std::move(read);
    return FileResult::Success();
}

bool Files::Exists(const std::string& path) {
    struct stat st {};
    // Follows symbolic links, and is also false when the path cannot be examined, for instance for
    // lack of permission.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

FileResult Files::Delete(const std::string& path) {
    // A file that is already gone counts as deleted.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return SystemFailure("cannot delete", path, errno);
    return FileResult::Success();
}

FileResult Files::MoveAside(const std::string& path, DateTime when, std::string* movedTo) {
    FileResult r = PlaceAside(path, path + ".corrupt-" + Stamp(when),
                              [&](const std::string& target) { return MoveWithoutReplacing(path, target); }, movedTo);
    // Trimming follows a successful move only, and its outcome does not affect the result.
    if (r) TrimAside(path, "corrupt");
    return r;
}

FileResult Files::CopyAside(const std::string& path, std::string_view kind, DateTime when, std::string* copiedTo) {
    std::string content;
    if (FileResult read = Load(path, content); !read) return read;
    FileResult failure;
    FileResult r = PlaceAside(
        path, path + "." + std::string(kind) + "-" + Stamp(when),
        [&](const std::string& target) {
            // O_EXCL makes an existing name fail with EEXIST, so PlaceAside goes on to the next
            // number instead of overwriting a copy.
            int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) return false;
            if (!WriteAll(fd, content) || ::fsync(fd) != 0) {
                failure = SystemFailure("cannot write", target, errno);
                CloseKeepingErrno(fd);
                ::unlink(target.c_str());
                // Any value but EEXIST makes PlaceAside stop. The true cause is already kept in
                // failure, as unlink may have changed errno.
                errno = EIO;
                return false;
            }
            ::close(fd);
            return true;
        },
        copiedTo);
    // Prefers the write error recorded by the callback; if none was recorded, PlaceAside's own
    // failure is returned.
    if (!r) return failure.Ok ? r : failure;
    TrimAside(path, kind);
    return r;
}

// Passing an empty function removes the hook.
void Files::SetSaveHookForTesting(std::function<bool(SaveStage)> hook) { SaveHook() = std::move(hook); }

}  // namespace engine
