#pragma once
// The translation table: one word per language for every key; the position in a key's word list
// is the language index (DataUser::LanguageIndex).

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Nullable.h"

struct LanKey {
    engine::String KeyId;
    engine::List<std::string> Word;

    LanKey() = default;
    LanKey(std::string keyId, engine::List<std::string> word) : KeyId(std::move(keyId)), Word(std::move(word)) {}

    template <class V>
    void Fields(V& v) {
        v("KeyId", KeyId);
        v("Word", Word);
    }

    bool operator==(const LanKey&) const = default;
};

struct InternationalizationDb {
    engine::List<LanKey> Words;

    template <class V>
    void Fields(V& v) {
        v("Words", Words);
    }

    // The word of keyId in language langIndex. A missing key, or a language the key has no word
    // for, logs "Problem on langIndex: {0} key id: {1}" and gives the key itself.
    std::string GetWord(int langIndex, std::string_view keyId) const;
    // The number of language columns: the longest word list of the table.
    int LanguageCount() const;

    // The game's table: <assets root>/lang/InternationalizationDb.json.
    static std::string DefaultPath();
    // Reads a table file; false with a message naming the file, the entry and the field when it
    // is missing or malformed (a key or word list that is absent counts as malformed).
    static bool Load(const std::string& path, InternationalizationDb& out, std::string& error);
};
