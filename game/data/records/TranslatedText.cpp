/*
 * Equips a text's object with the two components that keep it translated, reusing those it already
 * has, so a second Translate on the same text just replaces its key and word.
 */
#include "game/data/records/TranslatedText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/data/records/Internationalization.h"

void TranslatedText::SetTranslatedText(std::string_view text) {
    if (auto* t = gameObject().GetComponent<engine::ui::Text>()) t->SetText(std::string(text));
}

SetTranslationAtStart& Translate(engine::ui::Text& text, std::string key) {
    engine::GameObject& g = text.gameObject();
    if (!g.GetComponent<TranslatedText>()) g.AddComponent<TranslatedText>();
    auto* label = g.GetComponent<SetTranslationAtStart>();
    if (!label) label = &g.AddComponent<SetTranslationAtStart>();
    // Reads the key before the next line moves it away.
    text.SetText(Internationalization::Word(key));
    label->KeyWord = std::move(key);
    return *label;
}
