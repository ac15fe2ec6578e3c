/*
 * Looks up the key's word once and writes it into each text element on the object; Start does this
 * first and sets the flag that lets later enables do it again.
 */
#include "game/data/records/SetTranslationAtStart.h"

#include "engine/core/GameObject.h"
#include "game/data/records/Internationalization.h"

void SetTranslationAtStart::TranslateText() {
    Internationalization* service = Internationalization::Instance();
    if (!service) return;
    std::string word = service->GetWord(KeyWord);
    for (TranslatableText* label : gameObject().GetComponents<TranslatableText>()) label->SetTranslatedText(word);
}

void SetTranslationAtStart::Start() {
    TranslateText();
    _startFirstTime = true;
}

void SetTranslationAtStart::OnEnable() {
    // The first enable comes before the start, which translates.
    if (_startFirstTime) TranslateText();
}
