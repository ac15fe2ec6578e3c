#pragma once
// A translated label: it writes the word of KeyWord, in the player's language, into every text
// element its object carries when it starts and each time it is shown again, so a text hidden
// while the language changed shows the new language when it comes back.

#include <string>
#include <string_view>

#include "engine/core/Component.h"

// A text element that a translation can be written into (plain or rich-text labels, on screen or
// in the 3D scene).
class TranslatableText {
public:
    virtual ~TranslatableText() = default;
    virtual void SetTranslatedText(std::string_view text) = 0;
};

class SetTranslationAtStart : public engine::Component {
public:
    std::string KeyWord = "Empty";

    // Nothing while no translation service exists: the labels keep their authored text.
    void TranslateText();

public:
    void Start() override;
    void OnEnable() override;

private:
    bool _startFirstTime = false;
};
