#include "engine/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {

namespace {

std::function<bool(Files::SaveStage)>& SaveHook() {
    static std::function<bool(Files::SaveStage)> hook;
    return hook;
}

FileResult SystemFailure(std::string_view what, const std::string& path, int error) {
    std::string reason = std::strerror(error);
    return FileResult::Failure(std::string(what) + " " + path + ": " + reason, reason);
}

std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

int CloseKeepingErrno(int fd) {
    int saved = errno;
    int rc = ::close(fd);
    errno = saved;
    return rc;
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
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
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the no-replace rename: link() refuses an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    if (::unlink(from.c_str()) != 0) {
        int error = errno;
        ::unlink(to.c_str());
        errno = error;
        return false;
    }
    return true;
}

}  // namespace

FileResult Files::Save(const std::string& path, std::string_view content) {
    if (path.empty()) return FileResult::Failure("cannot save a file without a name", "no file name");
    std::string temp = path + ".tmp-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return SystemFailure("cannot create a temporary file for", path, errno);
    temp.assign(name.data());

    auto fail = [&](std::string_view what, const std::string& subject) {
        FileResult r = SystemFailure(what, subject, errno);
        ::unlink(temp.c_str());
        return r;
    };
    if (!WriteAll(fd, content)) {
        CloseKeepingErrno(fd);
        return fail("cannot write", temp);
    }
    if (::fsync(fd) != 0) {
        CloseKeepingErrno(fd);
        return fail("cannot flush", temp);
    }
    if (::close(fd) != 0) return fail("cannot close", temp);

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
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return SystemFailure("cannot read", path, EISDIR);
    }
    std::string read;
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
    content = std::move(read);
    return FileResult::Success();
}

bool Files::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

FileResult Files::Delete(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return SystemFailure("cannot delete", path, errno);
    return FileResult::Success();
}

FileResult Files::MoveAside(const std::string& path, DateTime when, std::string* movedTo) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", when.Year(), when.Month(), when.Day(),
                  when.Hour(), when.Minute(), when.Second());
    const std::string base = path + ".corrupt-" + stamp;
    for (int n = 1; n < 1000; ++n) {
        std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (MoveWithoutReplacing(path, target)) {
            SyncFolder(FolderOf(path));
            if (movedTo) *movedTo = target;
            return FileResult::Success();
        }
        if (errno != EEXIST) return SystemFailure("cannot move aside", path, errno);
    }
    return FileResult::Failure("cannot move aside " + path + ": too many earlier copies", "too many earlier copies");
}

void Files::SetSaveHookForTesting(std::function<bool(SaveStage)> hook) { SaveHook() = std::move(hook); }

}  // namespace engine
