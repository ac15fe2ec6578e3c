#pragma once
// A fresh data folder and an empty store for every test; the log is captured.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "game/data/records/DataStore.h"
#include "tests/engine/io/TempDir.h"

class RecordsTest : public ::testing::Test {
protected:
    RecordsTest() {
        engine::Log::SetConsoleEnabled(false);
        engine::Paths::SetPersistentDataPath(dir.Path());
        DataStore::Clear();
    }
    ~RecordsTest() override {
        DataStore::Clear();
        engine::Paths::SetPersistentDataPath("");
        engine::Log::SetConsoleEnabled(true);
    }

    std::string File(const std::string& name) const { return dir.File(name); }
    // The names in the data folder, sorted.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    engine::test::TempDir dir;
    engine::LogCapture log;
};
