#pragma once
// The authored files the tools rewrite, read as the loader reads them and written back in their
// own layout (JsonLayout.h). A change reaches the assets folder only after the game's own loader
// accepted the whole pack with it, and each file is replaced atomically.

#include <map>
#include <string>

#include "engine/core/Nullable.h"
#include "game/data/records/InternationalizationDb.h"
#include "game/data/tables/TableFileRecords.h"

// Paths of the files under an assets root.
std::string TablePath(const std::string& assets, const std::string& fileName);  // tables/<fileName>
std::string TranslationPath(const std::string& assets);                       // lang/InternationalizationDb.json

bool ReadTableFile(const std::string& path, HeroesFile& out, std::string& error);
bool ReadTableFile(const std::string& path, WeaponsFile& out, std::string& error);
bool ReadTableFile(const std::string& path, AccessoriesFile& out, std::string& error);
bool ReadTableFile(const std::string& path, InternationalizationDb& out, std::string& error);

std::string TableText(const HeroesFile& file);
std::string TableText(const WeaponsFile& file);
std::string TableText(const AccessoriesFile& file);
std::string TableText(const InternationalizationDb& file);

// New texts of files under tables/ (by file name) and of the translation table (empty: kept),
// checked as the game would load them, then written. False with the loader's message, or the
// key a translation import would lose, and nothing written.
struct AssetChange {
    std::map<std::string, std::string> Tables;
    std::string Translations;
};
bool CheckAndWrite(const std::string& assets, const AssetChange& change, std::string& error);
