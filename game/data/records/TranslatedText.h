#pragma once
// A caption in the player's language: the interface text on the same object takes the word of
// the label's key now and whenever the label translates again.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "game/data/records/SetTranslationAtStart.h"

namespace engine::ui {
class Text;
}

class TranslatedText : public engine::Component, public TranslatableText {
public:
    void SetTranslatedText(std::string_view text) override;
};

// Gives `text` the word of `key` and keeps it translated; returns the label.
SetTranslationAtStart& Translate(engine::ui::Text& text, std::string key);
