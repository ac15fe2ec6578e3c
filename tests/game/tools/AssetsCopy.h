#pragma once
// A private copy of the game's assets folder for a test that imports into it, and a snapshot of
// every byte under it.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/engine/io/TempDir.h"

class AssetsCopy {
public:
    AssetsCopy() : root_(dir_.Path()) {
        for (const char* dir : {"tables", "lang"})
            std::filesystem::copy(std::filesystem::path(CV_SOURCE_DIR) / "assets" / dir, root_ / dir,
                                  std::filesystem::copy_options::recursive);
    }
    AssetsCopy(const AssetsCopy&) = delete;
    AssetsCopy& operator=(const AssetsCopy&) = delete;

    std::string Root() const { return root_.string(); }
    std::string Path(const std::string& relative) const { return (root_ / relative).string(); }

    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_))
            if (entry.is_regular_file()) files[entry.path().lexically_relative(root_).string()] = Read(entry.path().string());
        return files;
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    engine::test::TempDir dir_;
    std::filesystem::path root_;
};
