#pragma once
// A text box the player types into. A click focuses it; while focused it takes the text typed
// each frame (engine::Input::InputString), Backspace removes the last character, Enter submits
// and ends the edit, Escape or a press elsewhere ends the edit. The content type limits which
// characters are taken and masks passwords; a character limit of 0 means none.

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Text;

enum class ContentType { Standard, Alphanumeric, IntegerNumber, DecimalNumber, EmailAddress, Name, Password, Pin };

class InputField : public Selectable, public IPointerClickHandler, public Drawable {
public:
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    UiEvent<const std::string&> onSubmit;

    ContentType Type = ContentType::Standard;
    int CharacterLimit = 0;
    bool ReadOnly = false;
    std::string AsteriskChar = "*";
    Ptr<Text> TextComponent;
    Ptr<GameObject> Placeholder;
    Color CaretColor{1.f, 1.f, 1.f, 0.9f};

    const std::string& GetText() const { return text_; }
    // Sets the text from code and raises onValueChanged when it changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    bool IsFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    // Takes characters as if typed: the content type and the limit apply.
    void TypeText(std::string_view utf8);
    // What the focused field does with this frame's keys and text; the event system calls it.
    void ProcessKeyboard();
    // The text as shown (masked for passwords and pins).
    std::string DisplayText() const;
    // Whether `c` (one whole character) may be added to `text` under the content type.
    static bool Accepts(ContentType type, const std::string& text, std::string_view c);

    void OnPointerClick(PointerEventData& e) override;
    void OnDisable() override;
    void DrawUi(Painter& painter, const Rect& screenRect, float alpha) override;

private:
    void Changed(bool notify);
    void RefreshLabel();
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine::ui
