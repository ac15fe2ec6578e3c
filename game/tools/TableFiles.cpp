/*
 * Puts changes to the authored tables and the translation table into the assets folder.
 * CheckAndWrite copies the tables folder to a temporary place, lays the new texts over the copy
 * and loads the result with GameData::Load. Only when that succeeds, and a new translation table
 * covers the keys those tables use, does it save to the real paths. TablePath serves both roots,
 * so the staged copy must keep the same tables/ layout.
 */
#include "game/tools/TableFiles.h"

#include <filesystem>
#include <random>
#include <set>

#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "game/data/tables/GameData.h"
#include "game/data/tables/TranslationKeys.h"
#include "game/tools/JsonLayout.h"

namespace fs = std::filesystem;

namespace {

// A fresh copy of the tables folder beside nothing of the user's; removed with the object.
class StagedTables {
public:
    explicit StagedTables(const std::string& assets) {
        std::random_device seed;
        // Random numbers in the name keep two runs at once from sharing a folder that either
        // destructor would delete.
        root_ = fs::temp_directory_path() / ("cindervault-tools-" + std::to_string(seed()) + std::to_string(seed()));
        std::error_code ec;
        fs::create_directories(root_ / "tables", ec);
        // Copies only when the folder was made, so ec still holds the first error for the message
        // below. The whole folder is needed because a change names just the files it replaces,
        // while the loader is given a complete root.
        if (!ec) fs::copy(fs::path(assets) / "tables", root_ / "tables", fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        ok_ = !ec;
        if (ec) error_ = "cannot stage the tables for checking: " + ec.message();
    }
    ~StagedTables() {
        // The error_code form reports a failure without throwing, which a destructor must not do;
        // a folder that cannot be removed is left behind silently.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }
    std::string Root() const { return root_.string(); }

private:
    fs::path root_;
    bool ok_ = false;
    std::string error_;
};

}  // namespace

std::string TablePath(const std::string& assets, const std::string& fileName) { return assets + "/tables/" + fileName; }
std::string TranslationPath(const std::string& assets) { return assets + "/lang/InternationalizationDb.json"; }

bool ReadTableFile(const std::string& path, HeroesFile& out, std::string& error) { return ReadTable(path, out, error); }
bool ReadTableFile(const std::string& path, WeaponsFile& out, std::string& error) { return ReadTable(path, out, error); }
bool ReadTableFile(const std::string& path, AccessoriesFile& out, std::string& error) { return ReadTable(path, out, error); }
bool ReadTableFile(const std::string& path, InternationalizationDb& out, std::string& error) {
    return InternationalizationDb::Load(path, out, error);
}

std::string TableText(const HeroesFile& file) { return LayoutJson(BuildLayoutNode(file)); }
std::string TableText(const WeaponsFile& file) { return LayoutJson(BuildLayoutNode(file)); }
std::string TableText(const AccessoriesFile& file) { return LayoutJson(BuildLayoutNode(file)); }
std::string TableText(const InternationalizationDb& file) { return LayoutJson(BuildLayoutNode(file), true); }

bool CheckAndWrite(const std::string& assets, const AssetChange& change, std::string& error) {
    StagedTables staged(assets);
    if (!staged.Ok()) {
        error = staged.Error();
        return false;
    }
    for (const auto& [name, text] : change.Tables) {
        if (auto r = engine::Files::Save(TablePath(staged.Root(), name), text); !r) {
            error = r.Error;
            return false;
        }
    }
    // Loaded after every new text is in place, so files that depend on each other are judged
    // together and not one by one against the old ones.
    GameData::LoadResult loaded = GameData::Load(staged.Root());
    if (!loaded.Data) {
        error = "the game would refuse the tables: " + loaded.Error;
        return false;
    }
    if (!change.Translations.empty()) {
        InternationalizationDb words;
        engine::json::JsonError err;
        if (!engine::json::FromText(change.Translations, words, err)) {
            error = "the new translation table does not read back: " + err.ToString();
            return false;
        }
        // The keys needed come from the staged tables just loaded, so a text first named in this
        // same change must be in the new translation table too. Surplus keys pass.
        std::set<std::string> keys;
        for (const LanKey& key : words.Words) keys.insert(key.KeyId.str());
        for (const std::string& key : TranslationKeys(*loaded.Data))
            if (!keys.count(key)) {
                error = "the tables name the text \"" + key + "\", which the sheet does not translate";
                return false;
            }
    }
    // Up to here only the staged copy was written; each check above returns before the real assets
    // are touched.
    for (const auto& [name, text] : change.Tables)
        if (auto r = engine::Files::Save(TablePath(assets, name), text); !r) {
            error = r.Error;
            return false;
        }
    if (!change.Translations.empty())
        if (auto r = engine::Files::Save(TranslationPath(assets), change.Translations); !r) {
            error = r.Error;
            return false;
        }
    return true;
}
