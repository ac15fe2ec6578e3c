#pragma once
// Developer check run by hand: lists the translation keys that lack words.

#include <memory>

#include "engine/core/Component.h"
#include "game/data/records/InternationalizationDb.h"

class CheckMissingData : public engine::Component {
public:
    int CurrentLanguageNumbers = 0;
    std::shared_ptr<const ::InternationalizationDb> InternationalizationDb;

    // Logs "Key <id> -> missing translations" for every key (but "Empty") whose count of
    // non-blank words differs from CurrentLanguageNumbers.
    void CheckMissingWords();

private:
    int _currentNumber = 0;
};
