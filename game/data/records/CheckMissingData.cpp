/*
 * Counts the non-blank words of each translation key and logs the keys whose count is off, leaving
 * the word table unchanged.
 */
#include "game/data/records/CheckMissingData.h"

#include <cctype>
#include <string>

#include "engine/core/Log.h"

namespace {

bool IsBlank(const std::string& word) {
    for (unsigned char c : word) {
        if (!std::isspace(c)) return false;
    }
    return true;
}

}  // namespace

void CheckMissingData::CheckMissingWords() {
    if (!InternationalizationDb) return;
    for (const LanKey& key : InternationalizationDb->Words) {
        _currentNumber = 0;
        for (const std::string& word : key.Word) {
            if (!IsBlank(word)) ++_currentNumber;
        }
        // Too many words are reported as well: with 3 languages, counts of 2 and 4 are both
        // logged.
        if (_currentNumber != CurrentLanguageNumbers && !(key.KeyId == "Empty"))
            engine::Log::Error("Key " + key.KeyId + " -> missing translations");
    }
}
