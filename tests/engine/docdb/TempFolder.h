/*
 * Each instance owns one uniquely named directory from construction to destruction; copying is
 * disabled so that two instances never delete the same one.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with its contents afterwards.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace engine::docdb::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cv-docdb-XXXXXX").string();
        // mkdtemp rewrites the Xs in place and returns null on failure, which leaves path_ empty
        // and the destructor with nothing to remove.
        if (char* made = mkdtemp(pattern.data())) path_ = made;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

private:
    std::string path_;
};

}  // namespace engine::docdb::test
