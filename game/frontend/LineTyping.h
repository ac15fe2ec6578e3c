#pragma once
// The typing of one translated line, character by character, that the tutorials and the mission
// dialogues share: a character every DelayBetweenChars seconds; after a comma or a full stop a
// pause, taken before the next character (DelayAfterPunctuation, or the fast delay once the
// player asked for speed); a request for speed makes the rest of the line 0.01 s a character.
// The pause is remembered from one line to the next, so a line that follows one ending in a
// comma or full stop begins with it.

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine::ui {
class Text;
}

class LineTyping {
public:
    float DelayBetweenChars = 0.125f;
    float DelayAfterPunctuation = 0.5f;
    static constexpr float kFastDelay = 0.01f;

protected:
    // Types _story into `text`, one whole character (UTF-8) at a time. `fast` is read before each
    // character; a set `stop` ends the typing before the next character (and after a pause).
    engine::Routine TypeStory(engine::Ptr<engine::ui::Text> text, const bool& fast, const bool* stop);
    // The normal speed, kept when the owner wakes.
    void KeepOriginDelay() { _originDelayBetweenChars = DelayBetweenChars; }

    float _originDelayBetweenChars = 0.125f;
    bool _lastCharPunctuation = false;
    std::string _story;
    char _charComma = ',';
    char _charPeriod = '.';
};
