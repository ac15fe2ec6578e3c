/*
 * Appends a line to a label one character at a time, suspending between them, so the objects
 * behind `fast` and `stop` must outlive the routine.
 */
#include "game/frontend/LineTyping.h"

#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

engine::Routine LineTyping::TypeStory(engine::Ptr<engine::ui::Text> text, const bool& fast, const bool* stop) {
    DelayBetweenChars = _originDelayBetweenChars;
    // The line is split first: the owner may change _story for its next line while this one ends.
    std::vector<std::string> characters;
    engine::ui::utf8::ForEachChar(_story, [&](std::string_view c) { characters.emplace_back(c); });
    for (const std::string& c : characters) {
        if (stop && *stop) break;
        // Holds for the rest of the line even if `fast` turns false again; the next call restores
        // the normal delay.
        if (fast) DelayBetweenChars = kFastDelay;
        if (_lastCharPunctuation) {
            co_await engine::WaitForSeconds(fast ? DelayBetweenChars : DelayAfterPunctuation);
            _lastCharPunctuation = false;
            // `stop` may have been set during the pause.
            if (stop && *stop) break;
        }
        if (c.size() == 1 && (c[0] == _charComma || c[0] == _charPeriod)) _lastCharPunctuation = true;
        if (engine::ui::Text* label = text.get()) label->SetText(label->GetText() + c);
        co_await engine::WaitForSeconds(DelayBetweenChars);
    }
}
