/*
 * Looks up words by key and language, and loads the table from JSON. Load fills a local table and
 * checks every entry before handing it over, so a failed load leaves the caller's table as it was.
 */
#include "game/data/records/InternationalizationDb.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/io/Json.h"
#include "game/data/tables/AssetsRoot.h"

std::string InternationalizationDb::GetWord(int langIndex, std::string_view keyId) const {
    for (const LanKey& key : Words) {
        if (!(key.KeyId == keyId)) continue;
        if (langIndex >= 0 && langIndex < key.Word.Count()) return key.Word[static_cast<std::size_t>(langIndex)];
        // The first entry with the key decides: if it lacks the language, later entries with the
        // same key are not tried.
        break;
    }
    engine::Log::Info(engine::Format("Problem on langIndex: {0} key id: {1}", langIndex, keyId));
    return std::string(keyId);
}

// Lists may differ in length: with lists of 2 and 3 words the count is 3, and language 2 gives the
// first key's own id. An empty table gives 0.
int InternationalizationDb::LanguageCount() const {
    int count = 0;
    for (const LanKey& key : Words) count = std::max(count, key.Word.Count());
    return count;
}

std::string InternationalizationDb::DefaultPath() { return AssetsRoot() + "/lang/InternationalizationDb.json"; }

bool InternationalizationDb::Load(const std::string& path, InternationalizationDb& out, std::string& error) {
    InternationalizationDb read;
    engine::json::JsonError jsonError;
    if (!engine::json::LoadJsonFile(path, read, jsonError, {.MissingFieldIsError = true})) {
        error = jsonError.ToString();
        return false;
    }
    for (std::size_t i = 0; i < read.Words.size(); ++i) {
        const LanKey& key = read.Words[i];
        // Only null ids and null lists are refused here; an empty word list passes.
        if (key.KeyId.IsNull() || key.Word.IsNull()) {
            error = path + ": Words[" + std::to_string(i) + "]: a key needs its id and its words";
            return false;
        }
    }
    out = std::move(read);
    return true;
}
